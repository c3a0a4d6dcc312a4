/*
 * Turns the rows read for one goods item into a ledger. Each row's SORT is looked up among the
 * stock movements; rows with no matching movement are dropped, and the rest have their quantity,
 * price and amount placed on the increase or decrease side. The rows are sorted by day, movement
 * order and document number, and running sums of increases and decreases give each row's balance.
 * A totals row with sort 99 is appended last. LedgerStart and LedgerStatement give the first day
 * and the statement, and ReadGoodsLedger chains the three steps.
 */
#include "reports/ledger/GoodsLedger.h"

#include "core/db/SqlCondition.h"
#include "reports/frame/FilterConditions.h"
#include "stock/GoodsMovements.h"
#include "stock/StockScales.h"

#include <algorithm>

namespace {
constexpr int kTotalsSort = 99;
// A quantity this small shows no average cost.
const Decimal kCostQuantity = *Decimal::parse(u"0.0001");

// An empty value becomes a null QVariant, so the cell shows nothing.
QVariant valueOf(const std::optional<Decimal> &d) { return d ? d->toVariant() : QVariant(); }

// Written only where not zero, as the ledger shows balances.
std::optional<Decimal> unlessZero(const Decimal &d)
{
    // A zero balance is left blank.
    if (d.isZero()) return std::nullopt;
    return d;
}
std::optional<Decimal> aboveZero(const Decimal &d)
{
    // The totals show only positive sums: with no decreases, the decrease columns stay blank.
    if (d > Decimal(0)) return d;
    return std::nullopt;
}

// The average at the price decimals, rounded as the posting rounds a
// stock row's cost; only for a quantity above 0.0001.
std::optional<Decimal> averageOf(const Decimal &amount, const Decimal &quantity, int decimals)
{
    // A quantity of 0.0001 or less, including a negative one, gives no average. Otherwise, for
    // example, an amount of 10 over a quantity of 4 gives 2.5 at the price decimals.
    if (quantity <= kCostQuantity) return std::nullopt;
    return amount.divided(quantity, decimals);
}

// The day of a document date as the engine hands it over: SQLite's text
// "yyyy-MM-dd HH:mm:ss" by its first ten characters, PostgreSQL's
// timestamp as it is.
QDate dayOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString) {
        // Text dates are read by their first ten characters; anything else goes through
        // ParseDbDateTime.
        const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
        if (d.isValid()) return d;
    }
    return ParseDbDateTime(v).date();
}

void setBalance(LedgerRow &row, const Decimal &quantity, const Decimal &amount, int decimals)
{
    row.quantity = unlessZero(quantity);
    row.amount = unlessZero(amount);
    row.cost = averageOf(amount, quantity, decimals);
}
} // namespace

QVariantMap LedgerRow::values() const
{
    return {{QStringLiteral("SORT"), sort},
            {QStringLiteral("RQ"), date},
            {QStringLiteral("LX"), type},
            {QStringLiteral("ID"), id},
            {QStringLiteral("RKSL"), valueOf(inQuantity)},
            {QStringLiteral("RKDJ"), valueOf(inPrice)},
            {QStringLiteral("RKJE"), valueOf(inAmount)},
            {QStringLiteral("CKSL"), valueOf(outQuantity)},
            {QStringLiteral("CKDJ"), valueOf(outPrice)},
            {QStringLiteral("CKJE"), valueOf(outAmount)},
            {QStringLiteral("JCSL"), valueOf(quantity)},
            {QStringLiteral("CBJJ"), valueOf(cost)},
            {QStringLiteral("JCJE"), valueOf(amount)},
            {QStringLiteral("JBRMC"), handler},
            {QStringLiteral("BZ"), memo}};
}

std::optional<QDate> LedgerStart(const Db &db, const LedgerRequest &request, QString *refusal)
{
    return LedgerStartDate(db, request.from, request.to, refusal);
}

SqlCondition LedgerStatement(const Db &db, const LedgerRequest &request, const QDate &start)
{
    const QString warehouse = request.warehouse;
    return GoodsMovementsStatement(request.goods, start, request.to, [&db, warehouse](const QString &column) {
        return WarehouseFilter(db, column, warehouse);
    });
}

