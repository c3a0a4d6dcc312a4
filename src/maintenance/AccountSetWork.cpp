#include "maintenance/AccountSetWork.h"

#include "core/accountset/AccountSetBackup.h"
#include "core/accountset/PgServer.h"
#include "core/session/DataModule.h"
#include "maintenance/AccountSetClearing.h"
#include "maintenance/BackupRestore.h"

#include <QUuid>

QString AccountSetWorkRefusal(const QString &operation)
{
    if (DataWindowsOpen()) return QStringLiteral("[") + operation + QStringLiteral("]前，请先关闭所有已打开的窗口!");
    try {
        const Db &db = FormDM->MainConnection;
        RefuseWhileOthersConnected(db, {OwnSessionPid(db)});
    } catch (const DbError &e) {
        return e.text();
    }
    return {};
}

void RunOnAccountSet(QWidget *owner, const QString &title,
                     const std::function<void(Db &db, ProgressReporter &progress)> &work)
{
    const Db &live = FormDM->MainConnection;
    const AccountSetLocation where = LocationOf(live);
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
            OpenAccountSet(db, where);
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
