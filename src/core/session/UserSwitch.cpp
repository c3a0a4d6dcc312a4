/*
 * Runs the user switch on the main connection through one UserCheck, whose wrong-password count
 * persists across calls on the same UserSwitch.
 */
#include "core/session/UserSwitch.h"

#include "core/session/DataModule.h"

LoginOutcome UserSwitch::trySwitch(const QString &loginName, const QString &password)
{
    // Every refusal and Error map to Stay, and only ThirdWrongPassword cancels.
    switch (m_check.check(FormDM->MainConnection, loginName, password)) {
    case UserCheckResult::Accepted: break;
    case UserCheckResult::ThirdWrongPassword: return LoginOutcome::Cancelled;
    default: return LoginOutcome::Stay;
    }
    // Logged before ApplyLogin, while the session still holds the old user.
    WriteLog(QStringLiteral("退出系统(后台)"));
    ApplyLogin(m_check.candidate(), loginName, password);
    WriteLog(QStringLiteral("进入系统(后台)"));
    return LoginOutcome::Accepted;
}
