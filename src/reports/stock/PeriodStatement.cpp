#include "reports/stock/PeriodStatement.h"

#include "core/db/DirectRows.h"
#include "reports/frame/FilterConditions.h"
#include "reports/stock/PeriodGoodsIndex.h"
#include "reports/stock/PeriodMovements.h"
#include "stock/StockScales.h"

#include <QSqlQuery>

#include <algorithm>
#include <numeric>

namespace {
const QString kOpeningKind = OpeningStockCode();

Decimal sumOf(const QVector<std::pair<int, MovementSide>> &sides, bool increase, bool amount)
{
    Decimal sum;
    for (const auto &[kind, s] : sides)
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

// Codes differing in letter case only meet in one row, named by the first
// by character codes of those the documents hold: the same code whichever
// way, and in whatever order, the movements are read.
void nameRow(PeriodGoods &g, const QString &code)
{
    if (code < g.code) g.code = code;
}
} // namespace

MovementSide &PeriodGoods::side(int kind)
{
    for (auto &[k, s] : sides)
        if (k == kind) return s;
    sides.append({kind, MovementSide{}});
    return sides.last().second;
}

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
    const int kinds = int(st.movements.size());
    PeriodGoodsIndex index(st);

    // The opening stock documents: every one from the balance's start to
    // the end of the end day's year. Where no such document lies in that
    // year, one dated inside a range from an earlier year thus counts in
    // the opening, as the ledger counts it, instead of nowhere.
    {
        SqlCondition q{QStringLiteral("select M.SPBM,sum(M.SL) as SL,sum(M.JE) as JE from QCKCD_MX M join QCKCD_ZB Z "
                                      "on Z.ID=M.ID where Z.SH=? and Z.RQ>=? and Z.RQ<?"),
                       {QStringLiteral("T"), QVariant(start->startOfDay()),
                        QVariant(QDate(request.to.year() + 1, 1, 1).startOfDay())}};
        q += WarehouseFilter(db, QStringLiteral("Z.CKBM"), request.warehouse);
        q += GoodsCategoryCondition(db, QStringLiteral("M.SPBM"), request.category);
        q.sql += QStringLiteral(" group by M.SPBM");
        forEachRow(db, q, [&](const QSqlQuery &r) {
            const QString code = r.value(0).toString();
            PeriodGoods &g = index.at(code);
            nameRow(g, code);
            g.moved = true;
            g.openingQuantity += Decimal::fromVariant(r.value(1), StockScale::Quantity);
            g.openingAmount += Decimal::fromVariant(r.value(2), StockScale::Amount);
        });
    }

    // The other movements, into the rows of the codes with lines in the
    // opening or the range: each leg's range sums on their side, a
    // stocktake's by its net.
    {
        PeriodMovementSums sums(kinds);
        ReadPeriodMovements(db, request, *start, st.movements, sums);
        index.reserve(sums.size());
        for (int i = 0; i < sums.size(); ++i) {
            if (sums.lines(i) <= 0) continue;
            const QString code = QString::fromUtf8(sums.code(i));
            PeriodGoods &g = index.at(code);
            nameRow(g, code);
            g.moved = true;
            g.openingQuantity += sums.openingQuantity(i);
            g.openingAmount += sums.openingAmount(i);
            qsizetype moved = 0;
            for (int k = 0; k < kinds; ++k) moved += sums.rangeIsZero(i, k) ? 0 : 1;
            g.sides.reserve(g.sides.size() + moved);
            for (int k = 0; k < kinds; ++k) {
                if (sums.rangeIsZero(i, k)) continue;
                MovementSide &side = g.side(k);
                side.quantity += sums.quantity(i, k);
                side.amount += sums.amount(i, k);
            }
        }
    }
    for (PeriodGoods &g : st.goods)
        for (auto &[k, side] : g.sides) {
            const StockMovement &m = st.movements[k];
            side = m.signedQuantity ? SideOf(m, side.quantity, Decimal(), side.amount)
                                    : MovementSide{m.increases(), side.quantity, Decimal(), side.amount};
        }

    if (request.withStock) {
        // Every goods item and warehouse: the sums exact, read past Qt's copies.
        const QString sum = db.exactSum(QStringLiteral("KCSL"), StockScale::Quantity);
        SqlCondition q{QStringLiteral("select SPBM,%1 from KC_KCDTB where 1=1").arg(sum), {}};
        q += WarehouseFilter(db, QStringLiteral("CKBM"), request.warehouse);
        q += GoodsCategoryCondition(db, QStringLiteral("SPBM"), request.category);
        q.sql += QStringLiteral(" group by SPBM having %1<>0").arg(sum);
        ReadDirectRows(db, q.sql, q.params, [&](const DirectRow &r) {
            index.at(r.text(0)).stock = Decimal::fromRaw(r.exactSum(1, StockScale::Quantity), StockScale::Quantity);
        });
    }
    // The names from the goods list: the first goods item of a code,
    // letter case ignored, names the row.
    {
        SqlCondition q{QStringLiteral("select BM,MC,SX01,SX02,JLDW from BM_SP where 1=1"), {}};
        q += CodePrefixFilter(db, QStringLiteral("LB"), request.category);
        ReadDirectRows(db, q.sql, q.params, [&](const DirectRow &r) {
            PeriodGoods *g = index.find(r.text(0));
            if (!g || g->known) return;
            g->known = true;
            g->name = r.text(1);
            g->attr1 = r.text(2);
            g->attr2 = r.text(3);
            g->unit = r.text(4);
        });
    }
    // By code: the places are sorted, then each row moved once, instead of
    // the rows themselves being swapped about.
    QVector<int> order(st.goods.size());
    std::iota(order.begin(), order.end(), 0);
    const QVector<PeriodGoods> &goods = st.goods;
    const auto byCode = [&goods](int a, int b) { return goods[a].code < goods[b].code; };
    // Mostly read in that order already: then a look through is enough.
    if (!std::is_sorted(order.begin(), order.end(), byCode)) std::sort(order.begin(), order.end(), byCode);
    QVector<PeriodGoods> sorted;
    sorted.reserve(st.goods.size());
    for (int i : order) sorted.append(std::move(st.goods[i]));
    st.goods = std::move(sorted);
    return st;
}
