// The repair statistics on both engines: counts and costs per asset in a
// period and cumulated, the cost rate rounded half up, the totals row first
// with what is not zero, orders of assets no longer registered kept out of
// the total rate; a generated register with its orders checked against an
// independent count and sum per asset and period; and the window.
#include "app/FormMain.h"
#include "assets/RepairStatistics.h"
#include "assets/TFormGDZC_103.h"
#include "core/accountset/BenchmarkRepairs.h"
#include "core/grid/GridView.h"
#include "core/reportui/ReportPreview.h"
#include "support/AssetFixture.h"
#include "support/PickerFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QToolButton>

namespace {
void addOrder(AssetFixture &f, const QString &id, const QString &asset, const QDateTime &sent, const QString &cost,
              const QString &department = QStringLiteral("0401"))
{
    f.db().exec(QStringLiteral("insert into WXD_ZB(ID,RQ,ZCBM,SYBMBM,WXFY,XLWB) values(?,?,?,?,?,'T')"),
                {id, sent, asset, department, Decimal::fromString(cost).toVariant()});
}

// Dates are always in 2026 and at whole hours, so at(3, 31, 18) is 18:00 on the period's last day;
// the tests rely on such evening times still counting for that day.
QDateTime at(int month, int day, int hour = 0) { return QDateTime(QDate(2026, month, day), QTime(hour, 0)); }

// The statistics read as the window reads them, in one go.
QVector<QVariantMap> statistics(const Db &db, const RepairStatisticsQuery &q)
{
    // The rows of the three statements are fed to one RepairStatistics before result() is read.
    // The period, cumulated and asset rows come from separate queries built from the same query
    // object.
    RepairStatistics s(db);
    const SqlCondition period = RepairPeriodStatement(db, q), cumulated = RepairCumulatedStatement(db, q),
                       assets = RepairAssetStatement();
    s.addPeriod(db.rows(period.sql, period.params));
    s.addCumulated(db.rows(cumulated.sql, cumulated.params));
    s.addAssets(db.rows(assets.sql, assets.params));
    return s.result();
}

// Gives an empty string for a null field and decimal text otherwise. This lets the checks tell a
// column left blank apart from a zero, for example an empty period count against "0".
QString number(const QVariantMap &row, const QString &field)
{
    const QVariant v = row.value(field);
    return v.isNull() ? QString() : Decimal::fromVariant(v).toString();
}

// Skips the totals row, which has the name "合  计" and an empty ZCBM. The pointer points into the
// given vector, so it is valid only while that vector lives.
const QVariantMap *rowOf(const QVector<QVariantMap> &rows, const QString &asset)
{
    for (const QVariantMap &r : rows)
        if (r.value(QStringLiteral("ZCBM")).toString() == asset && r.value(QStringLiteral("ZCMC")).toString() != QStringLiteral("合  计"))
            return &r;
    return nullptr;
}

// count and sum per asset by a statement of its own, with the period's days
// as text ranges.
QMap<QString, QPair<qint64, Decimal>> independentCount(const Db &db, const QString &from, const QString &toExclusive)
{
    // The upper bound is exclusive and the lower bound is optional. With no `from`, the result is
    // the cumulated figure up to `toExclusive`. For the single day 2026-03-12 the bounds are
    // '2026-03-12 00:00:00' <= RQ < '2026-03-13 00:00:00'.
    QMap<QString, QPair<qint64, Decimal>> m;
    QString sql = QStringLiteral("select ZCBM, count(*) as N, sum(WXFY) as S from WXD_ZB where RQ < ?");
    QVariantList params{toExclusive};
    if (!from.isEmpty()) {
        sql += QStringLiteral(" and RQ >= ?");
        params << from;
    }
    for (const DbRow &r : db.rows(sql + QStringLiteral(" group by ZCBM"), params))
        m.insert(r.text(QStringLiteral("ZCBM")), {r.value(QStringLiteral("N")).toLongLong(), r.decimal(QStringLiteral("S"), 2)});
    return m;
}
} // namespace

class TestRepairStatistics : public QObject {
    Q_OBJECT
private slots:
    // Clears the print hook after each test, so the capture set in windowFromTheMenu does not
    // reach a later test.
    void cleanup() { SetReportPreviewHook({}); }

