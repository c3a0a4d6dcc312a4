#pragma once
// One database layer for both engines: an SQLite file (the embedded account
// set, DBType 0) and a PostgreSQL database (the shared one, DBType 1).
// Every value is bound as a parameter; the dialect pieces that differ between
// the engines live here and nowhere else.
#include "core/files/FileIdentity.h"
#include "core/numbers/Decimal.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QHash>
#include <QVector>
#include <memory>
#include <optional>
#include <stdexcept>

enum class DbEngine { SQLite = 0, PostgreSQL = 1 };

class PgCancelKey;
class StatementWatch;

// A failed statement or connection; text() says why in the user's words,
// the engine's message in brackets.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }
    // True for the errors that a retry of the whole transaction may cure
    // (serialization failure, deadlock, a busy SQLite file).
    bool retryable() const;

private:
    QString m_text;
};

struct PgParams {
    QString host;      // empty: the local socket (peer authentication)
    int port = -1;     // -1: the engine's default
    QString database;
    QString user;      // empty: the operating-system user
    QString password;
    int connectTimeout = 15; // seconds
    // libpq's sslmode (disable, allow, prefer, require, verify-ca,
    // verify-full); empty: libpq's own default (PGSSLMODE, else prefer).
    QString sslMode;
    // A statement running longer is cancelled by the server and fails
    // (statement_timeout); 0: no limit.
    int statementTimeoutMs = 0;
};

// One row read back. Column names are matched without letter case, since
// PostgreSQL folds unquoted names to lower case and SQLite keeps them.
class DbRow {
public:
    DbRow() = default;
    // A row of a result whose rows share one list of names.
    DbRow(const QStringList &names, const QVariantList &values) : m_names(names), m_values(values) {}
    void append(const QString &name, const QVariant &value) { m_names << name; m_values << value; }
    QVariant value(const QString &name) const;
    QVariant operator[](const QString &name) const { return value(name); }
    QString text(const QString &name) const { return value(name).toString(); }
    // A numeric column exactly, rounded to the column's scale (SQLite hands
    // back REALs); null reads as 0.
    Decimal decimal(const QString &name, int scale) const { return Decimal::fromVariant(value(name), scale); }
    bool contains(const QString &name) const;
    const QStringList &names() const { return m_names; }
    const QVariantList &values() const { return m_values; }

private:
    QStringList m_names;
    QVariantList m_values;
};

class Db {
public:
    // connectionName must be unique in the process.
    explicit Db(const QString &connectionName);
    ~Db();
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    // Opens an SQLite file; throws DbError. A file that exists must be an
    // SQLite database (by its header, read only while no connection of the
    // process has the file open: core/files/LiveDatabaseFiles.h): an empty
    // or foreign file is refused rather than made into a new database. A
    // missing file is refused, or with createIfMissing created readable by
    // its owner only (its journal files get the same rights).
    //
    // The file must still be at its path right after SQLite opened it,
    // before SQLite reads it. Its log ("-wal") is used only when it belongs
    // to this file (core/db/SqliteLogOwner.h); a file found with a log
    // holding work (a crash, or another process using it) is checked
    // (quick check) at the process's first connection to it, and a damaged
    // one refused.
    void openSqlite(const QString &path, bool createIfMissing = false);
    // A further connection to the file another connection has open (its
    // fileIdentity()), at path: refused with the moved file's message unless
    // the file at path is that very file, before SQLite opens it and right
    // after, before SQLite reads anything.
    void openSqliteSameFile(const QString &path, const FileIdentity &file);
    // The file this SQLite connection opened; null while closed and for
    // PostgreSQL.
    FileIdentity fileIdentity() const { return m_file; }
    // A look-up file: opened read-only, its journal mode left as it is.
    void openSqliteReadOnly(const QString &path);
    // A connection the server drops (a restart, a killed backend) is opened
    // again once at the next statement outside a transaction; a statement
    // that only reads or starts a transaction then runs again, any other
    // fails without being run again. A transaction that was open fails with
    // the loss and nothing of it is kept. Each reopening is announced
    // through PostConnectionNotice (core/db/ConnectionNotice.h).
    void openPostgres(const PgParams &params);                          // throws DbError
    // PostgreSQL: the statement time-out of this connection and its later
    // reopenings (0: none); SQLite has none. The server cancels a statement
    // that runs longer; one the server does not answer for a little longer
    // than that (a stopped or unreachable server) is cancelled by the
    // program (core/db/StatementWatch.h): it fails with the time-out named,
    // and the connection counts as lost, so the next action opens it again.
    void setStatementTimeout(int milliseconds);
    int statementTimeout() const { return m_statementTimeoutMs; }
    void close();
    bool isOpen() const;
    DbEngine engine() const { return m_engine; }
    bool isPostgres() const { return m_engine == DbEngine::PostgreSQL; }
    QString connectionName() const { return m_name; }
    // New at every opening (0 while closed), so that what is kept about one
    // opening (look-up tables read from it) is never taken for the next.
    quint64 openId() const { return m_openId; }
    QSqlDatabase handle() const;

