#pragma once
// The audited movements of one goods item, read from the movement list of
// the registered kinds (core/kinds/StockMovements.h) in one statement, and
// the side and balance each of them gives. The goods ledger shows them; the
// ledger's stock update sums them for one warehouse.
#include "core/db/Db.h"
#include "core/db/SqlCondition.h"
#include "core/kinds/StockMovements.h"
#include "core/numbers/Decimal.h"

#include <QDate>
#include <functional>
#include <optional>

// The condition a movement's warehouse column must meet, beginning with
// " and" (empty: any warehouse).
using WarehouseCondition = std::function<SqlCondition(const QString &column)>;
// The column equals the code exactly.
WarehouseCondition ExactWarehouse(const QString &code);

// Columns SORT (the movement's order), ID, RQ, SL, DJ, JE, JBRMC (empty
// where the header has none), BZ: every line of the goods on a document
// audited between the two days, both whole, per movement of its kind.
SqlCondition GoodsMovementsStatement(const QString &goods, const QDate &from, const QDate &to,
                                     const WarehouseCondition &warehouse);

// Where a goods item's balance starts for a range ending on `to`: 1 January
// of that year when an audited opening stock document lies in the year,
// else 1 January 1899, before every record. Such a year refuses a range from another year:
// the text comes back in refusal and the date is empty.
std::optional<QDate> LedgerStartDate(const Db &db, const QDate &from, const QDate &to, QString *refusal = nullptr);

// One line's movement as shown on its side: quantity, price and amount.
struct MovementSide {
    bool increase = true;
    Decimal quantity, price, amount;
};
MovementSide SideOf(const StockMovement &movement, const Decimal &quantity, const Decimal &price,
                    const Decimal &amount);

// The movement of the given order; nullptr for none.
const StockMovement *MovementOfOrder(const QVector<StockMovement> &movements, int order);

// Quantity and amount at the end of the movements read by a statement of
// GoodsMovementsStatement, exactly.
struct StockBalance {
    Decimal quantity, amount;
};
StockBalance SumMovements(const Db &db, const SqlCondition &statement);
