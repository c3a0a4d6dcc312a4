#pragma once
// libpq's connection behind a Qt PostgreSQL connection, or null for another
// driver. Qt names the handle's type by libpq's struct ("pg_conn*" in Qt 6;
// "PGconn*" is accepted too).
#include <QSqlDatabase>
#include <QSqlDriver>
#include <libpq-fe.h>

inline PGconn *PgConnectionOf(const QSqlDatabase &db)
{
    if (!db.driver()) return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0)) return nullptr;
    return *static_cast<PGconn *const *>(h.constData());
}
