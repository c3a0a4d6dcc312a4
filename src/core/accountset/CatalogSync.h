#pragma once
// The work of the upgrade steps that bring an account set up to the
// program's catalogue. Each part adds only what is missing and keeps every
// row, so it may run again on a set that already has it. All of it runs in
// the caller's transaction.
#include "core/accountset/AccountSetCatalog.h"
#include "core/db/Db.h"

// Brings the set's tables up to the catalogue: every table in use that the
// set lacks is created; a column it lacks is added where the engine can add
// it (nullable, with a constant default or, on PostgreSQL, the clock); a
// table lacking a column it cannot add (a key column, the clock default on
// SQLite) is remade (RemakeTable). Then the catalogue's indexes (and on
// PostgreSQL the goods search indexes, where the server gives them), and the
// set's copy of the catalogue (GG_TB_ZB/GG_TB_MX) gains the rows it lacks.
// Throws DbError.
void AddMissingCatalogParts(Db &db, const AccountSetCatalog &catalog);

// Makes the table anew in the catalogue's shape (its key, its columns; its
// indexes are the caller's to add), keeping every row: the columns the
// catalogue still has and the size columns are copied, a new identity key
// numbers the rows. A column of the old table that is neither is refused
// (DbError) rather than dropped with its values; so are rows that break the
// new key.
void RemakeTable(Db &db, const AccountSetCatalog &catalog, const QString &table);
