#pragma once
// The switch to another user inside the running program: the same check as
// the login on the open account set, with its own wrong-password count. The
// login state changes only when the switch is accepted.
#include "core/session/LoginController.h"
#include "core/session/UserCheck.h"

class UserSwitch {
public:
    // Accepted: the old user's "退出系统(后台)" and the new user's
    // "进入系统(后台)" are logged and the login state is the new user's.
    // Stay: refused, refusal() says why (for the dialog to show).
    // Cancelled: the third wrong password; the current user stays.
    LoginOutcome trySwitch(const QString &loginName, const QString &password);
    const Refusal &refusal() const { return m_check.refusal(); }
    int wrongPasswords() const { return m_check.wrongPasswords(); }

private:
    UserCheck m_check;
};
