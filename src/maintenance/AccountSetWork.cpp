#include "maintenance/AccountSetWork.h"

#include "core/accountset/AccountSetBackup.h"
#include "core/accountset/PgServer.h"
#include "core/accountset/SqliteFiles.h"
#include "core/session/DataModule.h"
#include "maintenance/AccountSetClearing.h"
#include "maintenance/BackupRestore.h"

#include <QUuid>

#include <memory>

namespace {
// The SQLite account set's file held so that no other connection has it
// open or can open it (the restore's hold); refused with the message
// PostgreSQL gives for other workstations.
std::unique_ptr<SqliteExclusiveHold> holdSqliteSet(const QString &path)
{
    try {
        return std::make_unique<SqliteExclusiveHold>(path);
    } catch (const SqliteFileInUse &) {
        throw DbError(InUseByOthersText(path));
    }
}

// Runs use() with the set's own connection closed (a connection of this
// program counts as much as another's for the hold), and opens it again.
void withSetClosed(Db &live, const QString &path, const std::function<void()> &use)
{
    live.close();
    try {
        use();
    } catch (...) {
        live.openSqlite(path);
        throw;
    }
    live.openSqlite(path);
}
} // namespace

QString AccountSetWorkRefusal(const QString &operation)
{
    if (DataWindowsOpen()) return QStringLiteral("[") + operation + QStringLiteral("]前，请先关闭所有已打开的窗口!");
    try {
        Db &db = FormDM->MainConnection;
        if (db.isPostgres()) {
            RefuseWhileOthersConnected(db, {OwnSessionPid(db)});
        } else {
            const QString path = LocationOf(db).sqlitePath;
            withSetClosed(db, path, [&] { holdSqliteSet(path); });
        }
    } catch (const DbError &e) {
        return e.text();
    }
    return {};
}

void RunOnAccountSet(QWidget *owner, const QString &title,
                     const std::function<void(Db &db, ProgressReporter &progress)> &work)
{
    Db &live = FormDM->MainConnection;
    const AccountSetLocation where = LocationOf(live);
    if (where.engine == DbEngine::SQLite) {
        // The work runs on the connection that holds the file: nobody else
        // has it open, and nobody can open it until the work has ended.
        withSetClosed(live, where.sqlitePath, [&] {
            RunWithProgress(owner, title, [&](ProgressReporter &p) {
                const std::unique_ptr<SqliteExclusiveHold> hold = holdSqliteSet(where.sqlitePath);
                work(hold->db(), p);
            });
        });
        return;
    }
    const int livePid = OwnSessionPid(live);
    int workPid = 0;
    // The server ends a closed session a moment later: until then the next
    // check would take it for another workstation's.
    const auto waitForWorkSession = [&] {
        if (workPid > 0) PgWaitForSessionsToEnd(live, where.pg.database, workPid);
    };
    try {
        RunWithProgress(owner, title, [&](ProgressReporter &p) {
            Db db(QStringLiteral("account_set_work_") + QUuid::createUuid().toString(QUuid::Id128));
            db.openPostgres(where.pg);
            workPid = OwnSessionPid(db);
            RefuseWhileOthersConnected(db, {livePid, workPid});
            work(db, p);
        });
    } catch (...) {
        waitForWorkSession();
        throw;
    }
    waitForWorkSession();
}
