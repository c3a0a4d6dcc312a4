#pragma once
// Appends many rows to one table inside the caller's transaction, every
// value going to the engine as data, never as statement text. Each value
// is stored as Db::exec would store it bound (Db::toDb: dates as text,
// exact decimals, text without NUL; a null text or byte array is NULL).
//
// SQLite: one insert prepared once on SQLite's own handle and run row after
// row, each value bound by SQLite's own calls as Qt's driver binds it (Qt's
// binding costs about a microsecond a value). PostgreSQL: COPY ... FROM
// STDIN in the text form through libpq on the connection Qt holds
// (core/db/PgCopyIn.h): one stream instead of a statement of literals for
// every few dozen rows.
//
// A failure leaves the rows sent so far in the transaction, which the
// caller rolls back; on PostgreSQL a refused row may be reported only at a
// later add() or at finish(), when the server has answered.
#include "core/db/Db.h"

#include <QStringList>
#include <memory>

// Whether a value goes to the database as NULL, as Qt's drivers decide
// it: no value, a null text or byte array, an invalid date or time.
bool BoundAsNull(const QVariant &value);

class BulkLoad {
public:
    // table and columns are plain names the caller has checked.
    BulkLoad(const Db &db, const QString &table, const QStringList &columns); // throws DbError
    ~BulkLoad(); // an unfinished load is abandoned
    BulkLoad(const BulkLoad &) = delete;
    BulkLoad &operator=(const BulkLoad &) = delete;

    // One value per column. Throws DbError.
    void add(const QVariantList &row);
    // Sends what is left and waits for the engine's answer; throws DbError.
    void finish();
    qint64 rowsAdded() const { return m_added; }

    class Engine {
    public:
        virtual ~Engine() = default;
        virtual void add(const QVariantList &dbValues) = 0;
        virtual void finish() = 0;
    };

private:
    const Db &m_db;
    std::unique_ptr<Engine> m_engine;
    QVariantList m_values; // the row as the engine takes it (toDb)
    qint64 m_added = 0;
};
