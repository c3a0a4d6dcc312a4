/*
 * Reads query results straight from the engine's C handle and hands each row to a callback through
 * DirectRow. DirectRowReader::run wraps every statement: it traces it, opens a watch scope for the
 * PostgreSQL time-out, checks the connection and converts the values through Db::toDb. After
 * reading, it checks whether the watch cut the connection. SQLite steps a prepared statement row
 * by row. PostgreSQL takes the whole result from PQexecParams, with ? rewritten to $n, and
 * FetchedRows walks it. Numeric text becomes scaled integer units through UnitsOfText, with
 * Decimal as the fallback.
 */
#include "core/db/DirectRows.h"

#include "core/db/BulkLoad.h"
#include "core/db/Db.h"
#include "core/db/PgHandle.h"
#include "core/db/SqliteBind.h"
#include "core/db/SqliteHandle.h"
#include "core/db/StatementTrace.h"
#include "core/numbers/Decimal.h"

#include <QSqlError>

#include <limits>
#include <vector>

namespace {
// The units of a text the fast way cannot read (an exponent, more digits
// than fit): through the exact decimal.
qint64 unitsThroughDecimal(const QString &text, int scale)
{
    bool ok = false;
    const Decimal d = Decimal::fromString(text, &ok);
    if (!ok) throw DbError(QStringLiteral("不是数字：") + text);
    // Rounds to the scale first. A mantissa outside qint64 is refused rather than wrapped by the
    // cast.
    const Decimal::Mantissa m = d.round(scale).mantissa();
    if (m > std::numeric_limits<qint64>::max() || m < std::numeric_limits<qint64>::min())
        throw DbError(QStringLiteral("数字过大：") + text);
    return qint64(m);
}

class SqliteRow : public DirectRow {
public:
    explicit SqliteRow(sqlite3_stmt *statement) : m_statement(statement) {}
    // Reads whatever row the statement currently stands on, so it is valid only between two steps.
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    qint64 integer(int column) const override { return sqlite3_column_int64(m_statement, column); }
    // Scale is ignored on SQLite: the values are read as whole units.
    qint64 exactSum(int column, int /*scale*/) const override
    {
        // Db::exactSum hands the whole units back as an integer.
        switch (sqlite3_column_type(m_statement, column)) {
        // A null adds nothing to a sum, so it reads as 0.
        case SQLITE_NULL: return 0;
        case SQLITE_INTEGER: return sqlite3_column_int64(m_statement, column);
        default: {
            // Reals and texts go through their text form. "12.6" at scale 0 rounds to 13.
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
            const int length = sqlite3_column_bytes(m_statement, column);
            // Whole units already: scale 0.
            qint64 units = 0;
            if (UnitsOfText(text, length, 0, units)) return units;
            return unitsThroughDecimal(QString::fromUtf8(text, length), 0);
        }
        }
    }
    QString text(int column) const override
    {
        // The file holds UTF-8: read as it lies rather than have the engine
        // convert a copy first.
        const unsigned char *text = sqlite3_column_text(m_statement, column);
        // A NULL column has no text pointer and gives an empty QString.
        if (!text) return {};
        return QString::fromUtf8(reinterpret_cast<const char *>(text), sqlite3_column_bytes(m_statement, column));
    }
    // The view points into the engine's buffer. It lasts only until the statement steps again or
    // is finalized.
    QByteArrayView utf8(int column) const override
    {
        const unsigned char *text = sqlite3_column_text(m_statement, column);
        if (!text) return {};
        return QByteArrayView(reinterpret_cast<const char *>(text), sqlite3_column_bytes(m_statement, column));
    }

private:
    sqlite3_stmt *m_statement;
};

// One object serves every row; at() moves it, so a callback must not keep it for later rows.
class PgRow : public DirectRow {
public:
    explicit PgRow(const PGresult *result) : m_result(result) {}
    void at(int row) { m_row = row; }
    bool isNull(int column) const override { return PQgetisnull(m_result, m_row, column); }
    // Results arrive as text, so integers are parsed by exactSum at scale 0. For example, "12.5"
    // reads as 13.
    qint64 integer(int column) const override { return isNull(column) ? 0 : exactSum(column, 0); }
    qint64 exactSum(int column, int scale) const override
    {
        if (isNull(column)) return 0;
        const char *text = PQgetvalue(m_result, m_row, column);
        const int length = PQgetlength(m_result, m_row, column);
        qint64 units = 0;
        // At scale 2, "3.14159" gives 314, because the first dropped digit is 1. "-2.5" at scale 0
        // gives -3, rounding half away from zero.
        if (UnitsOfText(text, length, scale, units)) return units;
        return unitsThroughDecimal(QString::fromUtf8(text, length), scale);
    }
    QString text(int column) const override
    {
        if (isNull(column)) return {};
        return QString::fromUtf8(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
    }
    QByteArrayView utf8(int column) const override
    {
        if (isNull(column)) return {};
        // The view stays valid as long as the PGresult lives.
        return QByteArrayView(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
    }

private:
    const PGresult *m_result;
    int m_row = 0;
};
} // namespace

// Reaches the connection's failure and watch, which the database layer
// keeps to itself.
class DirectRowReader {
public:
    // The engine is chosen inside the action, so the watch, the value conversion and the cut check
    // wrap both ways.
    static void read(const Db &db, const QString &sql, const QVariantList &params,
                     const std::function<void(const DirectRow &)> &each)
    {
        run(db, sql, params, [&](const QVariantList &values) {
            if (db.isPostgres()) readPostgres(db, sql, params, values, each);
            else readSqlite(db, sql, params, values, each);
        });
    }

