/*
 * Loads rows into one table through an engine chosen when the load is made: PgCopyIn on
 * PostgreSQL, else an insert prepared on SQLite's native handle. add converts each value with
 * Db::toDb into a reused buffer, hands the row to the engine and counts it. finish lets the engine
 * complete, and BoundAsNull tells which values go as NULL.
 */
#include "core/db/BulkLoad.h"

#include "core/db/PgCopyIn.h"
#include "core/db/SqliteBind.h"
#include "core/db/SqliteHandle.h"
#include "core/db/WriteFailure.h"

#include <QDateTime>

namespace {
// One insert of a row prepared on SQLite's handle and run for every row.
class SqliteInsert : public BulkLoad::Engine {
public:
    SqliteInsert(const Db &db, const QString &table, const QStringList &columns) : m_db(SqliteConnectionOf(db.handle()))
    {
        // Without a native handle nothing can be prepared, so the load fails before any row.
        if (!m_db) throw DbError(QStringLiteral("数据库没有连接"));
        m_sql = QStringLiteral("insert into %1(%2) values(%3)")
                                .arg(table, columns.join(QLatin1Char(',')),
                                     QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        const QByteArray utf8 = m_sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &m_statement, nullptr) != SQLITE_OK) {
            const QString error = engineError();
            // The message is read before finalizing so that finalize cannot replace it; finalizing
            // the null statement a failed prepare leaves does nothing.
            sqlite3_finalize(m_statement);
            throw DbError(error);
        }
        m_columns = int(columns.size());
    }
    ~SqliteInsert() override { sqlite3_finalize(m_statement); }

    void add(const QVariantList &values) override
    {
        // A row of the wrong width is refused before any value is bound.
        if (values.size() != m_columns) throw DbError(QStringLiteral("Parameter count mismatch"));
        for (int i = 0; i < m_columns; ++i)
            if (SqliteBindValue(m_statement, i + 1, values[i]) != SQLITE_OK) throw DbError(engineError());
        // Texts and bytes are bound without a copy, for this one step: every
        // value is bound anew before the next.
        const int step = sqlite3_step(m_statement);
        if (step != SQLITE_DONE) {
            const QString error = EngineFailureText(DbEngine::SQLite, QString::number(sqlite3_extended_errcode(m_db)),
                                                    engineError(), m_sql, values);
            // The error text is built first, while the handle still holds this step's error; the
            // reset then lets the next add bind and step again.
            sqlite3_reset(m_statement);
            throw DbError(error);
        }
        sqlite3_reset(m_statement);
    }
    void finish() override {}

private:
    QString engineError() const { return QString::fromUtf8(sqlite3_errmsg(m_db)).trimmed(); }

    sqlite3 *m_db = nullptr;
    QString m_sql;
    sqlite3_stmt *m_statement = nullptr;
    int m_columns = 0;
};
} // namespace

bool BoundAsNull(const QVariant &value)
{
    if (value.isNull()) return true;
    switch (value.typeId()) {
    // A null QString counts as NULL but an empty one does not: QString() goes as NULL, QString("")
    // as an empty text.
    case QMetaType::QString: return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(value.constData())->isNull();
    case QMetaType::QDateTime: return !static_cast<const QDateTime *>(value.constData())->isValid();
    case QMetaType::QDate: return static_cast<const QDate *>(value.constData())->isNull();
    case QMetaType::QTime: return !static_cast<const QTime *>(value.constData())->isValid();
    default: return false;
    }
}

BulkLoad::BulkLoad(const Db &db, const QString &table, const QStringList &columns) : m_db(db)
{
    // The engine stays fixed for the load's life; either constructor may throw DbError, and then
    // no BulkLoad exists.
    if (db.isPostgres()) m_engine = std::make_unique<PgCopyIn>(db, table, columns);
    else m_engine = std::make_unique<SqliteInsert>(db, table, columns);
}

BulkLoad::~BulkLoad() = default;

void BulkLoad::add(const QVariantList &row)
{
    // m_values keeps its storage from row to row; sizing it to each row lets the engine's own
    // count check see a row of the wrong width.
    m_values.resize(row.size());
    for (qsizetype i = 0; i < row.size(); ++i) m_values[i] = m_db.toDb(row[i]);
    m_engine->add(m_values);
    ++m_added;
}

void BulkLoad::finish() { m_engine->finish(); }
