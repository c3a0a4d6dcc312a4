#pragma once
// The check of a login name and password against the open account set,
// shared by the login dialog and the user switch. The login state changes
// only through ApplyLogin, after the check has accepted.
#include "core/session/Refusal.h"

#include <QString>

class Db;

// Who a login name stands for.
struct LoginCandidate {
    bool isAdmin = false;
    QString code; // OperatorCode: BM_YG.BM, "000" for the administrator
    QString name; // OperatorName: BM_YG.MC, "管理员" for the administrator
    QString menuRights, billRights, warehouseRights, otherRights, defaultCK; // employees only
};

enum class UserCheckResult {
    Accepted,
    EmptyName,
    UnknownName,
    DisabledEmployee,
    WrongPassword,       // the first and second in a row: the dialog stays
    ThirdWrongPassword,  // the last wrong password allowed, no refusal: the dialog gives up
    Error,               // the check could not run; nothing changes
};

// How a dialog checks: the login accepts the employee code besides the
// login name and gives up at the third wrong password; the account-set
// switch takes the login name only and gives up at the fourth.
struct UserCheckRules {
    bool acceptEmployeeCode = true;
    int maxWrongPasswords = 3;
};

class UserCheck {
public:
    static constexpr int kMaxWrongPasswords = 3;

    explicit UserCheck(UserCheckRules rules = {}) : m_rules(rules) {}

    // Checks on db. A refusal leaves its message in refusal() (caption
    // "提示") for the dialog to show; any other result leaves it empty.
    UserCheckResult check(const Db &db, const QString &loginName, const QString &password);
    const Refusal &refusal() const { return m_refusal; }
    const LoginCandidate &candidate() const { return m_candidate; }
    int wrongPasswords() const { return m_wrongPasswords; }

private:
    UserCheckResult refuse(UserCheckResult result, const QString &text);

    UserCheckRules m_rules;
    Refusal m_refusal;
    LoginCandidate m_candidate;
    int m_wrongPasswords = 0;
};

// The administrator's password when GG_XTBL.AdminPassword is empty.
inline constexpr const char *kDefaultAdminPassword = "917";

// Writes an accepted login into the login state: LoginName, LoginPassword,
// OperatorCode, OperatorName and, for an employee, the four rights strings
// and DefaultCK (the administrator keeps those loaded before him).
void ApplyLogin(const LoginCandidate &who, const QString &loginName, const QString &password);

// The lock screen's test: exactly the password of the last login or switch.
bool IsCurrentPassword(const QString &typed);
