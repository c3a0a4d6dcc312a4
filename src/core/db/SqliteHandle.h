#pragma once
// SQLite's own handle behind a Qt SQLite connection, or null for another
// driver or a closed connection (Qt's driver runs on the system's SQLite
// library, the one linked here).
#include <QSqlDatabase>
#include <QSqlDriver>
#include <sqlite3.h>

inline sqlite3 *SqliteConnectionOf(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}