GoodsLedger BuildGoodsLedger(const QVector<DbRow> &read, const LedgerRequest &request, const QDate &start,
                             int priceDecimals)
{
    const QVector<StockMovement> movements = StockMovements();
    GoodsLedger ledger;
    ledger.start = start;
    ledger.end = request.to;
    ledger.rows.reserve(read.size() + 1);
    for (const DbRow &r : read) {
        const StockMovement *m = MovementOfOrder(movements, r.value(QStringLiteral("SORT")).toInt());
        // Rows whose SORT matches no movement are left out of the rows, the balance and the
        // totals.
        if (!m) continue;
        LedgerRow row;
        row.sort = m->order;
        row.type = m->caption;
        row.id = r.text(QStringLiteral("ID"));
        row.date = dayOf(r.value(QStringLiteral("RQ")));
        row.handler = r.text(QStringLiteral("JBRMC"));
        row.memo = r.text(QStringLiteral("BZ"));
        const MovementSide side = SideOf(*m, r.decimal(QStringLiteral("SL"), StockScale::Quantity),
                                         r.decimal(QStringLiteral("DJ"), StockScale::Cost),
                                         r.decimal(QStringLiteral("JE"), StockScale::Amount));
        if (side.increase) {
            row.inQuantity = side.quantity;
            row.inPrice = side.price;
            row.inAmount = side.amount;
        } else {
            row.outQuantity = side.quantity;
            row.outPrice = side.price;
            row.outAmount = side.amount;
        }
        // Rows before the chosen first day still count toward the balance but are not shown.
        row.shown = row.date >= request.from;
        ledger.rows.append(row);
    }
    // The sort is stable, so rows equal in day, order and number keep the order they were read in.
    std::stable_sort(ledger.rows.begin(), ledger.rows.end(), [](const LedgerRow &a, const LedgerRow &b) {
        if (a.date != b.date) return a.date < b.date;
        if (a.sort != b.sort) return a.sort < b.sort;
        return a.id < b.id;
    });

    Decimal inQuantity, inAmount, outQuantity, outAmount;
    // For example, an increase of 10 worth 100 followed by a decrease of 4 worth 40 leaves a
    // balance of 6, an amount of 60 and an average of 10.
    for (LedgerRow &row : ledger.rows) {
        inQuantity += row.inQuantity.value_or(Decimal());
        inAmount += row.inAmount.value_or(Decimal());
        outQuantity += row.outQuantity.value_or(Decimal());
        outAmount += row.outAmount.value_or(Decimal());
        setBalance(row, inQuantity - outQuantity, inAmount - outAmount, priceDecimals);
    }
    ledger.closingQuantity = inQuantity - outQuantity;
    ledger.closingAmount = inAmount - outAmount;

    LedgerRow totals;
    totals.sort = kTotalsSort;
    totals.date = request.to;
    totals.type = QStringLiteral("合  计");
    totals.inQuantity = aboveZero(inQuantity);
    totals.inAmount = aboveZero(inAmount);
    totals.outQuantity = aboveZero(outQuantity);
    totals.outAmount = aboveZero(outAmount);
    // The totals prices are amount over quantity, e.g. 150 over 15 gives 10; with no quantity the
    // price stays blank.
    if (inQuantity > Decimal(0)) totals.inPrice = inAmount.divided(inQuantity, priceDecimals);
    if (outQuantity > Decimal(0)) totals.outPrice = outAmount.divided(outQuantity, priceDecimals);
    // The totals row shows the closing balance.
    setBalance(totals, ledger.closingQuantity, ledger.closingAmount, priceDecimals);
    ledger.rows.append(totals);
    return ledger;
}

std::optional<GoodsLedger> ReadGoodsLedger(const Db &db, const LedgerRequest &request, int priceDecimals,
                                           QString *refusal)
{
    const std::optional<QDate> start = LedgerStart(db, request, refusal);
    if (!start) return std::nullopt;
    const SqlCondition st = LedgerStatement(db, request, *start);
    // No rows are read when the start is refused.
    return BuildGoodsLedger(db.rows(st.sql, st.params), request, *start, priceDecimals);
}

QString ReallocationTypesText()
{
    // The refusal text, which the ledger window also searches to allow a type for 重摊成本.
    return QStringLiteral("采购入库单.采购退货单.领用出库单.领用退库单.报损单.报溢单.调拨单.盘点单及期初库存单");
}
