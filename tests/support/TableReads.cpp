/*
 * Counts how often some work reads a table or runs triggers. On SQLite, traced installs an
 * sqlite3_trace_v2 callback that counts into a Named on its stack, runs the work, and removes the
 * trace again, also when the work throws. On PostgreSQL, the server's statistics counters are read
 * before and after the work, each read preceded by a request to flush pending counts. Table names
 * and trigger name parts are compared in lower case on both engines.
 */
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
    // Lowercasing makes the match case-insensitive. The match is a substring test, so a short name
    // also counts statements naming longer tables that contain it. Statements starting with "--"
    // are the trigger comments and are excluded.
    if (!sql.startsWith("--") && sql.contains(named->table)) ++named->count;
    return 0;
}

int countTriggers(unsigned type, void *context, void *, void *text)
{
    if (type != SQLITE_TRACE_STMT || !text) return 0;
    auto *named = static_cast<Named *>(context);
    const QByteArray sql = QByteArray(static_cast<const char *>(text)).toLower();
    // SQLite announces each run of a trigger program with a "-- TRIGGER name" statement, which
    // reads "-- trigger" once lowercased.
    if (sql.startsWith("-- trigger") && sql.contains(named->table)) ++named->count;
    return 0;
}

qint64 traced(const Db &db, const QString &part, int (*callback)(unsigned, void *, void *, void *),
              const std::function<void()> &work)
{
    sqlite3 *handle = SqliteConnectionOf(db.handle());
    Q_ASSERT(handle);
    Named named{part.toLower().toUtf8(), 0};
    // The callback keeps a pointer to named, which lives on this stack frame, so tracing has to
    // end before the function returns on every path.
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, callback, &named);
    try {
        work();
    } catch (...) {
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        throw;
    }
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    return named.count;
}

qint64 pgFunctionCalls(const Db &db, const QString &part)
{
    db.exec(QStringLiteral("select pg_stat_force_next_flush()"));
    // The LIKE pattern %part% sums the calls of every function whose name contains part. coalesce
    // gives 0 when no function matches.
    return db.scalar(QStringLiteral("select coalesce(sum(calls),0) from pg_stat_user_functions where funcname like ?"),
                     {QLatin1Char('%') + part.toLower() + QLatin1Char('%')})
        .toLongLong();
}

qint64 pgScans(const Db &db, const QString &table)
{
    // A backend hands its counts over when idle, at most once a second
    // unless asked to at its next chance.
    db.exec(QStringLiteral("select pg_stat_force_next_flush()"));
    // relname is compared with lower(?) because unquoted names are stored in lower case. A table
    // with no statistics row yields null, which reads as 0.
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
    return traced(db, table, countNaming, work);
}

qint64 TriggerRunsDuring(const Db &db, const QString &part, const std::function<void()> &work)
{
    if (db.isPostgres()) {
        // Calls of functions are counted only when asked for.
        db.exec(QStringLiteral("set track_functions='all'"));
        const qint64 before = pgFunctionCalls(db, part);
        work();
        const qint64 after = pgFunctionCalls(db, part);
        db.exec(QStringLiteral("reset track_functions"));
        return after - before;
    }
    return traced(db, part, countTriggers, work);
}
