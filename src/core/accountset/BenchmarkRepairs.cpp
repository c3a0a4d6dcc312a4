/*
 * Fills an account set with a seeded register of fixed assets and with repair orders.
 * AddBenchmarkRepairs first reads the enabled leaf asset categories and the enabled departments,
 * falling back to one code each when there are none. Inside one transaction it then empties the
 * register tables and the repair orders, builds asset rows numbered per category, and builds
 * orders that mostly name one of those assets. Every row goes in through insertRows as multi-row
 * inserts. All draws come from one QRandomGenerator seeded from the size, so the order of the
 * calls fixes the data.
 */
#include "core/accountset/BenchmarkRepairs.h"

#include "core/numbers/Decimal.h"

#include <QRandomGenerator>
#include <QStringList>

namespace {
void insertRows(Db &db, const QString &table, const QStringList &columns, const QVector<QVariantList> &rows)
{
    // Keeps the placeholders of one statement near 1500: for 13 columns that is 1500 / 13 = 115
    // rows, or 1495 parameters. The max of 1 still allows one row when a table has more than 1500
    // columns.
    const int perStatement = std::max(1, 1500 / int(columns.size()));
    // One "(?,?,…)" group, with one mark per column.
    const QString one = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    for (int start = 0; start < rows.size(); start += perStatement) {
        const int end = std::min(int(rows.size()), start + perStatement);
        QStringList marks;
        QVariantList params;
        for (int i = start; i < end; ++i) {
            marks << one;
            params += rows[i];
        }
        db.exec(QStringLiteral("insert into %1(%2) values %3").arg(table, columns.join(u','), marks.join(u',')), params);
    }
}

QStringList firstColumn(const Db &db, const QString &sql)
{
    QStringList list;
    // The first value of each row, as text. QList::value gives an invalid QVariant, and so an
    // empty string, for a row with no values.
    for (const DbRow &r : db.rows(sql)) list << r.values().value(0).toString();
    return list;
}

// A whole-cent amount from 0 to maxYuan inclusive: for maxYuan 5000, bounded(500001) draws
// 0..500000, which gives 0.00 to 5000.00.
Decimal cents(QRandomGenerator &rng, int maxYuan) { return Decimal::fromRaw(rng.bounded(maxYuan * 100 + 1), 2); }
} // namespace

void AddBenchmarkRepairs(Db &db, const BenchmarkRepairSize &size)
{
    QRandomGenerator rng(size.seed);
    // Leaf categories only: enabled codes that no other category names as its parent in FL.
    QStringList categories = firstColumn(
        db, QStringLiteral("select BM from BM_ZCLB C where QY_FLAG='T' and not exists"
                           "(select 1 from BM_ZCLB D where D.FL=C.BM) order by BM"));
    if (categories.isEmpty()) categories << QStringLiteral("09");
    QStringList departments = firstColumn(db, QStringLiteral("select BM from BM_BM where QY_FLAG='T' order by BM"));
    if (departments.isEmpty()) departments << QStringLiteral("01");

    // The deletes and both inserts stay uncommitted until the commit at the end.
    DbTransaction tx(db);
    for (const char *table : {"GDZC_BJ", "GDZC_JL", "WXD_ZB", "GDZC_ZB"})
        db.exec(QStringLiteral("delete from ") + QLatin1String(table));

    struct Asset {
        QString number, department;
    };
    QVector<Asset> assets;
    QVector<QVariantList> rows;
    QHash<QString, int> serials;
    for (int i = 0; i < size.assets; ++i) {
        const QString category = categories.at(rng.bounded(int(categories.size())));
        // The category code followed by that category's own running serial, padded to five digits.
        // The third asset of the fallback category "09" is "0900003".
        const QString number = category + QString::number(++serials[category]).rightJustified(5, u'0');
        const QString department = departments.at(rng.bounded(int(departments.size())));
        // Every tenth asset has no acquisition value: its rate stays empty.
        const Decimal value = i % 10 == 9 ? Decimal() : cents(rng, 200000);
        // Model and maker names cycle every 37 and 23 assets. Entry dates cycle over 1500 days
        // from 2020-01-01. The value is invalid on every tenth row.
        rows.append({number, QStringLiteral("资产") + QString::number(i + 1), QStringLiteral("型号%1").arg(i % 37),
                     QStringLiteral("厂家%1").arg(i % 23), category, QStringLiteral("01"), QStringLiteral("01"),
                     QDate(2020, 1, 1).addDays(i % 1500).startOfDay(), Decimal(1).toVariant(),
                     value.toVariant(), department, QStringLiteral("F"), QStringLiteral("F")});
        assets.append({number, department});
    }
    insertRows(db, QStringLiteral("GDZC_ZB"),
               {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("XHGG"), QStringLiteral("SCCJ"),
                QStringLiteral("LB"), QStringLiteral("ZJFS"), QStringLiteral("SYZT"), QStringLiteral("RZRQ"),
                QStringLiteral("SL"), QStringLiteral("YZ"), QStringLiteral("SYBM"), QStringLiteral("ZX"),
                QStringLiteral("XZ")},
               rows);

    rows.clear();
    // The first day of a window of size.days days that ends on the work date. For 730 days it is
    // workDate − 729, and bounded(730) gives offsets 0..729, so the last possible day is the work
    // date itself.
    const QDate first = size.workDate.addDays(1 - size.days);
    for (int i = 0; i < size.orders; ++i) {
        Asset asset;
        // Orders 0, every, 2·every, … take a number of "99" plus a six-digit draw and the first
        // department, so order 0 is always one of them. When there are no assets, the other orders
        // keep empty strings.
        if (size.unregisteredEvery > 0 && i % size.unregisteredEvery == 0)
            asset = {QStringLiteral("99") + QString::number(rng.bounded(100)).rightJustified(6, u'0'),
                     departments.first()};
        else if (!assets.isEmpty())
            asset = assets.at(rng.bounded(int(assets.size())));
        // Times of day too, so that a period's last day must count whole.
        const QDateTime sent = first.addDays(rng.bounded(size.days)).startOfDay().addSecs(rng.bounded(86400));
        // IDs run B00000001, B00000002, … in order of generation.
        rows.append({QStringLiteral("B%1").arg(i + 1, 8, 10, QLatin1Char('0')), sent, asset.number,
                     QStringLiteral("维修资产"), asset.department, QStringLiteral("01001"), QStringLiteral("修理单位"),
                     cents(rng, 5000).toVariant(), QStringLiteral("T")});
    }
    insertRows(db, QStringLiteral("WXD_ZB"),
               {QStringLiteral("ID"), QStringLiteral("RQ"), QStringLiteral("ZCBM"), QStringLiteral("ZCMC"),
                QStringLiteral("SYBMBM"), QStringLiteral("WXDWBM"), QStringLiteral("WXDWMC"), QStringLiteral("WXFY"),
                QStringLiteral("XLWB")},
               rows);
    tx.commit();
}
