#include "core/accountset/PgLoginRights.h"

#include "core/db/PgQuoting.h"

void GrantAccountSetRights(Db &db, const QString &login)
{
    // Utility statements take no bound values: the names go in quoted by
    // libpq.
    const QString role = PgQuotedIdentifier(db, login);
    const QString database = PgQuotedIdentifier(db, db.scalar(QStringLiteral("select current_database()")).toString());
    const QString tableRights = QStringLiteral("select, insert, update, delete, truncate");
    const QString sequenceRights = QStringLiteral("usage, select, update");
    db.exec(QStringLiteral("grant connect, temporary on database ") + database + QStringLiteral(" to ") + role);
    db.exec(QStringLiteral("grant usage on schema public to ") + role);
    db.exec(QStringLiteral("grant ") + tableRights + QStringLiteral(" on all tables in schema public to ") + role);
    db.exec(QStringLiteral("grant ") + sequenceRights + QStringLiteral(" on all sequences in schema public to ") + role);
    // Tables the administrator's login adds later (an upgrade, custom
    // fields made anew) are the login's to use as well.
    db.exec(QStringLiteral("alter default privileges in schema public grant ") + tableRights
            + QStringLiteral(" on tables to ") + role);
    db.exec(QStringLiteral("alter default privileges in schema public grant ") + sequenceRights
            + QStringLiteral(" on sequences to ") + role);
}

QStringList PgAccountSetLogins(const Db &admin, const QString &database)
{
    QStringList logins;
    // aclexplode names PUBLIC as grantee 0.
    for (const DbRow &r : admin.rows(QStringLiteral(
             "select distinct r.rolname from pg_database d cross join lateral aclexplode(d.datacl) a "
             "join pg_roles r on r.oid=a.grantee "
             "where d.datname=? and a.privilege_type='CONNECT' and a.grantee<>d.datdba and r.rolname<>current_user "
             "order by r.rolname"),
                                     {database}))
        logins << r.text(QStringLiteral("rolname"));
    return logins;
}
