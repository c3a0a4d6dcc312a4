/*
 * Checks a login name and password against the open account set and copies an accepted login into
 * the session. check clears the last refusal, resolves the name to a candidate (the administrator
 * from GG_XTBL, anyone else from BM_YG), compares passwords, and stores the candidate only on a
 * match. The caller then passes candidate() to ApplyLogin, which writes it into Session(). The
 * wrong-password count lives in the UserCheck object and check never resets it, so a dialog keeps
 * one object to count across its attempts.
 */
#include "core/session/UserCheck.h"

#include "core/db/Db.h"
#include "core/session/SessionState.h"

namespace {
// Reads QY_FLAG whether the driver hands back a bool or text: a bool is taken as is, and text
// counts as true only when it is T, 1 or TRUE after trimming, in any letter case. Empty, null or
// any other value gives false, which check treats as a disabled employee.
bool flagIsTrue(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const QString t = v.toString().trimmed().toUpper();
    return t == QLatin1String("T") || t == QLatin1String("1") || t == QLatin1String("TRUE");
}
} // namespace

// Keeps the message for refusal() and passes the result through, so each refusal in check is a
// single return.
UserCheckResult UserCheck::refuse(UserCheckResult result, const QString &text)
{
    m_refusal = {text, QStringLiteral("提示")};
    return result;
}

UserCheckResult UserCheck::check(const Db &db, const QString &loginName, const QString &password)
{
    // Cleared first, so Accepted and ThirdWrongPassword, which never go through refuse, leave
    // refusal() empty.
    m_refusal = {};
    const QString name = loginName.trimmed();
    // The name is trimmed first, so a name of only spaces also counts as empty.
    if (name.isEmpty()) return refuse(UserCheckResult::EmptyName, QStringLiteral("[登录名称]还没有填写呢!"));

    LoginCandidate who;
    QString stored;
    try {
        // The administrator is never looked up in BM_YG; his code and name are fixed, and his
        // rights fields stay empty.
        if (IsAdminLogin(name)) {
            who.isAdmin = true;
            who.code = QStringLiteral("000");
            who.name = QStringLiteral("管理员");
            stored = db.scalar(QStringLiteral("select AdminPassword as MM from GG_XTBL")).toString();
            // An empty stored administrator password falls back to kDefaultAdminPassword.
            if (stored.isEmpty()) stored = QString::fromLatin1(kDefaultAdminPassword);
        } else {
            // The login name or the employee code, without letter case; an
            // employee whose login name matches goes before a code match.
            const auto row = m_rules.acceptEmployeeCode
                ? db.firstRow(QStringLiteral("select * from BM_YG where ") + db.ciEquals(QStringLiteral("DLMC"))
                                  + QStringLiteral(" or ") + db.ciEquals(QStringLiteral("BM"))
                                  + QStringLiteral(" order by case when ") + db.ciEquals(QStringLiteral("DLMC"))
                                  + QStringLiteral(" then 0 else 1 end, BM"),
                              {name, name, name})
                : db.firstRow(QStringLiteral("select * from BM_YG where ") + db.ciEquals(QStringLiteral("DLMC"))
                                  + QStringLiteral(" order by BM"),
                              {name});
            // With the employee code accepted, the same name is bound to all three placeholders.
            // For example, name "li" finds an employee whose DLMC is "LI" before one whose BM is
            // "li". No row under either rule ends the check here.
            if (!row) return refuse(UserCheckResult::UnknownName, QStringLiteral("[登录名称]不存在,请重新填写!"));
            if (!flagIsTrue(row->value(QStringLiteral("QY_FLAG"))))
                return refuse(UserCheckResult::DisabledEmployee,
                              QStringLiteral("员工[") + row->text(QStringLiteral("MC")) + QStringLiteral("]已停止使用!"));
            // The candidate is filled only after the employee passes the enabled test; the
            // password has not been compared yet.
            who.code = row->text(QStringLiteral("BM"));
            who.name = row->text(QStringLiteral("MC"));
            who.menuRights = row->text(QStringLiteral("QX_CD"));
            who.billRights = row->text(QStringLiteral("QX_DJ"));
            who.warehouseRights = row->text(QStringLiteral("QX_CK"));
            who.otherRights = row->text(QStringLiteral("QX_QT"));
            who.defaultCK = row->text(QStringLiteral("MRCK"));
            stored = row->text(QStringLiteral("MM"));
        }
    } catch (const DbError &e) {
        // Without a complete check nobody logs in, and nothing is counted.
        return refuse(UserCheckResult::Error, QStringLiteral("登录检查失败！原因：") + e.text());
    }

    // An exact, case-sensitive comparison of the typed password with the stored one.
    if (stored != password) {
        // The count goes up before the test and is never reset by this object, not even after an
        // acceptance. With maxWrongPasswords 3, the first two wrong tries return WrongPassword and
        // the third returns ThirdWrongPassword with no refusal text.
        if (++m_wrongPasswords >= m_rules.maxWrongPasswords) return UserCheckResult::ThirdWrongPassword;
        return refuse(UserCheckResult::WrongPassword, QStringLiteral("[登录密码]不正确,请重新填写!"));
    }
    // The candidate changes only here, so after a refusal candidate() still holds the last
    // accepted one.
    m_candidate = who;
    return UserCheckResult::Accepted;
}

void ApplyLogin(const LoginCandidate &who, const QString &loginName, const QString &password)
{
    SessionState &s = Session();
    // Trimmed as check trimmed it. The password is kept exactly as typed, because
    // IsCurrentPassword compares against it later.
    s.LoginName = loginName.trimmed();
    s.LoginPassword = password;
    s.OperatorCode = who.code;
    s.OperatorName = who.name;
    // Returns before the rights are copied, so the administrator's empty rights fields never
    // overwrite the strings already in the session.
    if (who.isAdmin) return;
    s.MenuRights = who.menuRights;
    s.BillRights = who.billRights;
    s.WarehouseRights = who.warehouseRights;
    s.OtherRights = who.otherRights;
    s.DefaultCK = who.defaultCK;
}

// An empty text passes only when the stored login password is empty too.
bool IsCurrentPassword(const QString &typed) { return typed == Session().LoginPassword; }
