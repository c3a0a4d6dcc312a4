#pragma once
// 重摊成本 of the goods ledger: the lines of one goods item on one audited
// document re-priced, the difference carried into the document's total and
// the stock amounts of the warehouses its audit moved. One transaction that
// holds the document's header first, then (through its lines' triggers)
// the kept stock sums and its stock rows, in the order every posting locks
// them; the document must still be audited inside it,
// and the stock rows change by the difference, so postings of the same
// goods elsewhere are kept. Shows nothing.
#include "core/db/Db.h"
#include "core/numbers/Decimal.h"

#include <QString>

struct CostReallocationResult {
    bool ok = false;
    QString reason; // why nothing was written
    Decimal fall;   // D: by how much the document's value of the goods fell
};

// code: the kind ("RKD"); price: the new unit price of the lines (rounded to
// the lines' 4 decimals). Per line d = Round2(JE − SL × price), DJ := price,
// JE := JE − d; the header's ZJE and each moved stock amount change by the
// sum D as the audit moved them (an increase falls by D, a decrease rises);
// a stock row's cost becomes KCJE / KCSL at priceDecimals while KCSL > 0.
CostReallocationResult ReallocateCost(Db &db, const QString &code, const QString &documentId, const QString &goods,
                                      const Decimal &price, int priceDecimals);

// The refusal when the document is no longer audited.
QString NotAuditedText();
