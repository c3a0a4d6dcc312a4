#include "reports/stock/PeriodStatement.h"

#include "core/accountset/KeptBalances.h"
#include "reports/frame/ReportFilters.h"
#include "reports/stock/PeriodGoodsIndex.h"
#include "reports/stock/PeriodReadPlan.h"
#include "stock/StockScales.h"

#include <QHash>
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

namespace {
// What the reads bring for one goods code, as read: codes that differ in
// letter case only meet in the statement's rows afterwards, and only the
// codes with lines in the opening or the range get a row at all.
struct Staged {
    QVector<Decimal> quantity, amount; // per movement: the range's, as the lines carry them
    Decimal openingQuantity, openingAmount;
    qint64 lines = 0; // in the opening and the range
};

class Stage {
public:
    explicit Stage(int kinds) : m_kinds(kinds) {}
    Staged &at(const QString &code)
    {
        const auto found = m_index.constFind(code);
        if (found != m_index.cend()) return m_rows[*found];
        m_index.insert(code, int(m_rows.size()));
        m_codes.append(code);
        m_rows.append(Staged{QVector<Decimal>(m_kinds), QVector<Decimal>(m_kinds), {}, {}, 0});
        return m_rows.last();
    }
    const QVector<QString> &codes() const { return m_codes; }
    const QVector<Staged> &rows() const { return m_rows; }

private:
    int m_kinds;
    QHash<QString, int> m_index;
    QVector<QString> m_codes;
    QVector<Staged> m_rows;
};

void addTimes(Decimal &to, const Decimal &value, int times)
{
    if (times == 1) to += value;
    else if (times == -1) to -= value;
    else if (times != 0) to += Decimal(times) * value;
}

// A leg's sums read with their weight.
void addLeg(Staged &s, const StockMovement &m, int k, const PieceWeight &w, const Decimal &quantity,
            const Decimal &amount, qint64 lines)
{
    addTimes(s.quantity[k], quantity, w.range);
    addTimes(s.amount[k], amount, w.range);
    addTimes(s.openingQuantity, quantity, w.opening * m.sign);
    addTimes(s.openingAmount, amount, w.opening * m.sign);
    s.lines += w.counted * lines;
}

// Codes differing in letter case only meet in one row, named by the first
// by character codes of those the documents hold: the same code whichever
// way, and in whatever order, the movements are read.
void nameRow(PeriodGoods &g, const QString &code)
{
    if (code < g.code) g.code = code;
}

QDate monthOf(const QVariant &ny)
{
    const QString text = ny.toString();
    if (ny.isNull() || text.size() < 7) return {};
    return QDate(text.left(4).toInt(), text.mid(5, 2).toInt(), 1);
}

// The days the kept lines lie between: the first and last kept month, as
// far as the documents' dates reach into them (each one look-up of an index).
std::pair<QDate, QDate> keptDays(const Db &db, const QVector<StockMovement> &movements)
{
    const QString months = KeptMonthTable();
    QDate first = monthOf(db.scalar(QStringLiteral("select min(NY) from ") + months));
    const QDate lastMonth = monthOf(db.scalar(QStringLiteral("select max(NY) from ") + months));
    if (!first.isValid() || !lastMonth.isValid()) return {};
    QDate last = lastMonth.addMonths(1).addDays(-1);
    QDate earliest, latest;
    QStringList headers;
    for (const StockMovement &m : movements) {
        if (headers.contains(m.headerTable())) continue;
        headers << m.headerTable();
        const QDate a = ParseDbDateTime(db.scalar(QStringLiteral("select min(RQ) from ") + m.headerTable())).date();
        const QDate b = ParseDbDateTime(db.scalar(QStringLiteral("select max(RQ) from ") + m.headerTable())).date();
        if (a.isValid() && (!earliest.isValid() || a < earliest)) earliest = a;
        if (b.isValid() && (!latest.isValid() || b > latest)) latest = b;
    }
    if (earliest.isValid() && earliest > first) first = earliest;
    if (latest.isValid() && latest < last) last = latest;
    return {first, last};
}
} // namespace

