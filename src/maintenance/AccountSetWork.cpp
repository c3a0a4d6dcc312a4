#include "maintenance/AccountSetWork.h"

#include "core/accountset/AccountSetBackup.h"
#include "core/accountset/PgServer.h"
#include "core/accountset/SqliteFiles.h"
#include "core/db/SqliteFileInPlace.h"
#include "core/session/DataModule.h"
#include "maintenance/AccountSetClearing.h"
#include "maintenance/BackupRestore.h"

#include <QUuid>

#include <memory>

namespace {
// The SQLite account set's file held so that no other connection has it
// open or can open it (the restore's hold); refused with the message
// PostgreSQL gives for other workstations. The work is for the session's
// own file: one that took its path meanwhile is refused.
std::unique_ptr<SqliteExclusiveHold> holdSqliteSet(const QString &path, const FileIdentity &file)
{
    std::unique_ptr<SqliteExclusiveHold> hold;
    try {
        hold = std::make_unique<SqliteExclusiveHold>(path);
    } catch (const SqliteFileInUse &) {
        throw DbError(InUseByOthersText(path));
    }
    if (hold->db().fileIdentity() != file) throw DbError(SqliteFileMovedText(path));
    return hold;
}

// Runs use() with the set's own connection closed (a connection of this
// program counts as much as another's for the hold), and opens the same
// file again.
void withSetClosed(Db &live, const QString &path, const std::function<void(const FileIdentity &file)> &use)
{
    const FileIdentity file = live.fileIdentity();
    live.close();
    try {
        use(file);
    } catch (...) {
        try {
            live.openSqliteSameFile(path, file);
        } catch (const DbError &) {
            // The work's own refusal says more; the next write names the moved file.
        }
        throw;
    }
    live.openSqliteSameFile(path, file);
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
            withSetClosed(db, path, [&](const FileIdentity &file) { holdSqliteSet(path, file); });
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
        withSetClosed(live, where.sqlitePath, [&](const FileIdentity &file) {
            RunWithProgress(owner, title, [&](ProgressReporter &p) {
                const std::unique_ptr<SqliteExclusiveHold> hold = holdSqliteSet(where.sqlitePath, file);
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
