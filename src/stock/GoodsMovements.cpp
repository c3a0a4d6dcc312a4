/*
 * Lists the audited lines of one goods item across every registered stock movement as one
 * union-all statement, optionally narrowed to a warehouse, and reads its rows back into balances.
 * Each row's first column is its movement's order; SumMovements maps that order back through
 * MovementOfOrder and turns each row into an increase or decrease with SideOf. LedgerStartDate
 * picks the day a balance must be summed from.
 */
#include "stock/GoodsMovements.h"

#include "core/accountset/AccountSetCatalog.h"
#include "stock/StockScales.h"

#include <QHash>
#include <QSqlQuery>

namespace {
// The opening stock, whose audited documents start a year's balance afresh.
const QString kOpeningHeader = QStringLiteral("QCKCD_ZB");

// The handler's name of a header table's movements: its JBRMC, or empty
// where the table has none (the opening stock). Kept per thread: the
// catalogue does not change while the program runs.
QString handlerOf(const QString &headerTable)
{
    // Per-thread cache, so no lock is needed: each header table is looked up in the catalogue once
    // per thread, and the select expression is stored rather than a flag.
    thread_local QHash<QString, QString> known;
    const auto found = known.constFind(headerTable);
    if (found != known.cend()) return *found;
    const bool has = AccountSetCatalog::Standard().column(headerTable, QStringLiteral("JBRMC")) != nullptr;
    return *known.insert(headerTable, has ? QStringLiteral("Z.JBRMC") : QStringLiteral("''"));
}
} // namespace

WarehouseCondition ExactWarehouse(const QString &code)
{
    return [code](const QString &column) { return SqlCondition{QStringLiteral(" and ") + column + QStringLiteral("=?"), {code}}; };
}

SqlCondition GoodsMovementsStatement(const QString &goods, const QDate &from, const QDate &to,
                                     const WarehouseCondition &warehouse)
{
    SqlCondition all;
    // The end is exclusive at the start of the day after `to`, so a range from 1 March to 31 March
    // reads RQ >= 1 March 00:00 and RQ < 1 April 00:00.
    const QVariant start(from.startOfDay()), end(to.addDays(1).startOfDay());
    for (const StockMovement &m : StockMovements()) {
        const QString head = m.headerTable();
        const QString handler = handlerOf(head);
        // From the goods' lines (their index leads with the goods code) to
        // their headers by key.
        SqlCondition one{QStringLiteral("select %1 as SORT,Z.ID,Z.RQ,M.SL,M.DJ,M.JE,%2 as JBRMC,Z.BZ from %3 M join %4 Z "
                                        "on Z.ID=M.ID where M.SPBM=? and Z.SH=? and Z.RQ>=? and Z.RQ<?")
                             .arg(m.order)
                             .arg(handler, m.lineTable(), head),
                         {goods, QStringLiteral("T"), start, end}};
        if (warehouse) one += warehouse(QStringLiteral("Z.") + m.warehouseColumn);
        if (!all.isEmpty()) all.sql += QStringLiteral(" union all ");
        all += one;
    }
    return all;
}

std::optional<QDate> LedgerStartDate(const Db &db, const QDate &from, const QDate &to, QString *refusal)
{
    const QDate yearStart(to.year(), 1, 1);
    // Any one audited opening document dated within the calendar year of `to` is enough;
    // limitClause(1) stops at the first.
    const QVariant found = db.scalar(QStringLiteral("select 1 from ") + kOpeningHeader
                                         + QStringLiteral(" where RQ>=? and RQ<? and SH=?") + db.limitClause(1),
                                     {QVariant(yearStart.startOfDay()), QVariant(yearStart.addYears(1).startOfDay()),
                                      QStringLiteral("T")});
    if (!found.isValid() || found.isNull()) return QDate(1899, 1, 1);
    if (from.year() != to.year()) {
        if (refusal) *refusal = QStringLiteral("日期范围不能跨年度！");
        return std::nullopt;
    }
    return yearStart;
}

MovementSide SideOf(const StockMovement &movement, const Decimal &quantity, const Decimal &price, const Decimal &amount)
{
    // For a movement whose quantity carries its sign, that sign picks the side and the figures are
    // shown positive: SL -3 with JE -30 gives a decrease of 3 and 30, and a zero quantity counts
    // as a decrease.
    if (movement.signedQuantity) {
        if (quantity > Decimal(0)) return {true, quantity, price, amount};
        return {false, -quantity, price, -amount};
    }
    return {movement.increases(), quantity, price, amount};
}

const StockMovement *MovementOfOrder(const QVector<StockMovement> &movements, int order)
{
    for (const StockMovement &m : movements)
        if (m.order == order) return &m;
    return nullptr;
}

StockBalance SumMovements(const Db &db, const SqlCondition &statement)
{
    const QVector<StockMovement> movements = StockMovements();
    StockBalance balance;
    QSqlQuery q = db.exec(statement.sql, statement.params);
    while (q.next()) {
        const StockMovement *m = MovementOfOrder(movements, q.value(0).toInt());
        if (!m) continue;
        // The price plays no part in a balance, so an empty Decimal stands in for it; only SL
        // (column 3) and JE (column 5) are read.
        const MovementSide side = SideOf(*m, Decimal::fromVariant(q.value(3), StockScale::Quantity), Decimal(),
                                         Decimal::fromVariant(q.value(5), StockScale::Amount));
        balance.quantity += side.increase ? side.quantity : -side.quantity;
        balance.amount += side.increase ? side.amount : -side.amount;
    }
    db.checkFetched(q);
    return balance;
}
