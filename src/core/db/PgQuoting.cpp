/*
 * Both public functions go through one helper that picks PQescapeIdentifier or PQescapeLiteral,
 * copies libpq's result into a QString and frees libpq's buffer with PQfreemem.
 */
#include "core/db/PgQuoting.h"

#include "core/db/Db.h"
#include "core/db/PgHandle.h"

#include <libpq-fe.h>

namespace {
QString quoted(const Db &db, const QString &text, bool identifier)
{
    PGconn *conn = db.isPostgres() && db.isOpen() ? PgConnectionOf(db.handle()) : nullptr;
    if (!conn) throw DbError(QStringLiteral("没有打开的PostgreSQL数据库连接"));
    const QByteArray utf8 = text.toUtf8();
    char *q = identifier ? PQescapeIdentifier(conn, utf8.constData(), size_t(utf8.size()))
                         : PQescapeLiteral(conn, utf8.constData(), size_t(utf8.size()));
    // libpq returns null when it cannot quote the text, and the connection's last error message,
    // trimmed of its trailing line feed, becomes the DbError.
    if (!q) throw DbError(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    const QString result = QString::fromUtf8(q);
    PQfreemem(q);
    return result;
}
} // namespace

QString PgQuotedLiteral(const Db &db, const QString &text) { return quoted(db, text, false); }

QString PgQuotedIdentifier(const Db &db, const QString &name) { return quoted(db, name, true); }
