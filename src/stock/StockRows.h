#pragma once
// The stock rows one posting touches: found or created, locked in one
// global order before the first change, changed in memory, written back in
// a few statements.
#include "core/db/Db.h"
#include "core/numbers/Decimal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>

// Rows written by one statement. On SQLite the cost of preparing and
// binding a statement grows faster than its number of values (profiles show
// a linear search per value): a few dozen rows per statement keep that
// small while PostgreSQL still saves most of its round trips.
inline constexpr int kRowsPerStatement = 32;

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
    qint64 rowId = 0; // Db::rowIdColumn where the engine has one
    bool changed = false;
    // The line (XH) whose custom fields the row takes; 0: the row keeps its own.
    int customFieldsLine = 0;
};

using StockRows = std::map<StockKey, StockRow>;

// Inside a write transaction: the rows of the given warehouses for every
// goods on the stored lines of the document, read and, on PostgreSQL,
// locked (SQLite's write transaction already holds the whole file) in key
// order. Rows the document's goods lack are then created (quantity, amount
// and cost 0) and read the same way; `goods` names the goods of the lines.
StockRows LockStockRows(Db &db, QStringList warehouses, const QString &lineTable, const QString &documentId,
                        const QStringList &goods);

// Writes the quantity, amount and cost of every changed row; a row with
// customFieldsLine also takes DEF1..DEF5 of that line of `lineTable`
// (document `documentId`), as stored.
void WriteStockRows(Db &db, const StockRows &rows, const QString &lineTable = {},
                    const QString &documentId = {});
