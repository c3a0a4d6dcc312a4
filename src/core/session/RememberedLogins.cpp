/*
 * Reads and writes the GG_DL rows of remembered logins through a Db held by reference, which the
 * caller must keep open. Passwords are kept scrambled and restored through
 * ScrambleRememberedPassword.
 */
#include "core/session/RememberedLogins.h"

#include "core/db/Db.h"
#include "core/session/LoginText.h"
#include "core/session/UserCheck.h"

// When JZMM is false the stored MM is ignored and the password is empty.
QString RememberedLogin::password() const { return JZMM ? ScrambleRememberedPassword(MM, 1) : QString(); }

QVector<RememberedLogin> RememberedLogins::load() const
{
    QVector<RememberedLogin> out;
    for (const DbRow &r : m_db.rows(QStringLiteral("select * from GG_DL order by BM"))) {
        RememberedLogin l;
        l.BM = r.text(QStringLiteral("BM"));
        l.MC = r.text(QStringLiteral("MC"));
        l.DLMC = r.text(QStringLiteral("DLMC"));
        l.MM = r.text(QStringLiteral("MM"));
        // Only "T", after trimming and with matching case, counts as remembered.
        l.JZMM = r.text(QStringLiteral("JZMM")).trimmed() == QLatin1String("T");
        out << l;
    }
    return out;
}

RememberedLogin RememberedLogins::adminSeed()
{
    RememberedLogin l;
    // BM "000" is the code rememberLogin compares against to decide whether the seed is written.
    l.BM = QStringLiteral("000");
    l.MC = QStringLiteral("管理员");
    l.DLMC = QStringLiteral("admin");
    l.MM = ScrambleRememberedPassword(QString::fromLatin1(kDefaultAdminPassword), 1);
    l.JZMM = true;
    return l;
}

RememberedLogin RememberedLogins::forLogin(const QString &code, const QString &name, const QString &loginName,
                                           const QString &password, bool rememberPassword)
{
    RememberedLogin l;
    l.BM = code;
    l.MC = name;
    l.DLMC = loginName;
    l.JZMM = rememberPassword;
    // Nothing of the password is kept when it is not to be remembered.
    l.MM = rememberPassword ? ScrambleRememberedPassword(password, 0) : QString();
    return l;
}

void RememberedLogins::remember(const RememberedLogin &row)
{
    const QString jzmm = row.JZMM ? QStringLiteral("T") : QStringLiteral("F");
    // Update and insert run in one transaction, and commit is reached only when both have passed.
    DbTransaction tx(m_db);
    const QSqlQuery q = m_db.exec(QStringLiteral("update GG_DL set MC=?, DLMC=?, MM=?, JZMM=? where BM=?"),
                                  {row.MC, row.DLMC, row.MM, jzmm, row.BM});
    // No updated row means the operator code is new, so a row is inserted.
    if (q.numRowsAffected() < 1)
        m_db.exec(QStringLiteral("insert into GG_DL(BM,MC,DLMC,MM,JZMM) values(?,?,?,?,?)"),
                  {row.BM, row.MC, row.DLMC, row.MM, jzmm});
    tx.commit();
}

// Every row is deleted regardless of operator code.
void RememberedLogins::clear() { m_db.exec(QStringLiteral("delete from GG_DL")); }
