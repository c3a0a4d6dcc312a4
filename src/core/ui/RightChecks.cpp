/*
 * Each check asks the session's rights layer for a refusal and returns true, after any warning,
 * when one comes back, so callers stop on true.
 */
#include "core/ui/RightChecks.h"

#include "core/session/DataModule.h"
#include "core/ui/MsgBox.h"

bool CheckBillRight(const QString &billType, const QString &operation)
{
    const QString refusal = BillRightRefusal(billType, operation);
    // An empty refusal means the right is granted.
    if (refusal.isEmpty()) return false;
    MsgBox(nullptr, refusal, QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
    return true;
}

bool CheckMenuItemRight(QWidget *window, const QString &item, const QString &windowName)
{
    const QString refusal = MenuItemRefusal(item, windowName);
    if (refusal.isEmpty()) return false;
    MsgBox(window, refusal, QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
    return true;
}

bool CheckOtherRight(Db &db, QWidget *window, const QString &code)
{
    // Denial is decided first; the refusal text, which needs the database, is read only when a
    // window will show it.
    if (!OtherRightDenied(code)) return false;
    if (window) MsgBox(window, OtherRightRefusal(db, code), QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
    return true;
}

bool CheckOtherRight(QWidget *window, const QString &code)
{
    return CheckOtherRight(FormDM->MainConnection, window, code);
}
