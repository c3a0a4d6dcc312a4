#include "support/TableReads.h"

#include "core/db/SqliteHandle.h"

namespace {
struct Named {
    QByteArray table;
    qint64 count = 0;
};

int countNaming(unsigned type, void *context, void *, void *text)
{
    if (type != SQLITE_TRACE_STMT || !text) return 0;
    auto *named = static_cast<Named *>(context);
    // A trigger's statements come as a comment naming the trigger.
    const QByteArray sql = QByteArray(static_cast<const char *>(text)).toLower();
    if (!sql.startsWith("--") && sql.contains(named->table)) ++named->count;
    return 0;
}

qint64 pgScans(const Db &db, const QString &table)
{
    // A backend hands its counts over when idle, at most once a second
    // unless asked to at its next chance.
    db.exec(QStringLiteral("select pg_stat_force_next_flush()"));
    return db.scalar(QStringLiteral("select coalesce(seq_scan,0)+coalesce(idx_scan,0) from pg_stat_user_tables "
                                    "where relname=lower(?)"),
                     {table})
        .toLongLong();
}
} // namespace

qint64 TableReadsDuring(const Db &db, const QString &table, const std::function<void()> &work)
{
    if (db.isPostgres()) {
        const qint64 before = pgScans(db, table);
        work();
        return pgScans(db, table) - before;
    }
    sqlite3 *handle = SqliteConnectionOf(db.handle());
    Q_ASSERT(handle);
    Named named{table.toLower().toUtf8(), 0};
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, countNaming, &named);
    try {
        work();
    } catch (...) {
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        throw;
    }
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    return named.count;
}
