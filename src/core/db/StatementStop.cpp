#include "core/db/StatementStop.h"

#include "core/db/Db.h"
#include "core/db/PgHandle.h"
#include "core/db/SqliteHandle.h"
#include "core/db/StatementWatch.h"

namespace {
// Engine steps between two looks at the flag: a look costs next to nothing,
// and a few thousand steps take well under a millisecond.
constexpr int kStepsBetweenLooks = 4000;

int stopWhenSet(void *flag) { return static_cast<const std::atomic<bool> *>(flag)->load() ? 1 : 0; }
} // namespace

void StopStatementsWhen(const Db &db, const std::atomic<bool> *flag)
{
    if (db.isPostgres()) return;
    sqlite3 *handle = SqliteConnectionOf(db.handle());
    if (!handle) return;
    if (flag) sqlite3_progress_handler(handle, kStepsBetweenLooks, stopWhenSet, const_cast<std::atomic<bool> *>(flag));
    else sqlite3_progress_handler(handle, 0, nullptr, nullptr);
}

std::shared_ptr<const PgCancelKey> CancelKeyOf(const Db &db)
{
    if (!db.isPostgres() || !db.isOpen()) return {};
    PGconn *conn = PgConnectionOf(db.handle());
    if (!conn || PQstatus(conn) != CONNECTION_OK) return {};
    return std::make_shared<const PgCancelKey>(conn);
}
