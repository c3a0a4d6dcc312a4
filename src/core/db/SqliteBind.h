#pragma once
// One value bound to an SQLite statement as Qt's driver binds it, so that
// statements run on SQLite's own handle store and compare the same values.
// The value must have passed Db::toDb. Texts and bytes are bound without a
// copy: the value must live until the statement is reset or finalised.
#include <QVariant>
#include <sqlite3.h>

int SqliteBindValue(sqlite3_stmt *statement, int at, const QVariant &value);
