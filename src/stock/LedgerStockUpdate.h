#pragma once
// 更新库存 of the goods ledger: one stock row set to the balance of its
// goods in its warehouse at the end of a day, as the audited documents give
// it. The balance is read again inside the write, with the row locked, so
// that a document audited elsewhere since the ledger was shown is neither
// lost nor counted twice; only the warehouse itself counts, never the
// warehouses whose codes begin with its code. Shows nothing.
#include "core/db/Db.h"
#include "core/numbers/Decimal.h"

#include <QDate>
#include <QString>

struct LedgerStockUpdateResult {
    bool ok = false;
    QString reason;          // the database's text when not ok
    Decimal quantity, amount; // written: KCSL, KCJE
};

// From `start` (LedgerStartDate) to the end of `end`. The average cost
// becomes amount / quantity at priceDecimals (half away from zero, as the
// posting rounds it) when the quantity is above 0.0001; otherwise the row
// keeps its cost. A missing row is made.
LedgerStockUpdateResult UpdateStockFromLedger(Db &db, const QString &warehouse, const QString &goods,
                                              const QDate &start, const QDate &end, int priceDecimals);
