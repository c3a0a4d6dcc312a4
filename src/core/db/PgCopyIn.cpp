#include "core/db/PgCopyIn.h"

#include "core/db/PgHandle.h"
#include "core/db/WriteFailure.h"

#include <QLocale>
#include <libpq-fe.h>

namespace {
// What a send collects before handing it to libpq.
constexpr qsizetype kSendBytes = 256 * 1024;

void appendEscaped(QByteArray &line, const QByteArray &utf8)
{
    for (const char c : utf8) {
        switch (c) {
        case '\\': line += "\\\\"; break;
        case '\t': line += "\\t"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        default: line += c;
        }
    }
}

// The server's refusal in the user's words; the copy's statement names the
// table of a taken key.
QString resultError(const PGresult *res, PGconn *conn, const QString &sql)
{
    QString text = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(conn)).trimmed();
    if (text.isEmpty()) text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    const char *state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    return EngineFailureText(DbEngine::PostgreSQL, QString::fromLatin1(state ? state : ""), text, sql);
}
} // namespace

void AppendPgCopyField(QByteArray &line, const QVariant &value)
{
    if (BoundAsNull(value)) {
        line += "\\N";
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        // bytea's hex form, its backslash escaped for COPY.
        line += "\\\\x";
        line += value.toByteArray().toHex();
        return;
    case QMetaType::Bool: line += value.toBool() ? "true" : "false"; return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong: line += QByteArray::number(value.toLongLong()); return;
    case QMetaType::ULongLong: line += QByteArray::number(value.toULongLong()); return;
    case QMetaType::Double:
        line += QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        return;
    default: appendEscaped(line, value.toString().toUtf8());
    }
}

PgCopyIn::PgCopyIn(const Db &db, const QString &table, const QStringList &columns)
    : m_conn(db.isOpen() ? PgConnectionOf(db.handle()) : nullptr)
{
    if (!m_conn) throw DbError(QStringLiteral("没有打开的PostgreSQL数据库连接"));
    m_sql = QStringLiteral("copy %1(%2) from stdin").arg(table, columns.join(QLatin1Char(',')));
    PGresult *res = PQexec(m_conn, m_sql.toUtf8().constData());
    const bool started = PQresultStatus(res) == PGRES_COPY_IN;
    const QString error = started ? QString() : resultError(res, m_conn, m_sql);
    PQclear(res);
    if (!started) throw DbError(error);
    m_open = true;
    m_buffer.reserve(kSendBytes + 64 * 1024);
}

PgCopyIn::~PgCopyIn()
{
    if (!m_open) return;
    // The server answers the end with an error, which aborts the caller's
    // transaction; the results are read so the connection takes statements again.
    PQputCopyEnd(m_conn, "abandoned");
    while (PGresult *res = PQgetResult(m_conn)) PQclear(res);
}

void PgCopyIn::add(const QVariantList &dbValues)
{
    for (qsizetype i = 0; i < dbValues.size(); ++i) {
        if (i) m_buffer += '\t';
        AppendPgCopyField(m_buffer, dbValues[i]);
    }
    m_buffer += '\n';
    if (m_buffer.size() >= kSendBytes) send();
}

void PgCopyIn::send()
{
    if (m_buffer.isEmpty()) return;
    // Fails once the server has refused a row (the COPY has ended).
    if (PQputCopyData(m_conn, m_buffer.constData(), int(m_buffer.size())) != 1) fail();
    m_buffer.clear();
}

void PgCopyIn::finish()
{
    send();
    if (PQputCopyEnd(m_conn, nullptr) != 1) fail();
    m_open = false;
    QString error;
    while (PGresult *res = PQgetResult(m_conn)) {
        if (PQresultStatus(res) != PGRES_COMMAND_OK && error.isEmpty()) error = resultError(res, m_conn, m_sql);
        PQclear(res);
    }
    if (!error.isEmpty()) throw DbError(error);
}

void PgCopyIn::fail()
{
    // libpq's own complaint (a lost connection), kept before the end below
    // replaces it; the server's refusal of a row comes as a result.
    const QString sendError = resultError(nullptr, m_conn, m_sql);
    if (m_open) PQputCopyEnd(m_conn, "abandoned");
    m_open = false;
    QString error;
    while (PGresult *res = PQgetResult(m_conn)) {
        if (PQresultStatus(res) != PGRES_COMMAND_OK && error.isEmpty()) error = resultError(res, m_conn, m_sql);
        PQclear(res);
    }
    throw DbError(error.isEmpty() ? sendError : error);
}
