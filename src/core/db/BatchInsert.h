#pragma once
// Inserts many rows into one table in statements of many rows each, every
// value bound: one statement per row costs a round trip per row on
// PostgreSQL and a bind-and-step per row on SQLite. The statement for a
// full batch is prepared once and reused; the rest goes in a shorter one.
#include "core/db/Db.h"

#include <QStringList>
#include <memory>

class BatchInsert {
public:
    // table and columns are plain names the caller has checked.
    BatchInsert(const Db &db, const QString &table, const QStringList &columns);
    ~BatchInsert();
    // One value per column; rows go to the database as batches fill. Throws DbError.
    void add(const QVariantList &row);
    // Sends what is left; throws DbError.
    void flush();
    qint64 rowsAdded() const { return m_added; }

private:
    QString statementFor(int rows) const;
    const Db &m_db;
    QString m_table;
    QStringList m_columns;
    int m_perStatement;
    QVariantList m_pending;
    int m_pendingRows = 0;
    qint64 m_added = 0;
    std::unique_ptr<DbStatement> m_full;
};