    // The rate is cost divided by value, times 100, rounded half up to two places. 123.456/3000
    // gives 4.1152, shown as 4.12. 1.005/100 gives 1.005, which rounds up to 1.01. 1.0049 gives
    // 1.00. A value of zero or below gives no rate, which the test reads as an empty string.
    void costRate_data()
    {
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("rate");
        QTest::newRow("half up") << "123.456" << "3000" << "4.12";
        QTest::newRow("exact half") << "1.005" << "100" << "1.01";
        QTest::newRow("below half") << "1.0049" << "100" << "1.00";
        QTest::newRow("no value") << "50" << "0" << "";
        QTest::newRow("negative value") << "50" << "-10" << "";
    }
    void costRate()
    {
        QFETCH(QString, cost);
        QFETCH(QString, value);
        QFETCH(QString, rate);
        const auto got = RepairCostRate(Decimal::fromString(cost), Decimal::fromString(value));
        QCOMPARE(got ? got->toString() : QString(), rate);
    }

    void periodCumulatedAndTotals_data() { AddEngineColumn(); }
    // Period March: W1 and W2 give 2 orders and 123.46. Cumulated up to 31 March: W1, W2, W3 and
    // W5 give 4 orders and 1163.46. W4 on 1 April is outside both figures.
    void periodCumulatedAndTotals()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        f.db().exec(QStringLiteral("update GDZC_ZB set YZ=3000 where BM='01010001'"));
        f.db().exec(QStringLiteral("update GDZC_ZB set YZ=0 where BM='02000001'"));
        addOrder(f, QStringLiteral("W1"), QStringLiteral("01010001"), at(3, 1), QStringLiteral("100.00"));
        // The last day of the period counts whole, its evening too.
        addOrder(f, QStringLiteral("W2"), QStringLiteral("01010001"), at(3, 31, 18), QStringLiteral("23.46"));
        addOrder(f, QStringLiteral("W3"), QStringLiteral("02000001"), at(1, 10), QStringLiteral("40.00"), QStringLiteral("01"));
        addOrder(f, QStringLiteral("W4"), QStringLiteral("01010002"), at(4, 1), QStringLiteral("999.00"));
        // An asset no longer in the register.
        addOrder(f, QStringLiteral("W5"), QStringLiteral("01010099"), at(2, 1), QStringLiteral("1000.00"));

        RepairStatisticsQuery q;
        q.from = QDate(2026, 3, 1);
        q.to = QDate(2026, 3, 31);
        const QVector<QVariantMap> rows = statistics(f.db(), q);
        // There is no row for 01010002, because its only order, W4, falls after q.to and so
        // appears in neither the period nor the cumulated figures.
        QCOMPARE(rows.size(), 4); // totals, 01010001, 01010099, 02000001
        const QVariantMap &totals = rows.first();
        QCOMPARE(totals.value(QStringLiteral("ZCMC")).toString(), QStringLiteral("合  计"));
        QCOMPARE(totals.value(QStringLiteral("ZCBM")).toString(), QString());
        QCOMPARE(number(totals, QStringLiteral("WXCS1")), QStringLiteral("2"));
        QCOMPARE(number(totals, QStringLiteral("WXFY1")), QStringLiteral("123.46"));
        QCOMPARE(number(totals, QStringLiteral("WXCS2")), QStringLiteral("4"));
        QCOMPARE(number(totals, QStringLiteral("WXFY2")), QStringLiteral("1163.46"));
        // Only registered assets add to the value: 3000 from 01010001, 0 from 02000001, and
        // nothing from 01010099. So 163.46 is the cumulated 1163.46 without W5's 1000.
        QCOMPARE(number(totals, QStringLiteral("YZ")), QStringLiteral("3000.00"));
        // The rate of the registered assets only: 163.46 / 3000.
        QCOMPARE(number(totals, QStringLiteral("FL")), QStringLiteral("5.45"));

