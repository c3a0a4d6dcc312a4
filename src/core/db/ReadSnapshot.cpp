#include "core/db/ReadSnapshot.h"

#include "core/db/Db.h"
#include "core/db/SqliteHandle.h"

#include <QRegularExpression>

namespace {
void beginRepeatableRead(Db &db)
{
    db.begin();
    try {
        // Must come before the transaction's first query.
        db.exec(QStringLiteral("set transaction isolation level repeatable read, read only"));
    } catch (...) {
        db.rollback();
        throw;
    }
}
} // namespace

void BeginReadSnapshot(Db &db)
{
    if (db.isPostgres()) {
        beginRepeatableRead(db);
    } else {
        // A deferred transaction: it reads, never writes, so it waits for no
        // writer and holds none up.
        db.begin();
    }
    try {
        // The first read fixes the moment (PostgreSQL's first query takes the
        // snapshot; SQLite's first read marks the point of the WAL it reads to).
        db.exec(db.isPostgres() ? QStringLiteral("select 1") : QStringLiteral("select count(*) from sqlite_master"));
    } catch (...) {
        db.rollback();
        throw;
    }
}

bool CanShareReadSnapshot(const Db &db) { return db.isPostgres(); }

QString ExportReadSnapshot(Db &db)
{
    if (!db.isPostgres()) throw DbError(QStringLiteral("SQLite 的读取时刻不能与其他连接共用"));
    return db.scalar(QStringLiteral("select pg_export_snapshot()")).toString();
}

void JoinReadSnapshot(Db &db, const QString &id)
{
    if (!db.isPostgres()) throw DbError(QStringLiteral("SQLite 的读取时刻不能与其他连接共用"));
    // The statement takes no bound value, so the id goes into its text: it
    // comes from the server, and only its own form ("0000000A-0000001B-1") passes.
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]+(-[0-9A-F]+)+$"));
    if (!form.match(id).hasMatch()) throw DbError(QStringLiteral("无效的读取时刻标识：%1").arg(id));
    beginRepeatableRead(db);
    try {
        db.exec(QStringLiteral("set transaction snapshot '%1'").arg(id));
    } catch (...) {
        db.rollback();
        throw;
    }
}

void EndReadSnapshot(Db &db) noexcept { db.rollback(); }

void HoldWriters(Db &fence, int waitMs)
{
    if (fence.isPostgres()) throw DbError(QStringLiteral("PostgreSQL 的读取时刻由其他连接加入，不需要挡住写入"));
    // The wait for a writer applies to this connection alone.
    if (sqlite3 *handle = SqliteConnectionOf(fence.handle())) sqlite3_busy_timeout(handle, waitMs);
    fence.beginWrite();
}

void ReleaseWriters(Db &fence) noexcept { fence.rollback(); }
