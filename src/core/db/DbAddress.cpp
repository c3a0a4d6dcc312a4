/*
 * Records where an open connection's database lies and opens another Db at that same place.
 * AddressOf reads the engine, then either the PostgreSQL parameters (ConnectionParams plus the
 * statement time-out) or the SQLite path and file identity. OpenAt dispatches on the engine to the
 * matching open call.
 */
#include "core/db/DbAddress.h"

#include <QRegularExpression>

bool DbAddress::operator==(const DbAddress &o) const
{
    // connectTimeout and sslMode are not part of the comparison, so addresses that differ only in
    // them compare equal.
    return engine == o.engine && sqlitePath == o.sqlitePath && sqliteFile == o.sqliteFile && pg.host == o.pg.host
        && pg.port == o.pg.port && pg.database == o.pg.database && pg.user == o.pg.user && pg.password == o.pg.password
        && pg.statementTimeoutMs == o.pg.statementTimeoutMs;
}

PgParams ConnectionParams(const Db &db)
{
    const QSqlDatabase h = db.handle();
    PgParams p;
    p.host = h.hostName();
    p.port = h.port();
    p.database = h.databaseName();
    p.user = h.userName();
    p.password = h.password();
    // Both settings are read back from the driver's connect options:
    // "connect_timeout=5;sslmode=require" gives connectTimeout 5 and sslMode "require". An option
    // that is absent leaves its field at the PgParams default.
    static const QRegularExpression timeout(QStringLiteral("connect_timeout=(\\d+)"));
    const auto m = timeout.match(h.connectOptions());
    if (m.hasMatch()) p.connectTimeout = m.captured(1).toInt();
    static const QRegularExpression sslMode(QStringLiteral("sslmode=([a-z-]+)"));
    if (const auto s = sslMode.match(h.connectOptions()); s.hasMatch()) p.sslMode = s.captured(1);
    return p;
}

DbAddress AddressOf(const Db &db)
{
    DbAddress a;
    a.engine = db.engine();
    if (db.isPostgres()) {
        a.pg = ConnectionParams(db);
        // ConnectionParams leaves the statement time-out out, so it is taken from the Db itself.
        a.pg.statementTimeoutMs = db.statementTimeout();
    } else {
        a.sqlitePath = db.handle().databaseName();
        // The file identity lets openSqliteSameFile open only that very file, not whatever later
        // lies at the path.
        a.sqliteFile = db.fileIdentity();
    }
    return a;
}

void OpenAt(Db &db, const DbAddress &address)
{
    // Every engine other than PostgreSQL takes the SQLite way.
    if (address.engine == DbEngine::PostgreSQL) db.openPostgres(address.pg);
    else db.openSqliteSameFile(address.sqlitePath, address.sqliteFile);
}
