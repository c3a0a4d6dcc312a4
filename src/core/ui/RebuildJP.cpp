#include "core/ui/RebuildJP.h"

#include "core/codes/RebuildInitials.h"
#include "core/ui/MsgBox.h"

#include <QApplication>
#include <QWidget>

// Wraps RebuildInitials with a confirmation, a wait cursor and a frozen grid, then reports the
// outcome; returns false on No and on failure.
bool RebuildJP(Db &db, QAbstractItemModel *model, int nameColumn, int jpColumn,
               const std::function<void()> &saveChanges, QWidget *grid)
{
    if (!AskYesNo(QStringLiteral("您确信要重新生成简拼吗？"))) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Remembers whether the grid was repainting, so a grid the caller had already frozen stays
    // frozen afterwards.
    const bool repaint = grid && grid->updatesEnabled();
    if (grid) grid->setUpdatesEnabled(false);
    const std::optional<QString> failure = RebuildInitials(db, model, nameColumn, jpColumn, saveChanges);
    if (grid) grid->setUpdatesEnabled(repaint);
    QApplication::restoreOverrideCursor();
    // The message comes after the transaction has ended either way.
    if (failure) {
        MsgBox(QStringLiteral("生成简拼失败！原因：") + *failure, QStringLiteral("提示："), MsgIcon::Warning);
        return false;
    }
    MsgBox(QStringLiteral("生成简拼成功！"));
    return true;
}
