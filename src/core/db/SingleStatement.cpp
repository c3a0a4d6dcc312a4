#include "core/db/SingleStatement.h"

#include "core/db/Db.h"

#include <QSqlDriver>
#include <libpq-fe.h>

bool IsSingleStatement(const Db &db, const QString &sql, QString *reason)
{
    if (!db.isPostgres()) return true;
    const QVariant h = db.handle().driver()->handle();
    // Qt names the handle's type by libpq's struct (pg_conn*).
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0)) return false;
    PGconn *conn = *static_cast<PGconn *const *>(h.constData());
    if (!conn) return false;
    // The extended protocol takes one statement only; the unnamed statement
    // is replaced by the next one and never run here.
    PGresult *res = PQprepare(conn, "", sql.toUtf8().constData(), 0, nullptr);
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    if (!ok && reason) *reason = QString::fromUtf8(PQresultErrorMessage(res));
    PQclear(res);
    return ok;
}
