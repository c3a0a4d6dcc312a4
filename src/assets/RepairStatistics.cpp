/*
 * Builds the three statements of the repair statistics and joins their rows into one row per
 * asset, with a totals row first. The period and cumulated counts share one grouped query over
 * WXD_ZB that differs only in its date condition, and both carry the same department and category
 * filters. RepairStatistics gathers either count's rows in m_counts, keyed by ZCBM, and the
 * register's rows in m_assets, keyed by upper-case BM. result() then matches the two without
 * regard to case, sums the totals and computes the cost rates. Call clear() before gathering a new
 * report.
 */
#include "assets/RepairStatistics.h"

#include "assets/AssetQueries.h"

#include "core/db/LikeLiteral.h"

namespace {
// The extra condition of both counts: the order's department, the asset's
// category in the register.
SqlCondition extraCondition(const Db &db, const RepairStatisticsQuery &q)
{
    // "%" or empty means every department; otherwise the code is used as a prefix on SYBMBM, so
    // "01" also matches "0102".
    SqlCondition c;
    if (q.department != QLatin1String("%") && !q.department.isEmpty())
        c += {QStringLiteral(" and ") + db.likeLiteral(QStringLiteral("SYBMBM")), {LikeLiteral(q.department) + u'%'}};
    // The category is read from the register through ZCBM, so the filter uses the category the
    // asset has now, not the one it had when the order was written.
    if (q.category != QLatin1String("%") && !q.category.isEmpty())
        c += {QStringLiteral(" and ZCBM in (select BM from GDZC_ZB where ") + db.likeLiteral(QStringLiteral("LB")) + u')',
              {LikeLiteral(q.category) + u'%'}};
    return c;
}

// The date condition comes first so that its parameters come before those of the extra condition,
// matching the order of the placeholders; grouping by ZCBM gives one row per asset.
SqlCondition countStatement(const Db &db, const SqlCondition &dates, const RepairStatisticsQuery &q)
{
    SqlCondition s{QStringLiteral("select ZCBM,count(*) as WXCS,") + db.exactSum(QStringLiteral("WXFY"), 2)
                       + QStringLiteral(" as WXFY from WXD_ZB where ") + dates.sql,
                   dates.params};
    s += extraCondition(db, q);
    s.sql += QStringLiteral(" group by ZCBM");
    return s;
}

// A total stays empty until some value is present, so a column with no values gives an empty total
// rather than 0.
template <class T> void add(std::optional<T> &total, const std::optional<T> &v)
{
    if (v) total = total.value_or(T()) + *v;
}

QVariant shown(const std::optional<Decimal> &v) { return v ? v->toVariant() : QVariant(); }
QVariant shown(const std::optional<qint64> &v) { return v ? QVariant(qlonglong(*v)) : QVariant(); }
// Used for the totals row: a sum of 0 or below is left empty.
QVariant shownAboveZero(const std::optional<Decimal> &v) { return v && v->sign() > 0 ? v->toVariant() : QVariant(); }
QVariant shownAboveZero(const std::optional<qint64> &v) { return v && *v > 0 ? QVariant(qlonglong(*v)) : QVariant(); }
} // namespace

SqlCondition RepairPeriodStatement(const Db &db, const RepairStatisticsQuery &q)
{
    // The upper bound is the start of the day after `to`, so any time on `to` counts; with to = 31
    // March the condition is RQ before 1 April 00:00.
    return countStatement(db, {QStringLiteral("RQ>=? and RQ<?"), {q.from.startOfDay(), q.to.addDays(1).startOfDay()}}, q);
}

SqlCondition RepairCumulatedStatement(const Db &db, const RepairStatisticsQuery &q)
{
    // No lower bound: every order sent up to the end of `to`.
    return countStatement(db, {QStringLiteral("RQ<?"), {q.to.addDays(1).startOfDay()}}, q);
}

SqlCondition RepairAssetStatement() { return {QStringLiteral("select BM,MC,XHGG,SCCJ,YZ from GDZC_ZB"), {}}; }

