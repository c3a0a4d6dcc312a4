#include "core/db/Db.h"

#include "core/db/PgSslMode.h"
#include "core/db/SqliteFileInPlace.h"
#include "core/db/StatementTrace.h"
#include "core/db/SqliteHandle.h"
#include "core/db/SqliteLogOwner.h"

#include "core/files/LiveDatabaseFiles.h"
#include "core/files/PrivateFiles.h"
#include "core/numbers/Decimal.h"

#include <atomic>
#include <iterator>
#include <limits>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace {
// Throws unless the file begins as every SQLite database does.
void requireSqliteHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("无法读取数据库文件：") + path + QStringLiteral("（") + f.errorString() + QStringLiteral("）"));
    if (f.read(16) != QByteArray("SQLite format 3\0", 16)) throw DbError(QStringLiteral("不是SQLite数据库文件：") + path);
}

QString errorText(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.driverText().trimmed();
    if (t.isEmpty()) t = e.text().trimmed();
    return t;
}

// A program runs a few dozen row-changing statements; statements built for
// one occasion must not pile up prepared on the server.
constexpr qsizetype kMaxPreparedStatements = 64;

// A second handle on a kept statement, for the caller to read its outcome.
// Qt marks the copy as deprecated because both handles drive one statement,
// which is what is wanted here.
QSqlQuery sharedHandle(const QSqlQuery &q)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return QSqlQuery(q);
    QT_WARNING_POP
}
} // namespace

QVariant DbRow::value(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0) return m_values[i];
    return {};
}

