// The PostgreSQL connection the server drops or a statement it cancels:
// Qt's driver closes a connection whose server went away, and every later
// statement would fail with it until the account set is opened again.
#include "core/db/ConnectionNotice.h"
#include "core/db/Db.h"
#include "core/db/PgHandle.h"
#include "core/db/WriteFailure.h"
#include "core/db/StatementWatch.h"

#include <QRegularExpression>
#include <QSqlDriver>

#include <libpq-fe.h>

namespace {
// The SQLSTATE of a statement the server cancelled (its time-out).
const QString kQueryCanceled = QStringLiteral("57014");

// The server ended the session (shut down, restarted, or the backend was
// terminated): the connection is gone even when the driver has not noticed.
bool endedByServer(const QString &sqlState)
{
    return sqlState == QLatin1String("57P01") || sqlState == QLatin1String("57P02")
        || sqlState == QLatin1String("57P03") || sqlState.startsWith(QLatin1String("08"));
}

// Qt's driver closes a connection it finds broken only at the next
// statement; libpq knows at once.
bool broken(const QSqlDatabase &db)
{
    if (!db.isOpen()) return true;
    if (db.driverName() != QLatin1String("QPSQL")) return false;
    const PGconn *conn = PgConnectionOf(db);
    return !conn || PQstatus(conn) == CONNECTION_BAD;
}

QString lostText(const QString &reason)
{
    return QStringLiteral("与数据库服务器的连接已经中断，本次操作没有完成，请重新操作。（") + reason + QStringLiteral("）");
}

// A statement that may run again on the new connection: it changes nothing,
// or it starts a transaction that had not begun. Any other may have been
// done by the server before the connection broke.
bool rerunnable(const QString &sql)
{
    static const QRegularExpression first(QStringLiteral("^\\s*([A-Za-z]+)"));
    const QString word = first.match(sql).captured(1).toLower();
    return word == QLatin1String("select") || word == QLatin1String("start") || word == QLatin1String("begin")
        || word == QLatin1String("show") || word == QLatin1String("values");
}
} // namespace

QSqlQuery Db::exec(const QString &sql, const QVariantList &params) const
{
    if (m_lost && !m_inTransaction) reopenLost();
    try {
        return run(sql, params);
    } catch (const DbError &) {
        // Inside a transaction the loss is the transaction's failure: the
        // server has rolled it back, and the caller reports it.
        if (!m_lost || m_inTransaction) throw;
        reopenLost();
        if (!rerunnable(sql)) throw;
        return run(sql, params);
    }
}

DbError Db::failure(const QSqlError &error, const QString &sql, const QVariantList &params) const
{
    const QString text = engineText(error);
    if (m_engine != DbEngine::PostgreSQL) return DbError(EngineFailureText(m_engine, error.nativeErrorCode(), text, sql, params));
    const QString timedOut = QStringLiteral("数据库服务器在%1秒内没有完成本次操作，已经取消。")
                                 .arg(QString::number(m_statementTimeoutMs / 1000.0));
    // The program gave up waiting for a server that did not answer: the
    // connection is gone, and the time-out is the reason.
    if (m_openId != 0 && m_watch && m_watch->cut()) {
        m_lost = true;
        return DbError(lostText(timedOut));
    }
    if (m_openId != 0 && (endedByServer(error.nativeErrorCode()) || broken(handle()))) {
        m_lost = true;
        return DbError(lostText(text));
    }
    if (error.nativeErrorCode() == kQueryCanceled && m_statementTimeoutMs > 0)
        return DbError(timedOut + QStringLiteral("（") + text + QStringLiteral("）"));
    return DbError(EngineFailureText(m_engine, error.nativeErrorCode(), text, sql, params));
}

Db::WatchScope::WatchScope(const Db &db) : m_db(db)
{
    if (db.m_watch || db.m_engine != DbEngine::PostgreSQL || db.m_statementTimeoutMs <= 0 || db.m_openId == 0) return;
    PGconn *conn = PgConnectionOf(db.handle());
    if (!conn || PQstatus(conn) != CONNECTION_OK) return;
    if (!db.m_cancelKey || db.m_cancelKey->connection() != conn || db.m_cancelKey->backendPid() != PQbackendPID(conn))
        db.m_cancelKey = std::make_shared<const PgCancelKey>(conn);
    m_watch = std::make_unique<StatementWatch>(db.m_cancelKey, db.m_statementTimeoutMs);
    db.m_watch = m_watch.get();
}

Db::WatchScope::~WatchScope()
{
    if (m_watch) m_db.m_watch = nullptr;
}

void Db::checkFetched(const QSqlQuery &query) const
{
    if (query.lastError().isValid()) throw failure(query.lastError());
    throwIfCut();
}

// The driver may take the cut connection for the end of a result that has
// no rows: what was read is not the whole answer.
void Db::throwIfCut() const
{
    if (m_watch && m_watch->cut()) throw failure(QSqlError());
}

void Db::applySessionSettings() const
{
    run(QStringLiteral("set client_encoding to 'UTF8'"), {});
    if (m_statementTimeoutMs > 0)
        run(QStringLiteral("select set_config('statement_timeout', ?, false)"), {QString::number(m_statementTimeoutMs)});
}

void Db::setStatementTimeout(int milliseconds)
{
    m_statementTimeoutMs = std::max(0, milliseconds);
    if (m_engine == DbEngine::PostgreSQL && isOpen())
        exec(QStringLiteral("select set_config('statement_timeout', ?, false)"), {QString::number(m_statementTimeoutMs)});
}

// Once per statement: a server still away fails this statement, and the
// next one tries again.
void Db::reopenLost() const
{
    forgetPrepared(); // they belonged to the old connection
    m_cancelKey.reset();
    QSqlDatabase db = handle();
    db.close();
    if (!db.open())
        throw DbError(QStringLiteral("与数据库服务器的连接已经中断，重新连接没有成功。（") + engineText(db.lastError())
                      + QStringLiteral("）"));
    m_lost = false;
    applySessionSettings();
    PostConnectionNotice(ReconnectedNoticeText());
}
