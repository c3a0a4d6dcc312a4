#pragma once
// The work of the upgrade steps that bring an account set to the program's
// catalogue: a table of an older set ends with exactly the columns (name,
// type, width, scale, null, key, default), indexes and triggers that a set
// made new has, keeps every row, and the set's copy of the catalogue
// (GG_TB_ZB/GG_TB_MX) describes it alike. A table already as the catalogue
// says is left alone, so each may run again. All of it runs in the caller's
// transaction (the step's).
//
// A step that changes one table of the catalogue (a wider column, a new
// index) is one call: BringTableToCatalog(db, AccountSetCatalog::Standard(),
// "TABLE"). A step that moves data does so with its own statements before
// or after, in the same transaction. Columns are never dropped here: a
// column the catalogue no longer has keeps the table from being remade
// (DbError) until a step has moved its values and dropped it.
#include "core/accountset/AccountSetCatalog.h"
#include "core/db/Db.h"

// Every table in use brought to the catalogue (BringTableToCatalog).
// Throws DbError.
void BringSetToCatalog(Db &db, const AccountSetCatalog &catalog);

// One table brought to the catalogue: made when the set lacks it; a
// missing column added where the engine can add it (nullable, with a
// constant default or, on PostgreSQL, the clock); any other difference of
// its columns (a type, width or scale, null, the key, a default, a key
// column missing) remakes the table (RemakeTable). Then the catalogue's
// indexes of the table (one of other columns made again, one the catalogue
// does not list dropped), the goods' search text triggers and search
// indexes, and the table's rows in GG_TB_ZB/GG_TB_MX. The custom fields'
// columns (GG_ZD) and the size columns are the set's own and stay as they
// are. Throws DbError.
void BringTableToCatalog(Db &db, const AccountSetCatalog &catalog, const QString &table);

// Makes the table anew in the catalogue's shape, keeping every row: the
// columns the catalogue has and the size and custom columns (in the types
// they have) are copied. A column that is none of these is refused
// (DbError) rather than dropped with its values; so are rows that break
// the new key or a new "not null". SQLite follows its own procedure for a
// change it cannot make in place: the new table under a second name, rows
// copied and counted, the old table dropped, the new one renamed, its
// indexes and triggers made again, the foreign keys checked. PostgreSQL
// keeps the rows in a table of the session while the table is made anew
// under its own name, so that the key's and the numbering's names are
// those of a new set. Indexes the catalogue lists are the caller's to add.
void RemakeTable(Db &db, const AccountSetCatalog &catalog, const QString &table);