    // Runs one statement with bound values; throws DbError on failure.
    // A statement that changes rows (insert, update, delete) is prepared at
    // its first run on this connection and reused by every later run of the
    // same text: a save of many rows costs one round trip per row, not three.
    // The query returned for it shares that statement: read what it tells
    // (numRowsAffected) before the next exec of the same text.
    QSqlQuery exec(const QString &sql, const QVariantList &params = {}) const;
    // First column of the first row, or an invalid QVariant when none.
    QVariant scalar(const QString &sql, const QVariantList &params = {}) const;
    // All rows as column-name → value maps (names as the engine reports them).
    QVector<DbRow> rows(const QString &sql, const QVariantList &params = {}) const;
    // The same of a query already run (a kept prepared statement), read to its end.
    QVector<DbRow> rowsOf(QSqlQuery &query) const;
    std::optional<DbRow> firstRow(const QString &sql, const QVariantList &params = {}) const;
    // PostgreSQL hands rows over one at a time: a statement cancelled or cut
    // off while sending them makes next() end early. Called after next()
    // returned false, throws that error (DbError); rows(), firstRow() and
    // scalar() do so themselves.
    void checkFetched(const QSqlQuery &query) const;
    bool tableExists(const QString &table) const;
    QStringList columnNames(const QString &table) const;
    // What the engine's catalogue says (core/db/DbCatalogue.cpp). The
    // tables of the database, the engine's own left out (SQLite's
    // "sqlite_…"; PostgreSQL's schema of the connection, tables only).
    int tableCount() const;
    // No table of the database's own, nor on PostgreSQL a view: a database
    // an account set may be made in.
    bool isEmpty() const;
    // The column as the table stands now, read from the engine's catalogue
    // rather than from a statement over the table.
    bool hasColumn(const QString &table, const QString &column) const;

    // Transactions. beginWrite() takes the write lock at once on SQLite
    // (BEGIN IMMEDIATE) so that two writers never deadlock halfway.
    // On SQLite, beginWrite() and commit() refuse (commit after rolling
    // back) once the open file is no longer the one at its path
    // (core/db/SqliteFileInPlace.h).
    void begin();
    void beginWrite();
    void commit();
    void rollback() noexcept;
    bool inTransaction() const { return m_inTransaction; }

