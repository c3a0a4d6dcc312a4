/*
 * Wraps the code lookups in warning boxes, returning the lookup's answer after any message.
 */
#include "core/ui/CodeGuardBoxes.h"

#include "core/codes/CodeRoutines.h"
#include "core/ui/MsgBox.h"

bool CodeExists(QWidget *owner, const Db &db, const QString &table, const QString &code)
{
    const bool found = CodeInTable(db, table, code);
    // The box is shown only when the code is found, and it is owned by owner.
    if (found) MsgBox(owner, QStringLiteral("该编码已存在!"), QStringLiteral("提示："), MsgIcon::Warning);
    return found;
}

bool IsCodeUsed(const Db &db, const QString &column, const QString &value, const QString &caption)
{
    const QString display = CodeUsedIn(db, column, value);
    // An empty display text means no table holds the value, so no box is shown.
    if (display.isEmpty()) return false;
    // This uses the MsgBox form that takes no owner.
    MsgBox(CodeUsedText(caption, display), QStringLiteral("提示："), MsgIcon::Warning);
    return true;
}
