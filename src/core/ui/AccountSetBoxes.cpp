/*
 * Turns the account-set list's failures and the connector's notices into warning boxes.
 */
#include "core/ui/AccountSetBoxes.h"

#include "core/ui/MsgBox.h"

namespace {
void warn(QWidget *owner, const QString &text)
{
    MsgBox(owner, text, QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
}
} // namespace

void ShowAccountSetListFailure(QWidget *owner, const DbError &e) { warn(owner, AccountSetListFailureText(e)); }

// Calls the overload that returns the failure text, and shows that text in an unowned box only
// when that overload fails.
bool OpenAccountSetList(QVector<AccountSetEntry> &sets)
{
    QString failure;
    if (OpenAccountSetList(sets, failure)) return true;
    warn(nullptr, failure);
    return false;
}

void ShowConnectorNoticesInBoxes(AccountSetConnector &connector)
{
    // Replaces any earlier onNotice handler; each notice opens its own box at once.
    connector.onNotice = [](const QString &text) { warn(nullptr, text); };
}
