#include "core/db/SingleStatement.h"

#include "core/db/Db.h"
#include "core/db/PgHandle.h"

#include <QSqlDriver>
#include <libpq-fe.h>

bool IsSingleStatement(const Db &db, const QString &sql, QString *reason)
{
    if (!db.isPostgres()) return true;
    PGconn *conn = PgConnectionOf(db.handle());
    if (!conn) return false;
    // The extended protocol takes one statement only; the unnamed statement
    // is replaced by the next one and never run here.
    PGresult *res = PQprepare(conn, "", sql.toUtf8().constData(), 0, nullptr);
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    if (!ok && reason) *reason = QString::fromUtf8(PQresultErrorMessage(res));
    PQclear(res);
    return ok;
}
