#pragma once
// The repair statistics (固定资产维修情况统计表): per asset the repairs and
// their cost sent within a period and cumulated up to its last day, the
// asset's acquisition value and the cost rate against it. The orders are
// counted by the department stored in the order and by the category the
// asset has in the register now.
#include "core/db/Db.h"
#include "core/db/SqlCondition.h"

#include <QDate>
#include <QMap>

struct RepairStatisticsQuery {
    QDate from, to;                             // days sent, both included
    QString category = QStringLiteral("%");     // asset category and those below it
    QString department = QStringLiteral("%");   // department of the order and those below it
};

// ZCBM, WXCS (count) and WXFY (exact sum, read with Db::sumValue at scale
// 2) of the orders sent within the period, by asset.
SqlCondition RepairPeriodStatement(const Db &db, const RepairStatisticsQuery &q);
// The same for every order sent up to the period's last day.
SqlCondition RepairCumulatedStatement(const Db &db, const RepairStatisticsQuery &q);
// The register's BM, MC, XHGG, SCCJ and YZ.
SqlCondition RepairAssetStatement();

// WXFY2 / YZ × 100, rounded half up to 2 decimals; none when YZ is not above 0.
std::optional<Decimal> RepairCostRate(const Decimal &cost, const Decimal &value);

// Gathers the rows of the three statements, in any order, and gives the
// result: one row per asset with orders in the cumulated period, ordered
// by ZCBM, after the totals row.
class RepairStatistics {
public:
    explicit RepairStatistics(const Db &db) : m_db(db) {}
    void clear();
    void addPeriod(const QVector<DbRow> &rows);
    void addCumulated(const QVector<DbRow> &rows);
    void addAssets(const QVector<DbRow> &rows);

    // Fields ZCBM, ZCMC, XHGG, SCCJ, YZ, WXCS1, WXFY1, WXCS2, WXFY2, FL
    // (counts as whole numbers, the others as Decimal values, empty where
    // not given). The totals row
    // (ZCMC "合  计", empty ZCBM) comes first: counts and costs summed over
    // every row and shown only when above 0; YZ summed over the assets
    // still registered, and the rate from those assets' cumulated cost,
    // so that orders of assets no longer registered do not raise it.
    QVector<QVariantMap> result() const;

private:
    struct Counts {
        std::optional<qint64> periodCount, count;
        std::optional<Decimal> periodCost, cost;
    };
    struct Asset {
        QString name, model, maker;
        Decimal value;
    };
    const Db &m_db;
    QMap<QString, Counts> m_counts;    // by ZCBM, so in its order
    QHash<QString, Asset> m_assets;    // by upper-case BM
};