    // Only PostgreSQL can hold a finished result. The shared pointer frees it with PQclear when
    // the last FetchedRows copy goes.
    static FetchedRows fetch(const Db &db, const QString &sql, const QVariantList &params)
    {
        if (!db.isPostgres()) throw DbError(QStringLiteral("只有 PostgreSQL 的查询结果可以先取回再读"));
        FetchedRows rows;
        run(db, sql, params,
            [&](const QVariantList &values) { rows.m_result = execPostgres(db, sql, params, values); });
        return rows;
    }

private:
    static void readSqlite(const Db &db, const QString &sql, const QVariantList &params, const QVariantList &values,
                           const std::function<void(const DirectRow &)> &each)
    {
        sqlite3 *handle = SqliteConnectionOf(db.handle());
        if (!handle) throw db.failure(QSqlError(QString(), QStringLiteral("数据库没有连接")));
        sqlite3_stmt *statement = nullptr;
        // Builds the error from the connection's current message and extended code. It finalizes
        // the statement first, which is a no-op while it is still null, so every throw releases
        // it.
        const auto fail = [&] {
            const QSqlError error(QString(), QString::fromUtf8(sqlite3_errmsg(handle)), QSqlError::StatementError,
                                  QString::number(sqlite3_extended_errcode(handle)));
            sqlite3_finalize(statement);
            return db.failure(error, sql, params);
        };
        // prepare16 takes a byte length: 10 characters pass as 20 bytes.
        if (sqlite3_prepare16_v2(handle, sql.utf16(), int(sql.size() * sizeof(QChar)), &statement, nullptr) != SQLITE_OK)
            throw fail();
        // SQLite numbers its parameters from 1.
        for (qsizetype i = 0; i < values.size(); ++i)
            if (SqliteBindValue(statement, int(i + 1), values[i]) != SQLITE_OK) throw fail();
        const SqliteRow row(statement);
        int step;
        // An exception from the callback still finalizes the statement before it goes on.
        try {
            while ((step = sqlite3_step(statement)) == SQLITE_ROW) each(row);
        } catch (...) {
            sqlite3_finalize(statement);
            throw;
        }
        // The loop ends on any step result that is not a row; anything but SQLITE_DONE is a
        // failure.
        if (step != SQLITE_DONE) throw fail();
        sqlite3_finalize(statement);
    }

    static void readPostgres(const Db &db, const QString &sql, const QVariantList &params, const QVariantList &values,
                             const std::function<void(const DirectRow &)> &each)
    {
        // The whole result is fetched before the first callback runs.
        FetchedRows rows;
        rows.m_result = execPostgres(db, sql, params, values);
        rows.forEach(each);
    }

    // The statement watched, its values as the engine takes them.
    template <class Action> static void run(const Db &db, const QString &sql, const QVariantList &params, Action action)
    {
        TraceStatement(sql);
        // The scope is made before the open check and ends at return, clearing the Db's watch.
        // Only a PostgreSQL connection with a time-out gets one.
        const Db::WatchScope watch(db);
        if (!db.isOpen()) throw db.failure(QSqlError(QString(), QStringLiteral("数据库没有连接")));
        QVariantList values;
        values.reserve(params.size());
        // Converted values go to the engine, while the original params are kept for error texts.
        for (const QVariant &v : params) values << db.toDb(v);
        action(values);
        // A cut connection can look like a result that simply ended, so the cut is checked after
        // reading.
        db.throwIfCut();
    }

