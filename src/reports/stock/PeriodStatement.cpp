#include "reports/stock/PeriodStatement.h"

#include "reports/frame/FilterConditions.h"
#include "reports/stock/PeriodGoodsIndex.h"
#include "stock/StockScales.h"

#include <QSqlQuery>

#include <algorithm>
#include <numeric>

namespace {
const QString kOpeningKind = OpeningStockCode();

Decimal sumOf(const QVector<MovementSide> &sides, bool increase, bool amount)
{
    Decimal sum;
    for (const MovementSide &s : sides)
        if (s.increase == increase) sum += amount ? s.amount : s.quantity;
    return sum;
}

// Reads the statement's rows straight from the query, the values by their
// place: a report of every goods item reads hundreds of thousands of rows.
template <class Each> void forEachRow(const Db &db, const SqlCondition &q, Each each)
{
    QSqlQuery rows = db.exec(q.sql, q.params);
    while (rows.next()) each(rows);
    db.checkFetched(rows);
}

// The goods of the chosen category, as a condition on M.SPBM.
SqlCondition categoryCondition(const Db &db, const QString &column, const QString &category)
{
    if (category.isEmpty() || category == QLatin1String("%")) return {};
    SqlCondition c{QStringLiteral(" and ") + column + QStringLiteral(" in (select BM from BM_SP"), {}};
    c += CodePrefixFilter(db, QStringLiteral("LB"), category, QStringLiteral("where"));
    c.sql += QStringLiteral(")");
    return c;
}
} // namespace

Decimal PeriodGoods::increaseQuantity() const { return sumOf(sides, true, false); }
Decimal PeriodGoods::increaseAmount() const { return sumOf(sides, true, true); }
Decimal PeriodGoods::decreaseQuantity() const { return sumOf(sides, false, false); }
Decimal PeriodGoods::decreaseAmount() const { return sumOf(sides, false, true); }