std::optional<Decimal> RepairCostRate(const Decimal &cost, const Decimal &value)
{
    // A value of 0 or below gives no rate and so no division by zero. Example: cost 150, value
    // 1000 gives 15000 / 1000 = 15.00.
    if (value.sign() <= 0) return std::nullopt;
    // Costs are not negative, so half away from zero is half up.
    return (cost * Decimal(100)).divided(value, 2);
}

void RepairStatistics::clear()
{
    m_counts.clear();
    m_assets.clear();
}

void RepairStatistics::addPeriod(const QVector<DbRow> &rows)
{
    for (const DbRow &r : rows) {
        // operator[] creates the entry, so an asset with orders only in the cumulated statement
        // still gets a row, with empty period fields.
        Counts &c = m_counts[r.text(QStringLiteral("ZCBM"))];
        c.periodCount = r.value(QStringLiteral("WXCS")).toLongLong();
        c.periodCost = m_db.sumValue(r.value(QStringLiteral("WXFY")), 2);
    }
}

void RepairStatistics::addCumulated(const QVector<DbRow> &rows)
{
    for (const DbRow &r : rows) {
        Counts &c = m_counts[r.text(QStringLiteral("ZCBM"))];
        c.count = r.value(QStringLiteral("WXCS")).toLongLong();
        c.cost = m_db.sumValue(r.value(QStringLiteral("WXFY")), 2);
    }
}

void RepairStatistics::addAssets(const QVector<DbRow> &rows)
{
    // Upper-cased so that a ZCBM differing only in case still finds its asset.
    for (const DbRow &r : rows)
        m_assets.insert(r.text(QStringLiteral("BM")).toUpper(),
                        {r.text(QStringLiteral("MC")), r.text(QStringLiteral("XHGG")), r.text(QStringLiteral("SCCJ")),
                         r.decimal(QStringLiteral("YZ"), 2)});
}

QVector<QVariantMap> RepairStatistics::result() const
{
    QVector<QVariantMap> rows;
    std::optional<qint64> periodCount, count;
    std::optional<Decimal> periodCost, cost;
    Decimal value, registeredCost;
    // QMap iterates in key order, so the rows come out ordered by ZCBM.
    for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it) {
        const Counts &c = it.value();
        add(periodCount, c.periodCount);
        add(periodCost, c.periodCost);
        add(count, c.count);
        add(cost, c.cost);
        QVariantMap row{{QStringLiteral("ZCBM"), it.key()},
                        {QStringLiteral("WXCS1"), shown(c.periodCount)},
                        {QStringLiteral("WXFY1"), shown(c.periodCost)},
                        {QStringLiteral("WXCS2"), shown(c.count)},
                        {QStringLiteral("WXFY2"), shown(c.cost)}};
        // An asset no longer in the register keeps its counts in the totals but gets no name,
        // value or rate.
        const auto asset = m_assets.constFind(it.key().toUpper());
        if (asset != m_assets.cend()) {
            row.insert(QStringLiteral("ZCMC"), asset->name);
            row.insert(QStringLiteral("XHGG"), asset->model);
            row.insert(QStringLiteral("SCCJ"), asset->maker);
            row.insert(QStringLiteral("YZ"), asset->value.toVariant());
            value += asset->value;
            // Only registered assets add to the cost behind the totals rate, matching the value
            // they add above.
            registeredCost += c.cost.value_or(Decimal());
            row.insert(QStringLiteral("FL"), shown(RepairCostRate(c.cost.value_or(Decimal()), asset->value)));
        }
        rows << row;
    }
    QVariantMap totals{{QStringLiteral("ZCBM"), QString()},
                       {QStringLiteral("ZCMC"), TotalsRowLabel()},
                       {QStringLiteral("WXCS1"), shownAboveZero(periodCount)},
                       {QStringLiteral("WXFY1"), shownAboveZero(periodCost)},
                       {QStringLiteral("WXCS2"), shownAboveZero(count)},
                       {QStringLiteral("WXFY2"), shownAboveZero(cost)}};
    // With no registered value above 0, the totals row has no YZ and no rate.
    if (value.sign() > 0) {
        totals.insert(QStringLiteral("YZ"), value.toVariant());
        totals.insert(QStringLiteral("FL"), shown(RepairCostRate(registeredCost, value)));
    }
    rows.prepend(totals);
    return rows;
}
