#include "core/db/PgPassword.h"

#include "core/db/Db.h"
#include "core/db/PgHandle.h"

#include <libpq-fe.h>

QString PgPasswordVerifier(const Db &db, const QString &role, const QString &password)
{
    PGconn *conn = db.isPostgres() && db.isOpen() ? PgConnectionOf(db.handle()) : nullptr;
    if (!conn) throw DbError(QStringLiteral("没有打开的PostgreSQL数据库连接"));
    // Named, so that the server's own setting (password_encryption) cannot
    // turn it into an MD5 digest.
    char *verifier = PQencryptPasswordConn(conn, password.toUtf8().constData(), role.toUtf8().constData(),
                                           "scram-sha-256");
    if (!verifier) throw DbError(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    const QString result = QString::fromUtf8(verifier);
    PQfreemem(verifier);
    return result;
}
