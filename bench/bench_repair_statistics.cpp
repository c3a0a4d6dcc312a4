// The repair statistics (固定资产维修情况统计表) on a generated register of
// 5,000 assets with 50,000 repair orders over two years, on an SQLite file
// and (when the test server's KUGUAN_TEST_PG* are set) on PostgreSQL:
//
//   repair-statistics   the window's run over one quarter, its result in
//                       the grid, beside the bare count and sum by asset of
//                       the quarter and of everything up to its end
//
// Before the figure, every asset's period and cumulated count and cost in
// the window are checked against an independent count and sum per asset
// and period; a difference is printed and the program fails.
#include "BenchHarness.h"

#include "assets/RepairStatistics.h"
#include "assets/TFormGDZC_103.h"
#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/BenchmarkRepairs.h"
#include "core/grid/GridModel.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"

#include <QApplication>
#include <QDateEdit>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {
const QDate kWorkDate(2026, 6, 30);
const QDate kFrom(2026, 4, 1);
const QDate kTo(2026, 6, 30);

using Sums = QMap<QString, QPair<qint64, Decimal>>;

// count and sum of WXFY per asset sent from `from` (none: from the start)
// up to the end of `to`, by a plain statement.
Sums independentSums(const Db &db, const QDate &from, const QDate &to)
{
    QString sql = QStringLiteral("select ZCBM, count(*) as N, sum(WXFY) as S from WXD_ZB where RQ < ?");
    QVariantList params{to.addDays(1).startOfDay()};
    if (from.isValid()) {
        sql += QStringLiteral(" and RQ >= ?");
        params << from.startOfDay();
    }
    Sums sums;
    for (const DbRow &r : db.rows(sql + QStringLiteral(" group by ZCBM"), params))
        sums.insert(r.text(QStringLiteral("ZCBM")), {r.value(QStringLiteral("N")).toLongLong(), r.decimal(QStringLiteral("S"), 2)});
    return sums;
}

Decimal numberOf(const GridModel &m, int row, const QString &field)
{
    return NumberValue(m.value(row, field)).value_or(Decimal());
}

// The window's rows against the independent sums; the differences.
QStringList differences(const GridModel &m, const Sums &period, const Sums &cumulated)
{
    QStringList found;
    if (m.rowCount() - 1 != cumulated.size())
        found << QStringLiteral("assets: window %1, statement %2").arg(m.rowCount() - 1).arg(cumulated.size());
    for (int r = 1; r < m.rowCount(); ++r) {
        const QString asset = m.value(r, QStringLiteral("ZCBM")).toString();
        const auto p = period.value(asset, {0, Decimal()});
        const auto c = cumulated.value(asset, {-1, Decimal()});
        if (numberOf(m, r, QStringLiteral("WXCS1")) != Decimal(p.first) || numberOf(m, r, QStringLiteral("WXFY1")) != p.second
            || numberOf(m, r, QStringLiteral("WXCS2")) != Decimal(c.first) || numberOf(m, r, QStringLiteral("WXFY2")) != c.second)
            found << asset;
    }
    return found;
}

void runFigures(Db &db)
{
    TFormGDZC_103 w(nullptr, db);
    w.fromDate()->setDate(kFrom);
    w.toDate()->setDate(kTo);
    w.tbHZClick();
    w.waitForRun();
    const QStringList wrong = differences(w.table(), independentSums(db, kFrom, kTo), independentSums(db, {}, kTo));
    if (!wrong.isEmpty()) {
        bench::note(QStringLiteral("MISMATCH %1: %2").arg(bench::engineName(db), wrong.mid(0, 20).join(u',')));
        ::exit(1);
    }
    bench::note(QStringLiteral("%1: %2 assets in the statistics equal the independent count and sum")
                    .arg(bench::engineName(db))
                    .arg(w.table().rowCount() - 1));
    if (!bench::selected(QStringLiteral("repair-statistics"))) return;
    const RepairStatisticsQuery q{kFrom, kTo};
    const SqlCondition period = RepairPeriodStatement(db, q), cumulated = RepairCumulatedStatement(db, q);
    bench::figure(QStringLiteral("repair-statistics"), db,
                  bench::compare(
                      5,
                      [&] {
                          w.tbHZClick();
                          w.waitForRun();
                      },
                      [&] {
                          for (const SqlCondition &s : {period, cumulated}) {
                              QSqlQuery query = db.exec(s.sql, s.params);
                              while (query.next()) {
                              }
                          }
                      }));
}

void generate(Db &db)
{
    CreateAccountSet(db, true);
    BenchmarkRepairSize size;
    size.workDate = kWorkDate;
    AddBenchmarkRepairs(db, size);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!bench::start(argc, argv, {QStringLiteral("repair-statistics")})) return 0;
    QTemporaryDir home;
    qputenv("KUGUAN_HOME", home.path().toLocal8Bit());
    OpenConfigFiles();
    Session().WorkDate = kWorkDate;
    if (bench::engineWanted(QStringLiteral("sqlite"))) {
        TFormDM dm;
        dm.MainConnection.openSqlite(home.path() + QStringLiteral("/bench.db"), true);
        generate(dm.MainConnection);
        runFigures(dm.MainConnection);
    }
    if (!bench::engineWanted(QStringLiteral("postgres"))) return 0;
    if (!bench::postgresAvailable()) {
        bench::note(QStringLiteral("postgres skipped (no KUGUAN_TEST_PGPORT; bench/run_bench.sh starts a server)"));
        return 0;
    }
    const QString name = bench::createPgDatabase();
    {
        TFormDM dm;
        dm.MainConnection.openPostgres(bench::pgParams(name));
        generate(dm.MainConnection);
        runFigures(dm.MainConnection);
    }
    bench::dropPgDatabase(name);
    return 0;
}
