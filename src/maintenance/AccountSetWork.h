#pragma once
// Bulk work on the open account set (carry-forward, clearing) as the
// maintenance dialogs run it: refused while other windows of the program
// are open or anybody else uses the set (on PostgreSQL another session on
// its database, whatever its login; on SQLite another connection to its
// file, of this program or another); the work itself runs on a connection
// of its own on a worker thread behind a progress window, so the program
// keeps repainting.
#include "core/ui/ProgressRunner.h"

#include <QString>
#include <functional>

class Db;
class QWidget;

// The refusal to show before such work (empty: it may start): windows of
// the program other than the navigation page are open ("[" + operation +
// "]前，请先关闭所有已打开的窗口!"), or somebody else uses the account set
// (InUseByOthersText). On SQLite the set's own connection is closed for the
// check and opened again.
QString AccountSetWorkRefusal(const QString &operation);

// Runs work(db, progress) on a new connection to the open account set;
// the check for other users is made once more there, just before. On
// SQLite that connection holds the file exclusively (SqliteExclusiveHold)
// and the set's own connection is closed until the work has ended.
// Exceptions of the work (DbError and others) are thrown again here.
void RunOnAccountSet(QWidget *owner, const QString &title,
                     const std::function<void(Db &db, ProgressReporter &progress)> &work);
