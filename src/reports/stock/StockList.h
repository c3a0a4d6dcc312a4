#pragma once
// The rules and statements of the stock list (库存明细表): the rows of the
// stock table with their goods, by warehouse, category and display type;
// its goods count; and the removal of empty stock rows.
//
// The rows come one warehouse after the other, each in category and goods
// order, driven by the goods in that order: the first rows of a large list
// show at once instead of after a sort of all of them, in the order of
// "K.CKBM, S.LB, S.BM".
#include "core/db/Db.h"
#include "core/db/SqlCondition.h"
#include "core/numbers/Decimal.h"

#include <QStringList>

// The display types in their order, the second preselected.
QStringList StockDisplayTypes();
inline constexpr int kDefaultStockDisplay = 1;
// The condition of a display type (" and K.KCSL<>0"); empty for 显示全部.
QString StockDisplayCondition(int displayType);

struct StockListQuery {
    QString warehouse = QStringLiteral("%"); // a warehouse code, "%" for 全部
    QString category = QStringLiteral("%");  // a goods category code, "%" for all
    int displayType = kDefaultStockDisplay;
};

// The warehouse codes the stock table holds rows of, limited by the
// warehouse chosen (or the user's warehouses for 全部), in code order.
SqlCondition StockListWarehousesStatement(const Db &db, const StockListQuery &query);
// The rows of one of those warehouses in category and goods order: the
// first `first` rows (all for -1) after the row whose key (StockListKey) is
// `after` (from the start when empty). Asked for its first rows only,
// PostgreSQL walks the goods in order and finds them at once, where the
// whole list would be joined and sorted first.
SqlCondition StockListStatement(const Db &db, const StockListQuery &query, const QString &warehouseCode, int first = -1,
                                const QVariantList &after = {});
// The key of a row of that statement in its order (category, goods).
QVariantList StockListKey(const DbRow &row);

// The footers of a run: the sums and number of the rows it shows, and the
// goods count, read beside the rows in the same moment.
// The scales the stock table keeps quantities and amounts at.
inline constexpr int kStockQuantityScale = 4;
inline constexpr int kStockAmountScale = 2;

struct StockTotals {
    Decimal quantity;  // KCSL of the rows the display type shows
    Decimal amount;    // KCJE of the same rows
    qint64 rows = 0;   // the rows the display type shows
    qint64 goods = 0;  // distinct goods with a quantity above zero, whatever the display type
};
// The sums (KCSL, KCJE, exact: Db::sumValue) and number (N) of the rows
// that StockListStatement gives for every warehouse of
// StockListWarehousesStatement.
SqlCondition StockListTotalsStatement(const Db &db, const StockListQuery &query);
// The goods with a quantity above zero in the warehouses and category
// (PZ), each found by its first such row.
SqlCondition StockGoodsCountStatement(const Db &db, const StockListQuery &query);
// "共[N]个品种"
QString GoodsCountText(qint64 goods);

// 删除: removes the stock rows whose quantity and amount are both zero, in
// the warehouses the user may see, in a transaction of its own (tried again
// a few times when the engine gives up on a lock). The rows are locked in
// the key order every posting locks them in, and a row that a posting has
// meanwhile given stock is no longer empty once locked and stays. Returns
// the number of rows removed; throws DbError.
int RemoveEmptyStockRows(Db &db);
