#include "reports/stock/PeriodMovements.h"

#include "core/accountset/KeptBalances.h"
#include "core/db/ColumnQuantiles.h"
#include "core/db/SideBySideReads.h"
#include "reports/frame/FilterConditions.h"
#include "reports/stock/PeriodReadPlan.h"
#include "reports/stock/PeriodStatement.h"

#include <QSqlQuery>

#include <algorithm>
#include <utility>

void PeriodMovementSums::reserve(qsizetype n)
{
    m_text.reserve(m_text.size() + n * 16);
    m_starts.reserve(m_starts.size() + n);
    m_legs.reserve(m_legs.size() + n * 2 * m_kinds);
    m_opening.reserve(m_opening.size() + n * 2);
    m_lines.reserve(m_lines.size() + n);
}

int PeriodMovementSums::row(QByteArrayView code)
{
    for (int i : {m_lastRow, m_lastRow + 1})
        if (i >= 0 && i < size() && this->code(i) == code) return m_lastRow = i;
    const int found = find(code);
    return m_lastRow = found >= 0 ? found : append(code);
}

int PeriodMovementSums::find(QByteArrayView code)
{
    if (!m_ascending) {
        // The key's bytes are only borrowed for the look-up.
        const auto found = m_index.constFind(QByteArray::fromRawData(code.data(), code.size()));
        return found != m_index.cend() ? *found : -1;
    }
    int low = 0, high = size();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (this->code(mid).compare(code) < 0) low = mid + 1;
        else high = mid;
    }
    return low < size() && this->code(low) == code ? low : -1;
}

int PeriodMovementSums::append(QByteArrayView code)
{
    const int i = size();
    if (m_ascending && i > 0 && this->code(i - 1).compare(code) > 0) {
        m_ascending = false;
        m_index.reserve(i + 1);
        for (int j = 0; j < i; ++j) m_index.insert(this->code(j).toByteArray(), j);
    }
    m_text.append(code);
    m_starts.append(m_text.size());
    if (!m_ascending) m_index.insert(code.toByteArray(), i);
    m_legs.resize(m_legs.size() + 2 * m_kinds);
    m_opening.resize(m_opening.size() + 2);
    m_lines.append(0);
    return i;
}

void PeriodMovementSums::addRange(int i, int k, qint64 quantity, qint64 amount, int times)
{
    m_legs[slot(i, k)] += times * quantity;
    m_legs[slot(i, k) + 1] += times * amount;
}

void PeriodMovementSums::addOpening(int i, qint64 quantity, qint64 amount, int times)
{
    m_opening[2 * i] += times * quantity;
    m_opening[2 * i + 1] += times * amount;
}

SqlCondition GoodsCategoryCondition(const Db &db, const QString &column, const QString &category)
{
    if (category.isEmpty() || category == QLatin1String("%")) return {};
    SqlCondition c{QStringLiteral(" and ") + column + QStringLiteral(" in (select BM from BM_SP"), {}};
    c += CodePrefixFilter(db, QStringLiteral("LB"), category, QStringLiteral("where"));
    c.sql += QStringLiteral(")");
    return c;
}

