#pragma once
// Rules of the purchase order besides the shared purchase rules: the goods
// its lines find (with their stock over all warehouses), the purchase
// history shown beside the lines, and the replenishment requests its lines
// may be taken from.
#include "core/db/Db.h"
#include "documents/DocumentKind.h"

// Enabled goods by exact code (mode 1) or by barcode, code or initials
// (other modes), each with SL = its stock summed over all warehouses
// (empty when it has none), by category and code.
QVector<DbRow> OrderGoodsLookup(const Db &db, const QString &text, int mode);

// The receipt lines of a goods with the lowest prices, at most ten,
// the newest first among equal prices; audited or not, of any supplier.
// Fields RQ, ID, GHSMC, SL, DJ, JE, JBRMC, BZ.
QVector<DbRow> PurchaseHistory(const Db &db, const QString &goods);
// The columns of the history grid.
QVector<GridColumn> PurchaseHistoryColumns();

// Replenishment requests as a reference ("领用补货单(&B)"): their lines with
// quantity, price and amount as they stand; no supplier limit.
ReferenceSource ReplenishmentReferenceSource();
