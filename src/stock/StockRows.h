#pragma once
// The stock rows one posting touches: found or created, locked in one
// global order before the first change, changed in memory, written back in
// a few statements.
#include "core/db/Db.h"
#include "core/numbers/Decimal.h"

#include <QByteArray>
#include <QString>
#include <map>

// (warehouse, goods), ordered by the UTF-8 bytes of both codes: the order
// in which every posting locks rows, so two postings never wait on each
// other in a circle.
struct StockKey {
    StockKey() = default;
    StockKey(const QString &warehouse, const QString &goods);
    QString warehouse, goods;
    QByteArray order; // warehouse bytes, 0, goods bytes
    friend bool operator<(const StockKey &a, const StockKey &b) { return a.order < b.order; }
};

struct StockRow {
    Decimal quantity; // KCSL
    Decimal amount;   // KCJE
    Decimal cost;     // CBJJ
    bool changed = false;
    // The line (XH) whose custom fields the row takes; 0: the row keeps its own.
    int customFieldsLine = 0;
};

using StockRows = std::map<StockKey, StockRow>;

// Inside a write transaction: creates the missing rows (quantity, amount and
// cost 0), then reads every row of the keys, locking each on PostgreSQL
// (SQLite's write transaction already holds the whole file), all in key order.
StockRows LockStockRows(Db &db, const QVector<StockKey> &keys);

// Writes the quantity, amount and cost of every changed row; a row with
// customFieldsLine also takes DEF1..DEF5 of that line of `lineTable`
// (document `documentId`), as stored.
void WriteStockRows(Db &db, const StockRows &rows, const QString &lineTable = {},
                    const QString &documentId = {});