        const QVariantMap *a = rowOf(rows, QStringLiteral("01010001"));
        QVERIFY(a);
        QCOMPARE(a->value(QStringLiteral("ZCMC")).toString(), QStringLiteral("数控车床"));
        QCOMPARE(a->value(QStringLiteral("XHGG")).toString(), QStringLiteral("CK6140"));
        QCOMPARE(number(*a, QStringLiteral("WXCS1")), QStringLiteral("2"));
        QCOMPARE(number(*a, QStringLiteral("FL")), QStringLiteral("4.12"));
        // Repaired only before the period: the cumulated columns only;
        // value 0: no rate.
        const QVariantMap *before = rowOf(rows, QStringLiteral("02000001"));
        QVERIFY(before);
        QCOMPARE(number(*before, QStringLiteral("WXCS1")), QString());
        QCOMPARE(number(*before, QStringLiteral("WXCS2")), QStringLiteral("1"));
        QCOMPARE(number(*before, QStringLiteral("FL")), QString());
        const QVariantMap *gone = rowOf(rows, QStringLiteral("01010099"));
        QVERIFY(gone);
        QCOMPARE(gone->value(QStringLiteral("ZCMC")).toString(), QString());
        QCOMPARE(number(*gone, QStringLiteral("YZ")), QString());

        // A period without repairs: the totals show no period count or cost.
        q.from = q.to = QDate(2026, 3, 15);
        const QVector<QVariantMap> quiet = statistics(f.db(), q);
        QCOMPARE(number(quiet.first(), QStringLiteral("WXCS1")), QString());
        QCOMPARE(number(quiet.first(), QStringLiteral("WXFY1")), QString());
        QCOMPARE(number(quiet.first(), QStringLiteral("WXCS2")), QStringLiteral("3"));