std::optional<PeriodStatement> ReadPeriodStatement(const Db &db, const PeriodRequest &request, QString *refusal)
{
    const std::optional<QDate> start = LedgerStartDate(db, request.from, request.to, refusal);
    if (!start) return std::nullopt;
    PeriodStatement st;
    st.openingStart = *start;
    for (const StockMovement &m : StockMovements())
        if (m.code != kOpeningKind) st.movements.append(m);
    PeriodGoodsIndex index(st, int(st.movements.size()));
    const SqlCondition goodsCondition = categoryCondition(db, QStringLiteral("M.SPBM"), request.category);
    const QVariant begin(start->startOfDay()), first(request.from.startOfDay()),
        end(request.to.addDays(1).startOfDay());

    // The opening stock documents: every one from the balance's start to
    // the end of the end day's year. Where no such document lies in that
    // year, one dated inside a range from an earlier year thus counts in
    // the opening, as the ledger counts it, instead of nowhere.
    {
        SqlCondition q{QStringLiteral("select M.SPBM,sum(M.SL) as SL,sum(M.JE) as JE from QCKCD_MX M join QCKCD_ZB Z "
                                      "on Z.ID=M.ID where Z.SH=? and Z.RQ>=? and Z.RQ<?"),
                       {QStringLiteral("T"), begin, QVariant(QDate(request.to.year() + 1, 1, 1).startOfDay())}};
        q += WarehouseFilter(db, QStringLiteral("Z.CKBM"), request.warehouse);
        q += goodsCondition;
        q.sql += QStringLiteral(" group by M.SPBM");
        forEachRow(db, q, [&](const QSqlQuery &r) {
            PeriodGoods &g = index.at(r.value(0).toString());
            g.moved = true;
            g.openingQuantity += Decimal::fromVariant(r.value(1), StockScale::Quantity);
            g.openingAmount += Decimal::fromVariant(r.value(2), StockScale::Amount);
        });
    }
    // Each kind in one grouped read, its lines summed apart on either side
    // of the first day (B 1: before it, rolling the opening forward; B 0:
    // the range's). Two sums per group instead of four split ones: the
    // grouping is most of the database's work here. The legs of one kind
    // whose reads come out the same (a transfer's two warehouses, where
    // every warehouse counts) share one read.
    QVector<SqlCondition> reads;
    QVector<QVector<int>> legsOf; // per read, its movements
    for (int k = 0; k < st.movements.size(); ++k) {
        const StockMovement &m = st.movements[k];
        SqlCondition q{QStringLiteral("select M.SPBM,case when Z.RQ<? then 1 else 0 end as B,sum(M.SL) as SL,"
                                      "sum(M.JE) as JE from %1 M join %2 Z on Z.ID=M.ID where Z.SH=? and Z.RQ>=? and Z.RQ<?")
                           .arg(m.lineTable(), m.headerTable()),
                       {first, QStringLiteral("T"), begin, end}};
        q += WarehouseFilter(db, QStringLiteral("Z.") + m.warehouseColumn, request.warehouse);
        q += goodsCondition;
        q.sql += QStringLiteral(" group by 1,2");
        const auto same = std::find_if(reads.cbegin(), reads.cend(), [&q](const SqlCondition &r) {
            return r.sql == q.sql && r.params == q.params;
        });
        if (same != reads.cend()) {
            legsOf[same - reads.cbegin()] << k;
        } else {
            reads << q;
            legsOf << QVector<int>{k};
        }
    }
    const auto add = [&st](PeriodGoods &g, int k, bool before, const Decimal &quantity, const Decimal &amount) {
        const StockMovement &m = st.movements[k];
        if (before) {
            const Decimal sign(m.sign);
            g.openingQuantity += sign * quantity;
            g.openingAmount += sign * amount;
            return;
        }
        // Codes differing in letter case only come as rows of their own and
        // meet here: a stocktake's side is that of their net.
        MovementSide &sum = g.sides[k];
        if (m.signedQuantity) {
            const auto net = [&sum](const Decimal &d) { return sum.increase ? d : -d; };
            sum = SideOf(m, net(sum.quantity) + quantity, Decimal(), net(sum.amount) + amount);
        } else {
            sum.increase = m.increases();
            sum.quantity += quantity;
            sum.amount += amount;
        }
    };
    for (int i = 0; i < reads.size(); ++i) {
        const QVector<int> &legs = legsOf[i];
        forEachRow(db, reads[i], [&](const QSqlQuery &r) {
            PeriodGoods &g = index.at(r.value(0).toString());
            g.moved = true;
            const bool before = r.value(1).toInt() != 0;
            const Decimal quantity = Decimal::fromVariant(r.value(2), StockScale::Quantity);
            const Decimal amount = Decimal::fromVariant(r.value(3), StockScale::Amount);
            for (int k : legs) add(g, k, before, quantity, amount);
        });
    }
    if (request.withStock) {
        SqlCondition q{QStringLiteral("select SPBM,sum(KCSL) as KCSL from KC_KCDTB where 1=1"), {}};
        q += WarehouseFilter(db, QStringLiteral("CKBM"), request.warehouse);
        q += categoryCondition(db, QStringLiteral("SPBM"), request.category);
        q.sql += QStringLiteral(" group by SPBM having sum(KCSL)<>0");
        forEachRow(db, q, [&](const QSqlQuery &r) {
            index.at(r.value(0).toString()).stock = Decimal::fromVariant(r.value(1), StockScale::Quantity);
        });
    }
    // The names from the goods list: the first goods item of a code,
    // letter case ignored, names the row.
    {
        SqlCondition q{QStringLiteral("select BM,MC,SX01,SX02,JLDW from BM_SP where 1=1"), {}};
        q += CodePrefixFilter(db, QStringLiteral("LB"), request.category);
        forEachRow(db, q, [&](const QSqlQuery &r) {
            PeriodGoods *g = index.find(r.value(0).toString());
            if (!g || g->known) return;
            g->known = true;
            g->name = r.value(1).toString();
            g->attr1 = r.value(2).toString();
            g->attr2 = r.value(3).toString();
            g->unit = r.value(4).toString();
        });
    }
    // By code: the places are sorted, then each row moved once, instead of
    // the rows themselves being swapped about.
    QVector<int> order(st.goods.size());
    std::iota(order.begin(), order.end(), 0);
    const QVector<PeriodGoods> &goods = st.goods;
    std::sort(order.begin(), order.end(), [&goods](int a, int b) { return goods[a].code < goods[b].code; });
    QVector<PeriodGoods> sorted;
    sorted.reserve(st.goods.size());
    for (int i : order) sorted.append(std::move(st.goods[i]));
    st.goods = std::move(sorted);
    return st;
}