std::optional<PeriodStatement> ReadPeriodStatement(const Db &db, const PeriodRequest &request, QString *refusal)
{
    const std::optional<QDate> start = LedgerStartDate(db, request.from, request.to, refusal);
    if (!start) return std::nullopt;
    PeriodStatement st;
    st.openingStart = *start;
    for (const StockMovement &m : StockMovements())
        if (m.code != kOpeningKind) st.movements.append(m);
    const int kinds = int(st.movements.size());
    PeriodGoodsIndex index(st, kinds);
    const SqlCondition goodsCondition = categoryCondition(db, QStringLiteral("M.SPBM"), request.category);
    const QVariant begin(start->startOfDay());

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
            const QString code = r.value(0).toString();
            PeriodGoods &g = index.at(code);
            nameRow(g, code);
            g.moved = true;
            g.openingQuantity += Decimal::fromVariant(r.value(1), StockScale::Quantity);
            g.openingAmount += Decimal::fromVariant(r.value(2), StockScale::Amount);
        });
    }

    // The other movements, from the kept sums where the set keeps them.
    PeriodReadPlan plan;
    if (!request.documentsOnly && KeepsBalances(db)) {
        const auto [firstDay, lastDay] = keptDays(db, st.movements);
        plan = PlanPeriodRead(*start, request.from, request.to, firstDay, lastDay);
    } else {
        plan = PlanDocumentRead(*start, request.from, request.to);
    }
    Stage stage(kinds);
    QHash<int, int> legOfOrder;
    for (int k = 0; k < kinds; ++k) legOfOrder.insert(st.movements[k].order, k);
    SqlCondition keptFilter = WarehouseFilter(db, QStringLiteral("CKBM"), request.warehouse);
    keptFilter += categoryCondition(db, QStringLiteral("SPBM"), request.category);
    if (plan.totals) {
        SqlCondition q{QStringLiteral("select SPBM,sum(SL),sum(JE),sum(BS) from ") + KeptTotalTable()
                           + QStringLiteral(" where 1=1"),
                       {}};
        q += keptFilter;
        q.sql += QStringLiteral(" group by SPBM");
        const PieceWeight w = plan.totalsWeight;
        forEachRow(db, q, [&](const QSqlQuery &r) {
            // Each leg with its sign already.
            Staged &s = stage.at(r.value(0).toString());
            addTimes(s.openingQuantity, Decimal::fromVariant(r.value(1), StockScale::Quantity), w.opening);
            addTimes(s.openingAmount, Decimal::fromVariant(r.value(2), StockScale::Amount), w.opening);
            s.lines += w.counted * r.value(3).toLongLong();
        });
    }
    for (const MonthRead &month : plan.months) {
        SqlCondition q{QStringLiteral("select SPBM,LX,sum(SL),sum(JE),sum(BS) from ") + KeptMonthTable()
                           + QStringLiteral(" where NY=?"),
                       {month.month.toString(QStringLiteral("yyyy-MM"))}};
        q += keptFilter;
        q.sql += QStringLiteral(" group by SPBM,LX");
        forEachRow(db, q, [&](const QSqlQuery &r) {
            const auto leg = legOfOrder.constFind(r.value(1).toInt());
            if (leg == legOfOrder.cend()) return;
            addLeg(stage.at(r.value(0).toString()), st.movements[*leg], *leg, month.weight,
                   Decimal::fromVariant(r.value(2), StockScale::Quantity),
                   Decimal::fromVariant(r.value(3), StockScale::Amount), r.value(4).toLongLong());
        });
    }
    // The lines of the days the months do not give. The legs of one kind
    // whose reads come out the same (a transfer's two warehouses, where
    // every warehouse counts) share one read.
    for (const LineWindow &window : plan.windows) {
        QVector<SqlCondition> reads;
        QVector<QVector<int>> legsOf; // per read, its movements
        for (int k = 0; k < kinds; ++k) {
            const StockMovement &m = st.movements[k];
            SqlCondition q{QStringLiteral("select M.SPBM,sum(M.SL),sum(M.JE),count(*) from %1 M join %2 Z on Z.ID=M.ID "
                                          "where Z.SH=? and Z.RQ>=? and Z.RQ<?")
                               .arg(m.lineTable(), m.headerTable()),
                           {QStringLiteral("T"), QVariant(window.first.startOfDay()),
                            QVariant(window.last.addDays(1).startOfDay())}};
            q += WarehouseFilter(db, QStringLiteral("Z.") + m.warehouseColumn, request.warehouse);
            q += goodsCondition;
            q.sql += QStringLiteral(" group by M.SPBM");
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
        for (int i = 0; i < reads.size(); ++i) {
            const QVector<int> &legs = legsOf[i];
            forEachRow(db, reads[i], [&](const QSqlQuery &r) {
                Staged &s = stage.at(r.value(0).toString());
                const Decimal quantity = Decimal::fromVariant(r.value(1), StockScale::Quantity);
                const Decimal amount = Decimal::fromVariant(r.value(2), StockScale::Amount);
                const qint64 lines = r.value(3).toLongLong();
                for (int k : legs) addLeg(s, st.movements[k], k, window.weight, quantity, amount, lines);
            });
        }
    }
    // Into the statement's rows: only the codes with lines in the opening
    // or the range; each leg's range sums on their side, a stocktake's by
    // its net.
    for (int i = 0; i < stage.rows().size(); ++i) {
        const Staged &s = stage.rows()[i];
        if (s.lines <= 0) continue;
        PeriodGoods &g = index.at(stage.codes()[i]);
        nameRow(g, stage.codes()[i]);
        g.moved = true;
        g.openingQuantity += s.openingQuantity;
        g.openingAmount += s.openingAmount;
        for (int k = 0; k < kinds; ++k) {
            g.sides[k].quantity += s.quantity[k];
            g.sides[k].amount += s.amount[k];
        }
    }
    for (PeriodGoods &g : st.goods)
        for (int k = 0; k < kinds; ++k) {
            const StockMovement &m = st.movements[k];
            MovementSide &side = g.sides[k];
            side = m.signedQuantity ? SideOf(m, side.quantity, Decimal(), side.amount)
                                    : MovementSide{m.increases(), side.quantity, Decimal(), side.amount};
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