        // Department of the order and category of the asset.
        q.from = QDate(2026, 1, 1);
        q.to = QDate(2026, 12, 31);
        // Department "04" matches the orders of department 0401 (W1, W2, W4, W5) and leaves out W3
        // of department "01". Over the whole year this gives three asset rows plus the totals row.
        q.department = QStringLiteral("04");
        QCOMPARE(statistics(f.db(), q).size(), 4); // totals, 01010001, 01010002, 01010099
        q.department = QStringLiteral("%");
        // With every department matched by "%", category "02" leaves only 02000001 after the
        // totals row.
        q.category = QStringLiteral("02");
        const QVector<QVariantMap> category = statistics(f.db(), q);
        QCOMPARE(category.size(), 2);
        QCOMPARE(category.at(1).value(QStringLiteral("ZCBM")).toString(), QStringLiteral("02000001"));
    }

    // A generated register of 300 assets and 3,000 orders: every asset's
    // counts and costs equal a statement of their own, per period.
    void generatedSetMatchesIndependentSums_data() { AddEngineColumn(); }
    // Three periods are checked: a half year, a single day, and a span long enough to take in the
    // whole generated set.
    void generatedSetMatchesIndependentSums()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        BenchmarkRepairSize size;
        size.assets = 300;
        size.orders = 3000;
        size.workDate = kAssetWorkDate;
        size.days = 400;
        AddBenchmarkRepairs(f.db(), size);
        QCOMPARE(f.count(QStringLiteral("select count(*) from WXD_ZB")), 3000);

        for (const auto &[from, to] : {std::pair{QDate(2025, 7, 1), QDate(2025, 12, 31)},
                                       std::pair{QDate(2026, 3, 12), QDate(2026, 3, 12)},
                                       std::pair{QDate(2024, 1, 1), QDate(2026, 3, 12)}}) {
            RepairStatisticsQuery q;
            q.from = from;
            q.to = to;
            const QVector<QVariantMap> rows = statistics(f.db(), q);
            // The end bound is midnight of the day after `to`, so orders late on the last day
            // still count in the independent sums.
            const QString end = to.addDays(1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
            const auto period = independentCount(f.db(), from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"), end);
            const auto cumulated = independentCount(f.db(), QString(), end);
            // Every asset with any order up to `to` gets exactly one row, whether or not it was
            // repaired in the period.
            QCOMPARE(rows.size() - 1, cumulated.size());
            Decimal value, registeredCost;
            for (const QVariantMap &row : rows.mid(1)) {
                const QString asset = row.value(QStringLiteral("ZCBM")).toString();
                const auto p = period.value(asset, {0, Decimal()});
                const auto c = cumulated.value(asset);
                // The period columns stay empty when the asset has no order in the period. The
                // cumulated columns are always filled for a listed asset.
                QCOMPARE(number(row, QStringLiteral("WXCS1")), p.first ? QString::number(p.first) : QString());
                QCOMPARE(number(row, QStringLiteral("WXFY1")), p.first ? p.second.toString(2) : QString());
                QCOMPARE(number(row, QStringLiteral("WXCS2")), QString::number(c.first));
                QCOMPARE(number(row, QStringLiteral("WXFY2")), c.second.toString(2));
                // A null YZ marks an asset that is not in the register. Its cost is kept out of
                // the sums used for the totals rate, just as the totals row leaves it out.
                if (!row.value(QStringLiteral("YZ")).isNull()) {
                    value += Decimal::fromVariant(row.value(QStringLiteral("YZ")));
                    registeredCost += c.second;
                }
            }
            // The totals rate is checked against the same RepairCostRate applied to the costs and
            // values of registered assets only.
            QCOMPARE(number(rows.first(), QStringLiteral("FL")), RepairCostRate(registeredCost, value)->toString());
        }
    }

    void windowFromTheMenu_data() { AddEngineColumn(); }
    void windowFromTheMenu()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        f.db().exec(QStringLiteral("update GDZC_ZB set YZ=3000 where BM='01010001'"));
        // The cost keeps three places here; 123.456 over the value 3000 gives 4.1152, shown as
        // 4.12 in the grid.
        addOrder(f, QStringLiteral("W1"), QStringLiteral("01010001"), at(3, 2), QStringLiteral("123.456"));
        // W2 is sent at 20:00 on the default end date, so it shows that the window's last day
        // counts whole.
        addOrder(f, QStringLiteral("W2"), QStringLiteral("03000001"), at(3, 12, 20), QStringLiteral("10.00"),
                 QStringLiteral("03"));
        TFormMain main;
        main.show();
        main.MenuItemClick(QStringLiteral("ZC_WXQKTJ"));
        TFormGDZC_103 *w = FormGDZC_103;
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("固定资产维修情况统计表"));
        QCOMPARE(w->categoryBox()->currentText(), QStringLiteral("全部"));
        // The end date starts at the work date. The printed period "2026-03-01至2026-03-12" shows
        // that this is 12 March.
        QCOMPARE(w->toDate()->date(), kAssetWorkDate);
        w->fromDate()->setDate(QDate(2026, 3, 1));
        w->toolButton(QStringLiteral("tbHZ"))->click();
        QVERIFY(w->waitForRun());
        QCOMPARE(w->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->value(), 3);
        GridView *g = w->grid();
        // There are three rows: the totals row, then 01010001 and 03000001, each with one order in
        // the period.
        QCOMPARE(ShownRows(g), 3);
        QCOMPARE(ShownText(g, 0, QStringLiteral("ZCMC")), QStringLiteral("合  计"));
        QCOMPARE(ShownText(g, 1, QStringLiteral("ZCBM")), QStringLiteral("01010001"));
        QCOMPARE(ShownText(g, 1, QStringLiteral("FL")), QStringLiteral("4.12"));
        QCOMPARE(ShownText(g, 2, QStringLiteral("WXCS1")), QStringLiteral("1"));
        QCOMPARE(g->gridModel()->headerData(g->gridModel()->columnIndex(QStringLiteral("WXCS1")), Qt::Horizontal,
                                            Qt::DisplayRole)
                     .toString(),
                 QStringLiteral("本期维修|次数"));

        QString page;
        // The hook catches the preview and keeps the text of its first page instead of showing it;
        // cleanup() removes the hook again.
        SetReportPreviewHook([&](TReportPreview &p) { page = p.document().pageText(0); });
        w->toolButton(QStringLiteral("tbPrint"))->click();
        QVERIFY2(page.contains(QStringLiteral("统计期间：2026-03-01至2026-03-12")), qPrintable(page));
        // The print date is today's date, not the work date, so the check builds it from
        // QDate::currentDate().
        QVERIFY(page.contains(QStringLiteral("制表日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        QVERIFY(page.contains(QStringLiteral("固定资产维修情况统计表")));
    }
};

QTEST_MAIN(TestRepairStatistics)
#include "test_repair_statistics.moc"