    // Dialect.
    QString nowExpr() const;                    // the engine's local clock
    QString limitClause(int n) const;           // " limit n"
    QString ciEquals(const QString &column) const; // column = ? ignoring letter case
    // column = ? where null equals null (the check that a row still holds
    // what was read); a value is compared as the column's type.
    QString sameValue(const QString &column) const;
    // column like ? ignoring letter case: "%" and "_" are the wildcards and
    // every other character, a backslash too, stands for itself on both engines.
    QString ciLike(const QString &column) const;
    // The same for text without letter case (Chinese, digits), which needs no
    // case-blind comparison; PostgreSQL compares it several times faster.
    QString like(const QString &column) const;
    // like and ciLike with "\" as the escape character: the bound pattern's
    // typed parts pass through LikeLiteral (core/db/LikeLiteral.h).
    QString likeLiteral(const QString &column) const;
    QString ciLikeLiteral(const QString &column) const;
    // ciLike(column) for a search that no ordinary index serves ("%text%")
    // over the rows of table (alias: its name in the statement, or empty):
    // SQLite finds them through the column's own index, "rowid in (select
    // rowid from table where column like ?)", reading that narrow index
    // instead of every wide row; PostgreSQL's trigram indexes serve the
    // plain form. Only for a column with an index of its own.
    QString ciLikeThroughIndex(const QString &table, const QString &alias, const QString &column) const;
    QString concat(const QStringList &parts) const;
    QString forUpdate() const;                  // " for update" on PostgreSQL
    // The engine's own number of a row, by which a row read inside a write
    // transaction is found again without a search by its key: "rowid" on
    // SQLite; empty on PostgreSQL, whose row addresses move when a row changes.
    QString rowIdColumn() const;
    QString forShare() const;                   // " for share" on PostgreSQL
    // The column ordered and compared by its UTF-8 bytes on both engines
    // (SQLite's own order; PostgreSQL's "C" collation), so that rows locked
    // one after the other come in the same order as keys sorted by the
    // program, and a range of codes ("01" up to "0:") holds what begins with
    // its lower end whatever the database's collation. A PostgreSQL database
    // that already collates by bytes gets the plain column, which its
    // indexes serve.
    QString byteOrder(const QString &column) const;
    // An ordering by column that the engine must not serve by walking the
    // column's index (SQLite's "+column"): for a search that no index
    // serves, reading the table and sorting the few rows that match beats
    // walking the whole index in order when matches are rare.
    QString unindexedOrder(const QString &column) const;
    // A sub-select of the names (lower case) of the tables the database has.
    QString existingTablesSql() const;
    // The year and month of a date column as text "yyyy-MM" on both engines.
    QString yearMonth(const QString &column) const;
    // The exact sum of a numeric expression with `scale` decimals, read
    // back with sumValue(). SQLite would add its REALs in binary, so there
    // the values are added as whole numbers of their last decimal place.
    QString exactSum(const QString &expr, int scale) const;
    // One value as exactSum gives a sum, read back the same way: for rows
    // that are sums already, one per group.
    QString exactValue(const QString &expr, int scale) const;
    Decimal sumValue(const QVariant &value, int scale) const;
    // A computed number as a numeric column of that scale stores it: on
    // SQLite rounded to the scale (its REALs would keep binary residues,
    // as the program never writes), on PostgreSQL as it is.
    QString atScale(const QString &expr, int scale) const;
    // The day of a date column as text "yyyy-MM-dd" on both engines.
    QString day(const QString &column) const;
    // The character of a code point as an expression ("char(31)").
    QString character(int code) const;
    // left and right differ, a null counting as a value of its own: equal
    // to a null, different from anything else ("is distinct from").
    QString differs(const QString &left, const QString &right) const;
    QDateTime serverNow() const;
    // Gives the space of deleted rows back and refreshes the statistics the
    // planner reads; outside a transaction.
    void reclaimSpace() const;
    // The planner's statistics of a table just filled anew (PostgreSQL;
    // else nothing): until the server's own round comes, its plans over a
    // table of millions of rows would take it for empty. Counts the rows
    // of the open transaction too.
    void refreshStatistics(const QString &table) const;

    // Locks inside a write transaction (core/db/DbLocks.cpp). SQLite's
    // write transaction holds the whole file from its start (beginWrite), so
    // there they do nothing; on PostgreSQL each holds to the transaction's end.
    // The rows the select finds, against others' writes (" for update"; of
    // ofTable's rows only, when a join reads several tables).
    void lockRows(const QString &select, const QVariantList &params = {}, const QString &ofTable = QString()) const;
    // The whole table against writes while it is read ("lock table … in
    // share mode"): others read on, their writes wait.
    void lockAgainstWrites(const QString &table) const;
    // A lock of the database named by key (an advisory lock): a second
    // transaction asking for it waits for the first to end.
    void lockNamed(qlonglong key) const;
    // A lock waited for longer than this fails the statement, for the rest
    // of the transaction, rather than stopping every workstation behind a
    // long holder (PostgreSQL's lock_timeout; SQLite waits its busy time-out).
    void limitLockWait(int seconds) const;

