#pragma once
// The account-set list's and the connection's messages, shown by the login
// dialog and the account-set switch.
#include "core/accountset/AccountSetConnector.h"

class QWidget;

// Shows AccountSetListFailureText of the error (caption "提示：").
void ShowAccountSetListFailure(QWidget *owner, const DbError &e);
// OpenAccountSetList with its failure shown.
bool OpenAccountSetList(QVector<AccountSetEntry> &sets);
// The connector's notices (a refusal, a failed upgrade), each in a warning
// box (caption "提示：") when it happens.
void ShowConnectorNoticesInBoxes(AccountSetConnector &connector);
