// The locks of a write transaction. SQLite's write transaction (BEGIN
// IMMEDIATE) already holds the whole file, so each of these does nothing
// there.
#include "core/db/Db.h"

#include "core/db/SqlIdentifier.h"

void Db::lockRows(const QString &select, const QVariantList &params, const QString &ofTable) const
{
    if (m_engine != DbEngine::PostgreSQL) return;
    QString sql = select + forUpdate();
    if (!ofTable.isEmpty()) {
        RequireTableName(ofTable);
        sql += QStringLiteral(" of ") + ofTable;
    }
    exec(sql, params);
}

void Db::lockAgainstWrites(const QString &table) const
{
    if (m_engine != DbEngine::PostgreSQL) return;
    RequireTableName(table);
    exec(QStringLiteral("lock table %1 in share mode").arg(table));
}

void Db::lockNamed(qlonglong key) const
{
    if (m_engine != DbEngine::PostgreSQL) return;
    exec(QStringLiteral("select pg_advisory_xact_lock(?)"), {key});
}

void Db::limitLockWait(int seconds) const
{
    if (m_engine != DbEngine::PostgreSQL) return;
    // SET takes no bound value; the number is the program's own.
    exec(QStringLiteral("set local lock_timeout = '%1s'").arg(seconds));
}
