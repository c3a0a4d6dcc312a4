#pragma once
// 更新库存 of the goods ledger: one stock row set to the balance of its
// goods in its warehouse at the end of a day, as the audited documents give
// it. Only the warehouse itself counts, never the warehouses whose codes
// begin with its code, so the figures written may differ from the ledger's
// closing balance: the window asks with the figures that LedgerStockFigures
// gives, and the write takes them only while the balance, read again inside
// the write with the row locked, still gives the same (a document audited
// elsewhere in between is neither lost nor counted twice, nor written
// unasked). Shows nothing.
#include "core/db/Db.h"
#include "core/numbers/Decimal.h"

#include <QDate>
#include <QString>

// What the stock row becomes: KCSL, CBJJ, KCJE.
struct LedgerStockFigures {
    Decimal quantity, cost, amount;
    bool operator==(const LedgerStockFigures &) const = default;
};

// The figures for the warehouse's own row from `start` (LedgerStartDate) to
// the end of `end`. The average cost is amount / quantity at priceDecimals
// (half away from zero, as the posting rounds it) when the quantity is
// above 0.0001; otherwise the one the row has (0 for a row not yet there).
// Throws DbError.
LedgerStockFigures ReadLedgerStockFigures(const Db &db, const QString &warehouse, const QString &goods,
                                          const QDate &start, const QDate &end, int priceDecimals);

struct LedgerStockUpdateResult {
    bool ok = false;
    // The balance no longer gives the figures confirmed: nothing written,
    // `figures` holds the new ones.
    bool changed = false;
    QString reason; // the database's text when neither ok nor changed
    LedgerStockFigures figures; // written (ok) or found (changed)
};

// Writes the confirmed figures into the warehouse's row (made when
// missing), in one transaction, when the balance read again with the row
// locked still gives them.
LedgerStockUpdateResult UpdateStockFromLedger(Db &db, const QString &warehouse, const QString &goods,
                                              const QDate &start, const QDate &end, int priceDecimals,
                                              const LedgerStockFigures &confirmed);
