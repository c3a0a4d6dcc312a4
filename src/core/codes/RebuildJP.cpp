/*
 * Runs the rebuild-initials command. After a yes, it shows a wait cursor and stops the grid from
 * painting. It rewrites each row's initials from its name in the model, then saves through
 * saveChanges in one transaction. It restores the cursor and painting before reporting the outcome
 * in a message box.
 */
#include "core/codes/RebuildJP.h"

#include "core/ui/MsgBox.h"
#include "core/codes/PinyinInitials.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QWidget>

bool RebuildJP(Db &db, QAbstractItemModel *model, int nameColumn, int jpColumn,
               const std::function<void()> &saveChanges, QWidget *grid)
{
    if (!AskYesNo(QStringLiteral("您确信要重新生成简拼吗？"))) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Records whether the grid was painting, so a grid the caller had already frozen stays frozen
    // afterwards.
    const bool repaint = grid && grid->updatesEnabled();
    if (grid) grid->setUpdatesEnabled(false);
    bool failed = false;
    QString failure;
    try {
        // The users' own characters as they stand now: another workstation
        // may have edited GG_HZ since this connection read it.
        ReloadHzTable(db);
        PinyinInitials jp(&db);
        for (int r = model->rowCount() - 1; r >= 0; --r) {
            const QString name = model->data(model->index(r, nameColumn), Qt::EditRole).toString();
            model->setData(model->index(r, jpColumn), jp.initials(name), Qt::EditRole);
        }
        // The transaction opens only after the model edits. commit is reached only when
        // saveChanges returns without throwing.
        DbTransaction tx(db);
        saveChanges();
        tx.commit();
    } catch (const DbError &e) {
        failed = true;
        failure = e.text();
    } catch (const std::exception &e) {
        failed = true;
        failure = QString::fromUtf8(e.what());
    }
    if (grid) grid->setUpdatesEnabled(repaint);
    QApplication::restoreOverrideCursor();
    // The message comes after the transaction has ended either way.
    if (failed) {
        MsgBox(QStringLiteral("生成简拼失败！原因：") + failure, QStringLiteral("提示："), MsgIcon::Warning);
        return false;
    }
    MsgBox(QStringLiteral("生成简拼成功！"));
    return true;
}
