/*
 * Changes the logged-in user's own password. The old password is checked against the stored one,
 * then the new one against emptiness and the confirmation, and only then is it written in one
 * transaction: to GG_XTBL for the administrator, else to the operator's BM_YG row.
 */
#include "maintenance/PasswordChange.h"

#include "core/db/Db.h"
#include "core/session/Rights.h"
#include "core/session/SessionState.h"
#include "core/session/UserCheck.h"

namespace {

QString storedPassword(const Db &db)
{
    if (IsAdmin()) {
        const QString stored = db.scalar(QStringLiteral("select AdminPassword from GG_XTBL")).toString();
        // An empty stored administrator password stands for the built-in default, so the default
        // is what must be typed as the old password until one is stored.
        return stored.isEmpty() ? QString::fromLatin1(kDefaultAdminPassword) : stored;
    }
    return db.scalar(QStringLiteral("select MM from BM_YG where BM=?"), {Session().OperatorCode}).toString();
}

} // namespace

QString ChangeOwnPassword(Db &db, const QString &oldPassword, const QString &newPassword, const QString &confirmation)
{
    // The order of the checks decides which message shows: a wrong old password is reported before
    // an empty new one.
    if (oldPassword != storedPassword(db)) return QStringLiteral("[原密码]错，请重新填写！");
    if (newPassword.isEmpty()) return QStringLiteral("[新密码]还没有填写呢！");
    if (newPassword != confirmation) return QStringLiteral("[新密码]与[验证密码]不一致！，请重新填写！");
    DbTransaction t(db);
    if (IsAdmin())
        db.exec(QStringLiteral("update GG_XTBL set AdminPassword=?"), {newPassword});
    else
        db.exec(QStringLiteral("update BM_YG set MM=? where BM=?"), {newPassword, Session().OperatorCode});
    t.commit();
    return {};
}