    static std::shared_ptr<pg_result> execPostgres(const Db &db, const QString &sql, const QVariantList &params,
                                                   const QVariantList &values)
    {
        PGconn *conn = PgConnectionOf(db.handle());
        if (!conn) throw db.failure(QSqlError(QString(), QStringLiteral("数据库没有连接")));
        std::vector<QByteArray> texts;
        std::vector<const char *> pointers;
        texts.reserve(size_t(values.size()));
        for (const QVariant &v : values) {
            // A null value keeps an empty slot in texts and a null pointer, which libpq sends as
            // SQL NULL.
            if (BoundAsNull(v)) {
                texts.emplace_back();
                pointers.push_back(nullptr);
                continue;
            }
            if (v.typeId() == QMetaType::Bool) texts.push_back(v.toBool() ? "true" : "false");
            else texts.push_back(v.toString().toUtf8());
            pointers.push_back(texts.back().constData());
        }
        // libpq takes numbered placeholders, not ?.
        const QByteArray text = NumberedPlaceholders(sql).toUtf8();
        // With no type array the server infers each parameter's type. Values are sent as text, and
        // format 0 asks for text results.
        std::shared_ptr<pg_result> result(PQexecParams(conn, text.constData(), int(pointers.size()), nullptr,
                                                       pointers.data(), nullptr, nullptr, 0),
                                          PQclear);
        // Only a result that carries rows passes. A statement that returns no row set
        // (PGRES_COMMAND_OK) also goes to failure.
        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
            // A null result has no SQLSTATE, and its message comes from the connection. The
            // SQLSTATE lets Db::failure tell a cancel from a lost connection.
            const char *state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
            const QSqlError error(
                QString(),
                QString::fromUtf8(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn)).trimmed(),
                QSqlError::StatementError, QString::fromLatin1(state ? state : ""));
            throw db.failure(error, sql, params);
        }
        return result;
    }
};

void ReadDirectRows(const Db &db, const QString &sql, const QVariantList &params,
                    const std::function<void(const DirectRow &)> &each)
{
    DirectRowReader::read(db, sql, params, each);
}

void FetchedRows::forEach(const std::function<void(const DirectRow &)> &each) const
{
    // A default FetchedRows holds no result and calls nothing.
    if (!m_result) return;
    PgRow row(m_result.get());
    const int rows = PQntuples(m_result.get());
    for (int i = 0; i < rows; ++i) {
        row.at(i);
        each(row);
    }
}

FetchedRows FetchDirectRows(const Db &db, const QString &sql, const QVariantList &params)
{
    return DirectRowReader::fetch(db, sql, params);
}

// Quoted text is copied as it stands: "select ? where a='?' and b=?" becomes "select $1 where
// a='?' and b=$2".
QString NumberedPlaceholders(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    int n = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            out += u'$' + QString::number(++n);
            continue;
        }
        out += c;
    }
    return out;
}

bool UnitsOfText(const char *text, int length, int scale, qint64 &units)
{
    // Returns false for any text it cannot read exactly, so the caller falls back to Decimal.
    int i = 0;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // An empty text or a lone sign is not a number.
    if (i >= length) return false;
    // Ten below max/10 leaves headroom, so value*10 plus a digit cannot overflow.
    constexpr qint64 kLimit = std::numeric_limits<qint64>::max() / 10 - 10;
    qint64 value = 0;
    // decimals is -1 until a point is seen. It then counts the kept fraction digits and jumps to
    // scale+1 once digits start being dropped.
    int digits = 0, decimals = -1;
    bool roundUp = false;
    for (; i < length; ++i) {
        const char c = text[i];
        if (c == '.') {
            if (decimals >= 0) return false;
            decimals = 0;
            continue;
        }
        // An exponent or any other character, as in "1e5", is left to Decimal.
        if (c < '0' || c > '9') return false;
        ++digits;
        if (decimals >= 0 && decimals == scale) {
            // The first digit beyond the scale decides the rounding; the rest
            // cannot change it (half away from zero).
            if (!roundUp && decimals == scale) roundUp = c >= '5';
            decimals = scale + 1;
            continue;
        }
        if (decimals > scale) continue;
        if (value > kLimit) return false;
        value = value * 10 + (c - '0');
        if (decimals >= 0) ++decimals;
    }
    // "." or "-" alone carries no digit.
    if (digits == 0) return false;
    // Pads missing fraction digits: "7.5" at scale 2 holds 75 with one decimal, and one multiply
    // gives 750.
    for (int d = decimals < 0 ? 0 : std::min(decimals, scale); d < scale; ++d) {
        if (value > kLimit) return false;
        value *= 10;
    }
    if (roundUp) ++value;
    units = negative ? -value : value;
    return true;
}