bool DbRow::contains(const QString &name) const
{
    for (const QString &n : m_names)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool DbError::retryable() const
{
    const QString t = m_text.toLower();
    return t.contains(QLatin1String("could not serialize")) || t.contains(QLatin1String("deadlock"))
        || t.contains(QLatin1String("database is locked")) || t.contains(QLatin1String("busy"));
}

QString DateTimeText(const QDateTime &dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QDateTime ParseDbDateTime(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    for (const char *fmt : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                            "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(fmt));
        if (dt.isValid()) return dt;
    }
    return {};
}

// PostgreSQL takes the exact text into numeric columns. SQLite keeps REAL
// (15 significant digits) or INTEGER in numeric columns; a bound double
// also compares as a number in expressions, where text would not. Wider
// values go as text and SQLite keeps what it can.
QVariant Db::decimalToDb(const Decimal &d) const
{
    const Decimal n = d.normalized();
    if (m_engine == DbEngine::PostgreSQL) return n.toString();
    if (n.scale() == 0 && n.mantissa() >= std::numeric_limits<qint64>::min()
        && n.mantissa() <= std::numeric_limits<qint64>::max())
        return qint64(n.mantissa());
    // Up to 15 significant digits: the mantissa and the power of ten are
    // exact doubles, and their quotient is rounded once, exactly as reading
    // the decimal text would round it, without making the text.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr Decimal::Mantissa kFifteenDigits = 1'000'000'000'000'000;
    if (n.scale() < int(std::size(kPowers)) && n.mantissa() < kFifteenDigits && n.mantissa() > -kFifteenDigits)
        return double(qint64(n.mantissa())) / kPowers[n.scale()];
    const QString text = n.toString();
    int significant = 0;
    bool leading = true;
    for (QChar c : text) {
        if (!c.isDigit()) continue;
        if (leading && c == u'0') continue;
        leading = false;
        ++significant;
    }
    if (significant <= 15) return text.toDouble();
    return text;
}

Db::Db(const QString &connectionName) : m_name(connectionName) {}

Db::~Db() { close(); }

QSqlDatabase Db::handle() const { return QSqlDatabase::database(m_name, false); }

// A PostgreSQL connection the server dropped still counts as open: its next
// statement opens it again (DbConnectionLoss.cpp).
bool Db::isOpen() const
{
    if (!QSqlDatabase::contains(m_name)) return false;
    return handle().isOpen() || (m_engine == DbEngine::PostgreSQL && m_openId != 0);
}

void Db::close()
{
    forgetPrepared(); // statements go before their connection
    m_cancelKey.reset();
    m_openId = 0;
    if (!QSqlDatabase::contains(m_name)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    ReleaseLiveDatabaseFile(m_name);
    m_file = {};
    m_inTransaction = false;
    m_lost = false;
}

void Db::openSqlite(const QString &path, bool createIfMissing)
{
    openSqliteFile(path, createIfMissing ? SqliteMode::Create : SqliteMode::ReadWrite);
}

void Db::openSqliteReadOnly(const QString &path) { openSqliteFile(path, SqliteMode::ReadOnly); }

void Db::openSqliteSameFile(const QString &path, const FileIdentity &file)
{
    openSqliteFile(path, SqliteMode::ReadWrite, file);
}

// SQLite makes a new database of any file it opens that is empty, and of a
// missing one it creates; both are checked here first, so that a wrong
// path never leaves a new file behind and a damaged one stays as it is.
void Db::openSqliteFile(const QString &path, SqliteMode mode, const std::optional<FileIdentity> &sameFile)
{
    close();
    const bool writable = mode != SqliteMode::ReadOnly;
    const QFileInfo info(path);
    bool created = false;
    if (!info.exists()) {
        if (sameFile) throw DbError(SqliteFileMovedText(path));
        if (mode != SqliteMode::Create) throw DbError(QStringLiteral("数据库文件不存在：") + path);
        // A log left at the path belongs to no file made now.
        if (const QString foreign = ForeignSqliteLogText(path, std::nullopt); !foreign.isEmpty()) throw DbError(foreign);
        QString error;
        if (!CreatePrivateFile(path, &error))
            throw DbError(QStringLiteral("无法创建数据库文件：") + path + QStringLiteral("（") + error + QStringLiteral("）"));
        created = true;
    } else if (!info.isFile()) {
        throw DbError(QStringLiteral("不是SQLite数据库文件：") + path);
    }
    // The file SQLite is to open, as it stands at the path now.
    const std::optional<FileIdentity> file = FileIdentityOf(path);
    if (!file || (sameFile && *file != *sameFile)) throw DbError(SqliteFileMovedText(path));
    if (writable)
        if (const QString foreign = ForeignSqliteLogText(path, file); !foreign.isEmpty()) throw DbError(foreign);
    const bool logHeldWork = writable && SqliteLogHasContent(path);
    // The header is read only while no connection of the process has the
    // file open (a file this process has open is a database already).
    bool firstInProcess = false;
    ClaimLiveDatabaseFile(m_name, path, [&] {
        firstInProcess = true;
        if (!created) requireSqliteHeader(path);
    });
    m_engine = DbEngine::SQLite;
    // A file made here for a database that then failed to open goes again.
    const auto fail = [&](const QString &text) {
        ReleaseLiveDatabaseFile(m_name);
        if (created)
            for (const char *suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
        throw DbError(text);
    };
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
        if (mode == SqliteMode::ReadOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        if (!db.open()) {
            const QString t = errorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            fail(t);
        }
    }
    opened();
    m_file = *file;
    // SQLite has the file open and has read nothing of it nor of its log:
    // the file it opened must be the one checked above, else another took
    // its place meanwhile and is left alone (not removed either).
    if (SqliteFileHasMoved(*this) || FileIdentityOf(path) != file) {
        close();
        throw DbError(SqliteFileMovedText(path));
    }
    const auto failOpen = [&](const DbError &e) {
        close();
        fail(e.text());
    };
    if (writable) {
        try {
            exec(QStringLiteral("pragma journal_mode=wal"));
            // A file made WAL just now has its log made at its next read.
            scalar(QStringLiteral("select count(*) from sqlite_master"));
        } catch (const DbError &e) {
            failOpen(e);
        }
        // A file put in its place between the checks and the log's naming
        // may share the log now: the log stays for it.
        NameSqliteLog(path, *file);
        if (!ForeignSqliteLogText(path, file).isEmpty() || SqliteFileHasMoved(*this)) {
            closeLeavingLog();
            throw DbError(SqliteFileMovedText(path));
        }
    }
    try {
        if (writable) exec(QStringLiteral("pragma synchronous=normal"));
        // A damaged file fails here, not at the first query.
        scalar(QStringLiteral("select count(*) from sqlite_master"));
        // A log that held work was applied just now: a file damaged by an
        // earlier program or a failing disk is told, not taken.
        if (logHeldWork && firstInProcess) {
            const QString check = scalar(QStringLiteral("pragma quick_check")).toString();
            if (check.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0)
                throw DbError(QStringLiteral("数据库文件[") + path + QStringLiteral("]已损坏：") + check);
        }
    } catch (const DbError &e) {
        failOpen(e);
    }
}

void Db::closeLeavingLog()
{
    if (sqlite3 *handle = SqliteConnectionOf(this->handle()))
        sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    close();
}

namespace {
// Whether the database's default collation orders text by its UTF-8 bytes:
// the C library's C locale ("C", "POSIX", and "C.UTF-8", which orders by
// code point, the same order), checked on a few codes whose order a
// language's collation changes ("0:" before "09", "_" before "Z"). A locale
// of ICU does not. Servers before 15 have no provider column.
bool pgCollatesByBytes(const Db &db)
{
    const auto r = db.firstRow(QStringLiteral(
        "select datcollate, to_jsonb(d)->>'datlocprovider' as provider, "
        "('09' < '0:' and 'Z' < '_' and '_' < 'a') as bytewise from pg_database d where datname = current_database()"));
    if (!r) return false;
    const QString provider = r->text(QStringLiteral("provider"));
    if (!provider.isEmpty() && provider != QLatin1String("c")) return false;
    static const QStringList bytewise = {QStringLiteral("C"), QStringLiteral("POSIX"), QStringLiteral("C.UTF-8"),
                                         QStringLiteral("C.utf8")};
    return bytewise.contains(r->text(QStringLiteral("datcollate")), Qt::CaseInsensitive)
           && r->value(QStringLiteral("bytewise")).toBool();
}
} // namespace

void Db::openPostgres(const PgParams &p)
{
    close();
    // The options go into libpq's connection text: only its own words for
    // the TLS mode pass.
    if (const QString refusal = PgSslModeRefusal(p.sslMode); !refusal.isEmpty()) throw DbError(refusal);
    m_engine = DbEngine::PostgreSQL;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    if (!p.host.isEmpty()) db.setHostName(p.host);
    if (p.port > 0) db.setPort(p.port);
    db.setDatabaseName(p.database);
    if (!p.user.isEmpty()) db.setUserName(p.user);
    if (!p.password.isEmpty()) db.setPassword(p.password);
    QString options = QStringLiteral("connect_timeout=%1").arg(p.connectTimeout > 0 ? p.connectTimeout : 15);
    if (!p.sslMode.isEmpty()) options += QStringLiteral(";sslmode=") + p.sslMode;
    db.setConnectOptions(options);
    if (!db.open()) {
        const QString t = errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(t);
    }
    opened();
    m_statementTimeoutMs = p.statementTimeoutMs;
    applySessionSettings();
    m_collatesByBytes = pgCollatesByBytes(*this);
}

void Db::opened()
{
    static std::atomic<quint64> openings{0};
    m_openId = ++openings;
}

QVariant Db::toDb(const QVariant &v) const
{
    if (v.metaType() == QMetaType::fromType<Decimal>()) return decimalToDb(v.value<Decimal>());
    // The wall-clock text on both engines. PostgreSQL's driver would send a
    // date-time as UTC with its offset, which the server turns back into its
    // session's time zone: a stored time would move by the difference
    // between the workstation's and the server's zones.
    // An empty date is a null, not an empty text.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().isValid() ? QVariant(DateTimeText(v.toDateTime())) : QVariant();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? QVariant(DateTimeText(v.toDate().startOfDay())) : QVariant();
    // A NUL (pasted along with text) is no character of it: SQLite's like
    // would end the pattern there, so that a search holding one matched
    // every row, and PostgreSQL refuses the whole value.
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString();
        if (text.contains(QChar(0))) return QString(text).remove(QChar(0));
    }
    return v;
}

namespace {
std::function<void(const QString &)> &statementTrace()
{
    static std::function<void(const QString &)> trace;
    return trace;
}
} // namespace

void SetStatementTrace(std::function<void(const QString &sql)> trace) { statementTrace() = std::move(trace); }

void TraceStatement(const QString &sql)
{
    if (statementTrace()) statementTrace()(sql);
}

QSqlQuery Db::run(const QString &sql, const QVariantList &params) const
{
    if (statementTrace()) statementTrace()(sql);
    const WatchScope watch(*this);
    // A kept statement means an open connection: close() drops them all.
    if (!params.isEmpty()) {
        PreparedStatement *statement = nullptr;
        if (m_lastPrepared && sql.constData() == m_lastPreparedSql.constData() && sql.size() == m_lastPreparedSql.size()) {
            statement = m_lastPrepared.get();
        } else if (const auto kept = m_prepared.constFind(sql); kept != m_prepared.constEnd()) {
            m_lastPrepared = *kept;
            m_lastPreparedSql = sql;
            statement = kept->get();
        }
        if (statement && statement->paramCount == params.size()) {
            QSqlQuery &q = statement->query;
            for (qsizetype i = 0; i < params.size(); ++i) q.bindValue(int(i), toDb(params[i]));
            // A failed run leaves the statement usable (both engines prepare
            // it anew by themselves when its tables have changed); dropping
            // it here would try to free it inside a failed transaction.
            if (!q.exec()) throw failure(q.lastError(), sql, params);
            throwIfCut();
            return sharedHandle(q);
        }
    }
    QSqlDatabase db = handle();
    if (!db.isOpen()) throw failure(QSqlError(QString(), QStringLiteral("数据库没有连接")));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Exact numerics come back as text, so decimals never pass through double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (params.isEmpty()) {
        if (!q.exec(sql)) throw failure(q.lastError(), sql);
        throwIfCut();
        return q;
    }
    if (!q.prepare(sql)) throw failure(q.lastError(), sql);
    for (const QVariant &v : params) q.addBindValue(toDb(v));
    if (!q.exec()) throw failure(q.lastError(), sql, params);
    throwIfCut();
    // Statements that return rows are not kept: a caller may still be
    // reading one when the same text runs again.
    if (q.isSelect()) return q;
    if (m_prepared.size() >= kMaxPreparedStatements) forgetPrepared();
    auto statement = std::make_shared<PreparedStatement>();
    statement->query = std::move(q);
    statement->paramCount = params.size();
    m_prepared.insert(sql, statement);
    m_lastPrepared = statement;
    m_lastPreparedSql = sql;
    return sharedHandle(statement->query);
}

void Db::forgetPrepared() const
{
    m_lastPrepared.reset();
    m_lastPreparedSql.clear();
    m_prepared.clear();
}

QVariant Db::scalar(const QString &sql, const QVariantList &params) const
{
    const WatchScope watch(*this);
    QSqlQuery q = exec(sql, params);
    if (q.next()) return q.value(0);
    checkFetched(q);
    return {};
}

QVector<DbRow> Db::rows(const QString &sql, const QVariantList &params) const
{
    const WatchScope watch(*this);
    QSqlQuery q = exec(sql, params);
    return rowsOf(q);
}

QVector<DbRow> Db::rowsOf(QSqlQuery &q) const
{
    const WatchScope watch(*this);
    QVector<DbRow> out;
    // The rows share one list of names, taken from the first row's record.
    QStringList names;
    while (q.next()) {
        if (out.isEmpty()) {
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i) names << rec.fieldName(i);
        }
        QVariantList values;
        values.reserve(names.size());
        for (int i = 0; i < names.size(); ++i) values.append(q.value(i));
        out.push_back(DbRow(names, std::move(values)));
    }
    checkFetched(q);
    return out;
}

std::optional<DbRow> Db::firstRow(const QString &sql, const QVariantList &params) const
{
    const WatchScope watch(*this);
    QSqlQuery q = exec(sql, params);
    if (!q.next()) {
        checkFetched(q);
        return std::nullopt;
    }
    const QSqlRecord rec = q.record();
    DbRow row;
    for (int i = 0; i < rec.count(); ++i) row.append(rec.fieldName(i), q.value(i));
    return row;
}

bool Db::tableExists(const QString &table) const
{
    if (m_engine == DbEngine::SQLite)
        return scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and lower(name)=lower(?)"),
                      {table}).toInt() > 0;
    return scalar(QStringLiteral("select count(*) from information_schema.tables where table_schema=current_schema() "
                                 "and lower(table_name)=lower(?)"),
                  {table}).toInt() > 0;
}

QStringList Db::columnNames(const QString &table) const
{
    const QString name = m_engine == DbEngine::PostgreSQL ? table.toLower() : table;
    QSqlRecord rec = handle().record(name);
    // The driver answers a dead connection with an empty record and no
    // error: a statement notices the loss (and opens the connection again),
    // so an empty answer stands only for a table that is not there.
    if (rec.isEmpty() && tableExists(table)) rec = handle().record(name);
    QStringList names;
    for (int i = 0; i < rec.count(); ++i) names << rec.fieldName(i);
    return names;
}

// A second begin would be an error on SQLite but only a warning on
// PostgreSQL, whose inner commit would then commit the outer work half done.
void Db::begin()
{
    if (m_inTransaction) throw DbError(QStringLiteral("事务已经开始，不能再开始新的事务"));
    if (m_engine == DbEngine::SQLite) exec(QStringLiteral("begin"));
    else exec(QStringLiteral("start transaction"));
    m_inTransaction = true;
}

void Db::beginWrite()
{
    if (m_inTransaction) throw DbError(QStringLiteral("事务已经开始，不能再开始新的事务"));
    RequireSqliteFileInPlace(*this);
    if (m_engine == DbEngine::SQLite) exec(QStringLiteral("begin immediate"));
    else exec(QStringLiteral("start transaction"));
    m_inTransaction = true;
}

void Db::commit()
{
    // Work done into a file that went from its path meanwhile is lost work.
    if (const QString moved = SqliteFileMovedText(*this); !moved.isEmpty()) {
        rollback();
        throw DbError(moved);
    }
    // PostgreSQL answers the commit of a transaction that an earlier error
    // aborted with a silent rollback. A statement first fails in that state,
    // so work that was lost is never reported as saved.
    if (m_engine == DbEngine::PostgreSQL) exec(QStringLiteral("select 1"));
    exec(QStringLiteral("commit"));
    m_inTransaction = false;
}

void Db::rollback() noexcept
{
    if (!m_inTransaction) return;
    m_inTransaction = false;
    // A server that dropped the connection has rolled the work back itself.
    if (m_lost) return;
    try {
        run(QStringLiteral("rollback"), {});
    } catch (...) {
    }
}

QString Db::nowExpr() const
{
    return m_engine == DbEngine::SQLite ? QStringLiteral("datetime('now','localtime')")
                                        : QStringLiteral("localtimestamp(0)");
}

QString Db::limitClause(int n) const { return QStringLiteral(" limit %1").arg(n); }

QString Db::ciEquals(const QString &column) const { return QStringLiteral("lower(%1) = lower(?)").arg(column); }

QString Db::sameValue(const QString &column) const
{
    return m_engine == DbEngine::SQLite ? QStringLiteral("%1 is ?").arg(column)
                                        : QStringLiteral("%1 is not distinct from ?").arg(column);
}

// SQLite's like ignores ASCII letter case and has no escape character
// unless one is named; PostgreSQL's takes a backslash as one by default, which
// "escape ''" switches off.
QString Db::ciLike(const QString &column) const
{
    return m_engine == DbEngine::SQLite ? QStringLiteral("%1 like ?").arg(column)
                                        : QStringLiteral("%1 ilike ? escape ''").arg(column);
}

QString Db::like(const QString &column) const
{
    return m_engine == DbEngine::SQLite ? QStringLiteral("%1 like ?").arg(column)
                                        : QStringLiteral("%1 like ? escape ''").arg(column);
}

QString Db::likeLiteral(const QString &column) const { return QStringLiteral("%1 like ? escape '\\'").arg(column); }

QString Db::ciLikeLiteral(const QString &column) const
{
    return m_engine == DbEngine::SQLite ? QStringLiteral("%1 like ? escape '\\'").arg(column)
                                        : QStringLiteral("%1 ilike ? escape '\\'").arg(column);
}

QString Db::ciLikeThroughIndex(const QString &table, const QString &alias, const QString &column) const
{
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    if (m_engine == DbEngine::PostgreSQL) return ciLike(prefix + column);
    return QStringLiteral("%1rowid in (select rowid from %2 where %3)").arg(prefix, table, ciLike(column));
}

QString Db::concat(const QStringList &parts) const { return parts.join(QStringLiteral(" || ")); }

QString Db::unindexedOrder(const QString &column) const
{
    // PostgreSQL's planner weighs both plans by its statistics.
    return m_engine == DbEngine::SQLite ? QLatin1Char('+') + column : column;
}

QString Db::existingTablesSql() const
{
    return m_engine == DbEngine::SQLite
               ? QStringLiteral("select lower(name) from sqlite_master where type='table'")
               : QStringLiteral("select lower(tablename) from pg_catalog.pg_tables where schemaname=current_schema()");
}

QString Db::forUpdate() const { return m_engine == DbEngine::PostgreSQL ? QStringLiteral(" for update") : QString(); }

QString Db::rowIdColumn() const { return m_engine == DbEngine::SQLite ? QStringLiteral("rowid") : QString(); }

QString Db::forShare() const { return m_engine == DbEngine::PostgreSQL ? QStringLiteral(" for share") : QString(); }

QString Db::byteOrder(const QString &column) const
{
    return m_engine == DbEngine::PostgreSQL && !m_collatesByBytes ? column + QStringLiteral(" collate \"C\"") : column;
}

QString Db::yearMonth(const QString &column) const
{
    // SQLite keeps dates as "yyyy-MM-dd HH:mm:ss" text.
    return m_engine == DbEngine::SQLite ? QStringLiteral("substr(%1,1,7)").arg(column)
                                        : QStringLiteral("to_char(%1,'YYYY-MM')").arg(column);
}

QString Db::exactSum(const QString &expr, int scale) const
{
    if (m_engine == DbEngine::PostgreSQL) return QStringLiteral("sum(%1)").arg(expr);
    return QStringLiteral("sum(cast(round((%1)*1%2) as integer))").arg(expr, QString(scale, u'0'));
}

QString Db::exactValue(const QString &expr, int scale) const
{
    if (m_engine == DbEngine::PostgreSQL) return expr;
    return QStringLiteral("cast(round((%1)*1%2) as integer)").arg(expr, QString(scale, u'0'));
}

Decimal Db::sumValue(const QVariant &value, int scale) const
{
    if (m_engine == DbEngine::PostgreSQL || value.isNull()) return Decimal::fromVariant(value, scale);
    // SQLite hands the whole units back as an integer; a report reads many.
    if (value.typeId() == QMetaType::LongLong) return Decimal::fromRaw(value.toLongLong(), scale);
    bool ok = false;
    const qlonglong units = value.toString().toLongLong(&ok);
    return ok ? Decimal::fromRaw(units, scale) : Decimal::fromVariant(value, scale);
}

QString Db::day(const QString &column) const
{
    // SQLite keeps dates as "yyyy-MM-dd HH:mm:ss" text.
    return m_engine == DbEngine::SQLite ? QStringLiteral("substr(%1,1,10)").arg(column)
                                        : QStringLiteral("to_char(%1,'YYYY-MM-DD')").arg(column);
}

QString Db::character(int code) const
{
    return (m_engine == DbEngine::SQLite ? QStringLiteral("char(%1)") : QStringLiteral("chr(%1)")).arg(code);
}

QString Db::atScale(const QString &expr, int scale) const
{
    return m_engine == DbEngine::SQLite ? QStringLiteral("round(%1,%2)").arg(expr).arg(scale) : expr;
}

QString Db::differs(const QString &left, const QString &right) const
{
    return (m_engine == DbEngine::SQLite ? QStringLiteral("%1 is not %2") : QStringLiteral("%1 is distinct from %2"))
        .arg(left, right);
}

QDateTime Db::serverNow() const { return ParseDbDateTime(scalar(QStringLiteral("select ") + nowExpr())); }

void Db::reclaimSpace() const
{
    if (m_engine == DbEngine::PostgreSQL) {
        exec(QStringLiteral("vacuum (full, analyze)"));
        return;
    }
    exec(QStringLiteral("vacuum"));
    exec(QStringLiteral("analyze"));
}

void Db::refreshStatistics(const QString &table) const
{
    if (m_engine == DbEngine::PostgreSQL) exec(QStringLiteral("analyze ") + table);
}

QString Db::engineText(const QSqlError &error) { return errorText(error); }

DbStatement::DbStatement(const Db &db, const QString &sql) : m_db(db), m_query(db.handle())
{
    if (!db.isOpen()) throw DbError(QStringLiteral("数据库没有连接"));
    m_query.setForwardOnly(true);
    m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!m_query.prepare(sql)) throw db.failure(m_query.lastError());
}

QSqlQuery &DbStatement::exec(const QVariantList &params)
{
    ++m_runs;
    const Db::WatchScope watch(m_db);
    for (int i = 0; i < params.size(); ++i) m_query.bindValue(i, m_db.toDb(params[i]));
    if (!m_query.exec()) throw m_db.failure(m_query.lastError(), m_query.lastQuery(), params);
    m_db.throwIfCut();
    return m_query;
}

bool DbStatement::mayHaveGenericPlan() const
{
    constexpr int kOwnPlans = 5;
    return m_db.isPostgres() && m_runs >= kOwnPlans;
}

DbTransaction::DbTransaction(Db &db, bool write) : m_db(db)
{
    if (write) m_db.beginWrite();
    else m_db.begin();
}

DbTransaction::~DbTransaction()
{
    if (!m_done) m_db.rollback();
}

void DbTransaction::commit()
{
    m_db.commit();
    m_done = true;
}
