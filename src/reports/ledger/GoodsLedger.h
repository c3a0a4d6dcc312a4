#pragma once
// The goods ledger without its window: every audited movement of one goods
// item from the start of its balance to the end day, one row per line in
// date order (increases of a day before its decreases, in the movements'
// order, then by document number), with the running balance of quantity,
// amount and average cost after each row, and a totals row. Rows before the
// day chosen as the first count in the balance and the totals but are not
// shown.
#include "core/db/Db.h"
#include "core/db/SqlCondition.h"
#include "core/numbers/Decimal.h"

#include <QDate>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <optional>

struct LedgerRequest {
    QString goods;
    QString warehouse = QStringLiteral("%"); // "%": every warehouse the user may see
    QDate from, to;                          // the days chosen
};

struct LedgerRow {
    int sort = 0;          // the movement's order; 99 for the totals row
    QDate date;            // RQ
    QString type;          // LX: the document type ("合  计" on the totals row)
    QString id;            // ID
    QString handler, memo; // JBRMC, BZ
    std::optional<Decimal> inQuantity, inPrice, inAmount;    // RKSL, RKDJ, RKJE
    std::optional<Decimal> outQuantity, outPrice, outAmount; // CKSL, CKDJ, CKJE
    std::optional<Decimal> quantity, cost, amount;           // JCSL, CBJJ, JCJE
    bool shown = true;

    // The row under the ledger's field names.
    QVariantMap values() const;
};

struct GoodsLedger {
    QDate start, end;             // the balance's first and last day
    QVector<LedgerRow> rows;      // every row read, in order, and the totals row last
    Decimal closingQuantity, closingAmount;
};

// The balance's first day for the request, or the refusal (a range across
// years while an opening stock document starts the end day's year).
std::optional<QDate> LedgerStart(const Db &db, const LedgerRequest &request, QString *refusal);
// The statement reading the movements of the request from `start`: the
// warehouse and those whose codes begin with its code (within the user's
// warehouses), or every warehouse the user may see for "%".
SqlCondition LedgerStatement(const Db &db, const LedgerRequest &request, const QDate &start);
// The ledger from the rows that statement read, in any order.
GoodsLedger BuildGoodsLedger(const QVector<DbRow> &read, const LedgerRequest &request, const QDate &start,
                             int priceDecimals);
// Both at once (tests, benchmarks); empty with the refusal when refused.
std::optional<GoodsLedger> ReadGoodsLedger(const Db &db, const LedgerRequest &request, int priceDecimals,
                                           QString *refusal = nullptr);

// The allowed types of 重摊成本, as its refusal names them.
QString ReallocationTypesText();