    // Values as written into the database: dates as "yyyy-MM-dd HH:mm:ss"
    // text on both engines (an invalid date as null); booleans as "T"/"F"
    // are the callers' business.
    // A Decimal goes as exact text to PostgreSQL and as a number to SQLite.
    // Text goes without NUL characters on both engines.
    QVariant toDb(const QVariant &v) const;

private:
    enum class SqliteMode { ReadWrite, Create, ReadOnly };
    void openSqliteFile(const QString &path, SqliteMode mode, const std::optional<FileIdentity> &sameFile = {});
    // Closes the connection without SQLite's checkpoint and removal of the
    // log at the last close: for a connection whose file left its path,
    // whose log now serves another file.
    void closeLeavingLog();
    struct PreparedStatement {
        QSqlQuery query;
        qsizetype paramCount = 0;
    };
    QVariant decimalToDb(const Decimal &d) const;
    void forgetPrepared() const;
    void opened();
    // exec() without the recovery of a lost connection.
    QSqlQuery run(const QString &sql, const QVariantList &params) const;
    // The error of a failed statement; notes a lost PostgreSQL connection
    // and names a statement time-out (core/db/DbConnectionLoss.cpp).
    // The statement's failure in the user's words (core/db/WriteFailure.h);
    // the statement and its values name a key already taken.
    DbError failure(const QSqlError &error, const QString &sql = QString(), const QVariantList &params = {}) const;
    static QString engineText(const QSqlError &error);
    // Throws the time-out when the watchdog cut the connection under the
    // statement watched now.
    void throwIfCut() const;
    void applySessionSettings() const;
    void reopenLost() const;
    // Watches the statement run, or the rows read, while it lives; a scope
    // inside another watches nothing more.
    class WatchScope {
    public:
        explicit WatchScope(const Db &db);
        ~WatchScope();
        WatchScope(const WatchScope &) = delete;
        WatchScope &operator=(const WatchScope &) = delete;

    private:
        const Db &m_db;
        std::unique_ptr<StatementWatch> m_watch;
    };
    friend class DbStatement;
    friend class DirectRowReader;
    QString m_name;
    DbEngine m_engine = DbEngine::SQLite;
    bool m_inTransaction = false;
    quint64 m_openId = 0;
    FileIdentity m_file;
    bool m_collatesByBytes = true; // the PostgreSQL database's own collation orders by bytes
    // Row-changing statements kept prepared, by their text.
    mutable QHash<QString, std::shared_ptr<PreparedStatement>> m_prepared;
    // The one run last, with its text: a loop running one text object row
    // after row finds it without hashing the text.
    mutable std::shared_ptr<PreparedStatement> m_lastPrepared;
    mutable QString m_lastPreparedSql;
    int m_statementTimeoutMs = 0;
    // The server dropped the connection; it is opened again at the next
    // statement outside a transaction.
    mutable bool m_lost = false;
    // The connection's cancel key, asked at its first watched statement.
    mutable std::shared_ptr<const PgCancelKey> m_cancelKey;
    mutable const StatementWatch *m_watch = nullptr; // the statement watched now
};

// One statement prepared once and run many times with new values: a
// statement carrying many rows of values costs more to prepare than to run.
// Lives no longer than its connection.
class DbStatement {
public:
    DbStatement(const Db &db, const QString &sql); // throws DbError
    // Binds the values in order and runs; throws DbError.
    QSqlQuery &exec(const QVariantList &params);
    // PostgreSQL plans the first five runs of a prepared statement for their
    // own values and may then keep one plan for any value: true once that
    // may be so, for a caller whose values want plans of their own (never on
    // SQLite, which plans every run).
    bool mayHaveGenericPlan() const;

private:
    const Db &m_db;
    QSqlQuery m_query;
    int m_runs = 0;
};

// Rolls back unless commit() was called.
class DbTransaction {
public:
    explicit DbTransaction(Db &db, bool write = true);
    ~DbTransaction();
    void commit();

private:
    Db &m_db;
    bool m_done = false;
};

// The one date-time text form of the program ("yyyy-MM-dd HH:mm:ss").
QString DateTimeText(const QDateTime &dt);
QDateTime ParseDbDateTime(const QVariant &v);
