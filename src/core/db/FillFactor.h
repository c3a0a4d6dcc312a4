#pragma once
// A table's fill factor as PostgreSQL keeps it: the share of each page new
// rows may fill, the rest left for new versions of rows updated in place.
// SQLite keeps no such setting: it answers 0 and does nothing there.
#include "core/db/Db.h"

// The table's fill factor (100 when none is set); 0 on SQLite and for a
// table that does not exist.
int ReadFillFactor(const Db &db, const QString &table);

// Sets the table's fill factor (100: PostgreSQL's default, the setting
// taken off). Rows written from now on keep the room. Throws DbError.
void SetFillFactor(const Db &db, const QString &table, int fillFactor);

// Writes the table's rows anew under its fill factor, in the order of its
// primary key (which it must have), so that the pages there are already get
// their room. CLUSTER does it inside a transaction (VACUUM FULL cannot); the
// mark it leaves on the key is taken off, so the table is as a new one.
// Takes the table's exclusive lock until the transaction ends. Throws DbError.
void RewriteUnderFillFactor(const Db &db, const QString &table);