namespace {
constexpr int kQuantity = 4, kAmount = 2;
// The pieces a month of kept sums over every warehouse is read in.
constexpr int kMonthPieces = 2;

QString marks(qsizetype n)
{
    QStringList m;
    for (qsizetype i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(u',');
}

// The days the kept lines lie between: the first and last kept month, as
// far as the documents' dates reach into them (each one look-up of an index).
std::pair<QDate, QDate> keptDays(const Db &db, const QVector<StockMovement> &movements)
{
    const auto monthOf = [](const QVariant &ny) {
        const QString text = ny.toString();
        return ny.isNull() || text.size() < 7 ? QDate() : QDate(text.left(4).toInt(), text.mid(5, 2).toInt(), 1);
    };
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

class Reader {
public:
    // overWarehouses: whether the set keeps the sums over every warehouse.
    Reader(const Db &db, const PeriodRequest &request, const QVector<StockMovement> &movements, PeriodMovementSums &sums,
           bool overWarehouses)
        : m_db(db), m_request(request), m_movements(movements), m_sums(sums)
    {
        for (int k = 0; k < movements.size(); ++k) {
            if (movements[k].order >= 0) {
                if (movements[k].order >= m_legOfOrder.size()) m_legOfOrder.resize(movements[k].order + 1, -1);
                m_legOfOrder[movements[k].order] = k;
            }
            m_orders << movements[k].order;
            if (movements[k].sign < 0) m_taken << movements[k].order;
        }
        m_keptFilter = WarehouseFilter(db, QStringLiteral("CKBM"), request.warehouse);
        // Every warehouse counts (none chosen, none withheld by the user's
        // rights): one row per goods item instead of one per warehouse.
        if (overWarehouses && m_keptFilter.sql.trimmed().isEmpty()) {
            m_overWarehouses = true;
            m_monthTable = KeptGoodsMonthTable();
            m_totalTable = KeptGoodsTotalTable();
            m_monthCuts = ColumnQuantiles(db, m_monthTable, QStringLiteral("SPBM"), kMonthPieces);
        }
        m_keptFilter += GoodsCategoryCondition(db, QStringLiteral("SPBM"), request.category);
    }

    // The sums of all months: each leg with its sign already. Over every
    // warehouse there is one row per goods item: nothing to group.
    void totals(const PieceWeight &w)
    {
        const auto value = [&](const QString &column, int scale) {
            return m_overWarehouses ? m_db.exactValue(column, scale) : m_db.exactSum(column, scale);
        };
        SqlCondition q{QStringLiteral("select SPBM,%1,%2,%3 from %4 where 1=1")
                           .arg(value(QStringLiteral("SL"), kQuantity), value(QStringLiteral("JE"), kAmount),
                                m_overWarehouses ? QStringLiteral("BS") : QStringLiteral("sum(BS)"), m_totalTable),
                       {}};
        q += m_keptFilter;
        if (!m_overWarehouses) q.sql += QStringLiteral(" group by SPBM");
        // One row per goods item: room for them all at once.
        else m_sums.reserve(m_db.scalar(QStringLiteral("select count(*) from ") + m_totalTable).toLongLong());
        read(q, [this, w](const DirectRow &r) {
            const int i = m_sums.row(r.utf8(0));
            m_sums.addOpening(i, r.exactSum(1, kQuantity), r.exactSum(2, kAmount), w.opening);
            m_sums.addLines(i, r.integer(3), w.counted);
        });
    }

    void month(const MonthRead &m)
    {
        const QVariant ny = m.month.toString(QStringLiteral("yyyy-MM"));
        const QString legs = QStringLiteral(" and LX in (") + marks(m_orders.size()) + u')';
        if (m_overWarehouses) {
            // One row per goods item and leg: read as they lie, each leg
            // given its sign here (the server would sort or hash them only
            // to hand back the same rows). A month of a busy set holds some
            // hundred thousand of them: read in pieces of the codes side by side.
            for (int piece = 0; piece <= m_monthCuts.size(); ++piece) {
                SqlCondition q{QStringLiteral("select SPBM,LX,%1,%2,BS from %3 where NY=?")
                                       .arg(m_db.exactValue(QStringLiteral("SL"), kQuantity),
                                            m_db.exactValue(QStringLiteral("JE"), kAmount), m_monthTable)
                                   + legs,
                               QVariantList{ny} + m_orders};
                if (piece > 0) q += SqlCondition{QStringLiteral(" and SPBM>=?"), {m_monthCuts[piece - 1]}};
                if (piece < m_monthCuts.size()) q += SqlCondition{QStringLiteral(" and SPBM<?"), {m_monthCuts[piece]}};
                q += m_keptFilter;
                read(q, [this, w = m.weight](const DirectRow &r) {
                    const int k = legOf(r.integer(1));
                    if (k < 0) return;
                    add(m_sums.row(r.utf8(0)), k, w, r.exactSum(2, kQuantity), r.exactSum(3, kAmount), r.integer(4));
                });
            }
            return;
        }
        if (m.weight.range == 0) {
            // Only the opening and the lines: one row per goods, each leg with its sign.
            QString sl = QStringLiteral("SL"), je = QStringLiteral("JE");
            QVariantList params;
            if (!m_taken.isEmpty()) {
                const QString taken = QStringLiteral("LX in (") + marks(m_taken.size()) + u')';
                sl = QStringLiteral("case when %1 then -SL else SL end").arg(taken);
                je = QStringLiteral("case when %1 then -JE else JE end").arg(taken);
                params = m_taken + m_taken;
            }
            SqlCondition q{QStringLiteral("select SPBM,%1,%2,sum(BS) from %3 where NY=?")
                               .arg(m_db.exactSum(sl, kQuantity), m_db.exactSum(je, kAmount), m_monthTable)
                               + legs,
                           params + QVariantList{ny} + m_orders};
            q += m_keptFilter;
            q.sql += QStringLiteral(" group by SPBM");
            read(q, [this, w = m.weight](const DirectRow &r) {
                const int i = m_sums.row(r.utf8(0));
                m_sums.addOpening(i, r.exactSum(1, kQuantity), r.exactSum(2, kAmount), w.opening);
                m_sums.addLines(i, r.integer(3), w.counted);
            });
            return;
        }
        SqlCondition q{QStringLiteral("select SPBM,LX,%1,%2,sum(BS) from %3 where NY=?")
                               .arg(m_db.exactSum(QStringLiteral("SL"), kQuantity), m_db.exactSum(QStringLiteral("JE"), kAmount),
                                    m_monthTable)
                           + legs,
                       QVariantList{ny} + m_orders};
        q += m_keptFilter;
        q.sql += QStringLiteral(" group by SPBM,LX");
        read(q, [this, w = m.weight](const DirectRow &r) {
            const int k = legOf(r.integer(1));
            if (k < 0) return;
            add(m_sums.row(r.utf8(0)), k, w, r.exactSum(2, kQuantity), r.exactSum(3, kAmount), r.integer(4));
        });
    }

    // The lines of the days the months do not give. The legs of one kind
    // whose reads come out the same (a transfer's two warehouses, where
    // every warehouse counts) share one read.
    void window(const LineWindow &window)
    {
        const SqlCondition goods = GoodsCategoryCondition(m_db, QStringLiteral("M.SPBM"), m_request.category);
        QVector<SqlCondition> reads;
        QVector<QVector<int>> legsOf; // per read, its movements
        for (int k = 0; k < m_movements.size(); ++k) {
            const StockMovement &m = m_movements[k];
            SqlCondition q{QStringLiteral("select M.SPBM,%1,%2,count(*) from %3 M join %4 Z on Z.ID=M.ID "
                                          "where Z.SH=? and Z.RQ>=? and Z.RQ<?")
                               .arg(m_db.exactSum(QStringLiteral("M.SL"), kQuantity),
                                    m_db.exactSum(QStringLiteral("M.JE"), kAmount), m.lineTable(), m.headerTable()),
                           {QStringLiteral("T"), QVariant(window.first.startOfDay()),
                            QVariant(window.last.addDays(1).startOfDay())}};
            q += WarehouseFilter(m_db, QStringLiteral("Z.") + m.warehouseColumn, m_request.warehouse);
            q += goods;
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
        for (int n = 0; n < reads.size(); ++n) {
            read(reads[n], [this, legs = legsOf[n], w = window.weight](const DirectRow &r) {
                const int i = m_sums.row(r.utf8(0));
                const qint64 quantity = r.exactSum(1, kQuantity), amount = r.exactSum(2, kAmount);
                const qint64 lines = r.integer(3);
                for (int k : legs) add(i, k, w, quantity, amount, lines);
            });
        }
    }

    // Every read asked for, the server working on them side by side where
    // it can; their rows summed here one read at a time.
    void run() const { ReadDirectRowsSideBySide(m_db, m_reads); }

private:
    // Hundreds of thousands of sums: read past Qt's copies of every value.
    void read(const SqlCondition &q, std::function<void(const DirectRow &)> each)
    {
        m_reads.append({q.sql, q.params, std::move(each)});
    }

    // The movement of a kept row's leg; -1 for one not read here.
    int legOf(qint64 order) const { return order >= 0 && order < m_legOfOrder.size() ? m_legOfOrder[order] : -1; }

    // A leg's sums with their weight.
    void add(int i, int k, const PieceWeight &w, qint64 quantity, qint64 amount, qint64 lines)
    {
        m_sums.addRange(i, k, quantity, amount, w.range);
        m_sums.addOpening(i, quantity, amount, w.opening * m_movements[k].sign);
        m_sums.addLines(i, lines, w.counted);
    }

    const Db &m_db;
    const PeriodRequest &m_request;
    const QVector<StockMovement> &m_movements;
    PeriodMovementSums &m_sums;
    QVector<int> m_legOfOrder; // by order
    QVariantList m_orders, m_taken;
    SqlCondition m_keptFilter;
    // Reading the sums over every warehouse: one row per key, no grouping.
    bool m_overWarehouses = false;
    QString m_monthTable = KeptMonthTable(), m_totalTable = KeptTotalTable();
    QStringList m_monthCuts; // the codes a month's read is cut at
    QVector<DirectRead> m_reads;
};
} // namespace

void ReadPeriodMovements(const Db &db, const PeriodRequest &request, const QDate &start,
                         const QVector<StockMovement> &movements, PeriodMovementSums &sums)
{
    PeriodReadPlan plan;
    bool overWarehouses = false;
    if (!request.documentsOnly && KeepsBalances(db)) {
        const auto [firstDay, lastDay] = keptDays(db, movements);
        plan = PlanPeriodRead(start, request.from, request.to, firstDay, lastDay);
        overWarehouses = KeepsGoodsBalances(db);
    } else {
        plan = PlanDocumentRead(start, request.from, request.to);
    }
    Reader reader(db, request, movements, sums, overWarehouses);
    if (plan.totals) reader.totals(plan.totalsWeight);
    for (const MonthRead &m : plan.months) reader.month(m);
    for (const LineWindow &w : plan.windows) reader.window(w);
    reader.run();
}
