#pragma once
// The last move of SQLite's procedure for remaking a table: the new table,
// made under a second name, takes the name of the old one just dropped.
// SQLite checks every trigger of the schema at a rename, and refuses one
// while a trigger of another table names the dropped table (the kept stock
// sums' triggers name each other's tables); renamed in the older manner,
// which leaves the other triggers as they are, they name the new table as
// soon as it has the name. Throws DbError.
#include "core/db/Db.h"

void RenameSqliteTableInPlaceOf(Db &db, const QString &fresh, const QString &dropped);
