/*
 * Checks the values typed on the two login pages and does the server work behind them. The two
 * refusal functions test the fields in page order and return the message for the first one that
 * fails. CreateServerLogin and ChangeServerLoginPassword both send the server a password verifier,
 * quoted as a literal, built from ServerLoginPassword(name, password). They return the text of any
 * DbError raised on the way, and empty on success.
 */
#include "maintenance/ServerLogins.h"

#include "core/accountset/PgLoginRights.h"
#include "core/accountset/PgServer.h"
#include "core/db/PgPassword.h"
#include "core/db/PgQuoting.h"
#include "core/session/LoginText.h"

#include <QUuid>

// Only the first failing check is reported: with both name and password empty, only the name's
// message comes back.
QString NewLoginRefusal(const QString &name, const QString &password, const QString &confirmation)
{
    if (name.isEmpty()) return QStringLiteral("[用户名]还没有填写呢！");
    if (password.isEmpty()) return QStringLiteral("[密码]还没有填写呢！");
    if (confirmation.isEmpty()) return QStringLiteral("[验证密码]还没有填写呢！");
    // The comparison is exact and case-sensitive, so "Abc" and "abc" are refused as different.
    if (password != confirmation) return QStringLiteral("[密码]与[验证密码]不一致，请重新填写！");
    return {};
}

QString PasswordChangeRefusal(const QString &name, const QString &oldPassword, const QString &newPassword,
                              const QString &confirmation)
{
    if (name.isEmpty()) return QStringLiteral("[用户名]还没有填写呢！");
    if (oldPassword.isEmpty()) return QStringLiteral("[原密码]还没有填写呢！");
    if (newPassword.isEmpty()) return QStringLiteral("[新密码]还没有填写呢！");
    if (confirmation.isEmpty()) return QStringLiteral("[验证密码]还没有填写呢！");
    if (newPassword != confirmation) return QStringLiteral("[新密码]与[验证密码]不一致，请重新填写！");
    return {};
}

QString CreateServerLogin(Db &db, const QString &name, const QString &password)
{
    try {
        // Utility statements take no bound values: the name and the
        // password's verifier go in quoted by libpq; the password itself
        // never travels as statement text (the server's log keeps those).
        const QString role = PgQuotedIdentifier(db, name);
        // The verifier is built from what ServerLoginPassword makes of the typed password, so it
        // matches the text the account-set connection will later send for this name.
        const QString secret = PgQuotedLiteral(db, PgPasswordVerifier(db, name, ServerLoginPassword(name, password)));
        DbTransaction t(db);
        db.exec(QStringLiteral("create role ") + role + QStringLiteral(" login password ") + secret);
        // Runs inside the same transaction as the create role, before the commit.
        GrantAccountSetRights(db, name);
        t.commit();
    } catch (const DbError &e) {
        return e.text();
    }
    return {};
}

QString ChangeServerLoginPassword(Db &db, const QString &name, const QString &oldPassword,
                                  const QString &newPassword)
{
    try {
        // A copy of the live connection's parameters with only user and password replaced, so the
        // trial reaches the same host, port and database.
        PgParams own = ConnectionParams(db);
        own.user = name;
        own.password = ServerLoginPassword(name, oldPassword);
        {
            // A fresh UUID in the connection name keeps the trial's name apart from every other
            // connection, including db's own.
            Db trial(QStringLiteral("login_check_") + QUuid::createUuid().toString(QUuid::Id128));
            // A failed open lands in the catch below, so the alter role never runs for a wrong old
            // password.
            trial.openPostgres(own);
            trial.close();
        }
        // The change is sent on db, the caller's connection, not on the trial one, which is
        // already closed here.
        db.exec(QStringLiteral("alter role ") + PgQuotedIdentifier(db, name) + QStringLiteral(" password ")
                + PgQuotedLiteral(db, PgPasswordVerifier(db, name, ServerLoginPassword(name, newPassword))));
    } catch (const DbError &e) {
        return e.text();
    }
    return {};
}
