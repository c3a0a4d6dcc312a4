// The stock list and the stock alarm on the generated account set of
// kuguan-prepare --bench (100,000 goods, 10 warehouses, about 900,000 stock
// rows, 1,000,000 document lines), on an SQLite file and (when the test
// server's KUGUAN_TEST_PG* are set) on PostgreSQL:
//
//   stock-list-first-one / -all   the first rows in the grid, one warehouse
//                                 and all, beside the first row of the bare
//                                 statement "K.CKBM,S.LB,S.BM"-ordered
//   stock-list-totals-one / -all  the footers and goods count, beside the
//                                 bare sum and count statements
//   stock-alarm-lower / -upper    the whole alarm in the grid, beside the
//                                 bare statement read row by row
//   stock-list-footers-1m / -10m  all warehouses until the footers show,
//                                 beside the bare sums and goods count, on
//                                 the set of 1,000,000 and of 10,000,000
//                                 lines
//   report-rerun-first-rows-1m / -10m
//                                 all warehouses, the window shown: a second
//                                 汇总 while the grid holds the whole run
//                                 before it, until its first rows show,
//                                 beside the first row of the bare statement
//
// The -10m figures run with --10m or by their names. The sets are shared
// between the programs of a run (BenchAccountSetMain.h); option: --sqlite
// FILE reuses the SQLite file of an account set made by kuguan-prepare
// --bench (or first writes it there).
#include "BenchAccountSetMain.h"
#include "BenchHarness.h"

#include "core/accountset/BenchmarkAccountSet.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "reports/stock/TFormKc001.h"
#include "reports/stock/TFormKc003.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <optional>

namespace {

// The filter box of a window set to a code, as the user would choose it.
void SetFilterCodeOf(QComboBox *box, const QString &code) { box->setCurrentIndex(box->findData(code)); }

const QStringList kFigures{QStringLiteral("stock-list-first-one"),       QStringLiteral("stock-list-first-all"),
                           QStringLiteral("stock-list-totals-one"),      QStringLiteral("stock-list-totals-all"),
                           QStringLiteral("stock-alarm-lower"),          QStringLiteral("stock-alarm-upper"),
                           QStringLiteral("stock-list-footers-1m"),      QStringLiteral("stock-list-footers-10m"),
                           QStringLiteral("report-rerun-first-rows-1m"), QStringLiteral("report-rerun-first-rows-10m")};

double seconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

// Clicks the window's run and returns when it gives the signal; the rest of
// the run (the rows still streaming) ends in the harness's untimed prepare.
template <class Window, class Signal> void untilSignal(Window &w, Signal signal)
{
    QEventLoop loop;
    const auto c = QObject::connect(&w, signal, &loop, &QEventLoop::quit);
    w.tbHZClick();
    loop.exec();
    QObject::disconnect(c);
}

// The bare statement until its first row.
void bareFirstRow(const Db &db, const QString &sql, const QVariantList &params)
{
    QSqlQuery q = db.exec(sql, params);
    if (!q.next()) bench::fail(QStringLiteral("the bare statement found no row"));
}

// The bare statement read to its end, every value taken.
void bareAll(const Db &db, const QString &sql, const QVariantList &params)
{
    QSqlQuery q = db.exec(sql, params);
    const int columns = q.record().count();
    qint64 n = 0;
    while (q.next())
        for (int i = 0; i < columns; ++i) n += q.value(i).isNull() ? 0 : 1;
    if (n < 0) bench::fail(QStringLiteral("impossible"));
}

// The bare statements of the stock list over all warehouses or warehouse 01
// (the list restricts it by its code range).
struct BareList {
    QString rows, sums, count;
    QVariantList params;
};

BareList bareList(bool one)
{
    BareList b;
    const QString where = one ? QStringLiteral(" and K.CKBM>=? and K.CKBM<?") : QString();
    b.params = one ? QVariantList{QStringLiteral("01"), QStringLiteral("02")} : QVariantList{};
    b.rows = QStringLiteral("select * from KC_KCDTB K,BM_SP S where K.SPBM=S.BM and K.KCSL<>0") + where;
    b.count = QStringLiteral("select count(*) from (select K.SPBM from KC_KCDTB K,BM_SP S where K.SPBM=S.BM") + where
              + QStringLiteral(" and K.KCSL>0 group by K.SPBM) G");
    b.sums = QString(b.rows).replace(QStringLiteral("select *"), QStringLiteral("select sum(K.KCSL),sum(K.KCJE)"));
    return b;
}

// One 汇总 of the list: when its first rows showed and when its footers
// did (they come from statements of their own, before or after the first
// rows), the rest of the run still streaming.
struct ListRun {
    double firstRows = -1, footers = -1;
};

ListRun runUntilFirstRowsAndFooters(TFormKc001 &list)
{
    ListRun r;
    QElapsedTimer t;
    QEventLoop loop;
    const auto seen = [&](double &at) {
        if (at < 0) at = t.nsecsElapsed() / 1e9;
        if (r.firstRows >= 0 && r.footers >= 0) loop.quit();
    };
    const auto first = QObject::connect(&list, &TReportWindow::firstRowsShown, [&] { seen(r.firstRows); });
    const auto footers = QObject::connect(&list, &TFormKc001::footersShown, [&] { seen(r.footers); });
    t.start();
    list.tbHZClick();
    if (r.firstRows < 0 || r.footers < 0) loop.exec();
    QObject::disconnect(first);
    QObject::disconnect(footers);
    return r;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The first rows and the footers of the list are two moments of the same
// 汇总, so one set of runs times both (the whole list streamed after every
// run is what a run of this program costs): each run, with the grid
// holding the whole run before it, until its first rows show and until its
// footers show, beside the first row of the bare statement and the bare
// sums and goods count, alternately, nothing streaming meanwhile.
struct ListTimings {
    bench::Timing firstRows, footers;
};

ListTimings listFigures(TFormKc001 &list, Db &db, const BareList &b, int runs)
{
    std::vector<double> oursFirst, oursFooters, bareFirst, bareFooters;
    const auto timed = [&](const std::function<void()> &work, std::vector<double> &into) {
        list.waitForRun();
        into.push_back(seconds(work));
    };
    for (int i = 0; i < runs; ++i) {
        list.waitForRun();
        const ListRun r = runUntilFirstRowsAndFooters(list);
        oursFirst.push_back(r.firstRows);
        oursFooters.push_back(r.footers);
        timed([&] { bareFirstRow(db, b.rows + QStringLiteral(" order by K.CKBM,S.LB,S.BM"), b.params); }, bareFirst);
        timed(
            [&] {
                bareAll(db, b.sums, b.params);
                bareAll(db, b.count, b.params);
            },
            bareFooters);
    }
    list.waitForRun();
    return {{median(oursFirst), median(bareFirst)}, {median(oursFooters), median(bareFooters)}};
}

// 汇总 until the footers (sums and goods count) show, beside the bare sums
// and count.
void footersFigure(const QString &name, TFormKc001 &list, Db &db, const BareList &b, int runs)
{
    const bench::Timing t = bench::compare(
        runs, [&] { untilSignal(list, &TFormKc001::footersShown); },
        [&] {
            bareAll(db, b.sums, b.params);
            bareAll(db, b.count, b.params);
        },
        [&list] { list.waitForRun(); });
    bench::figure(name, db, t);
}

void setSession()
{
    SessionState &s = Session();
    s.LoginName = QStringLiteral("admin");
    s.OperatorCode = QStringLiteral("000");
    s.GoodsTerm = QStringLiteral("物品");
    s.WorkDate = QDate(2026, 12, 31);
    s.QtyDecimals = 2;
}

// stock-list-footers-1m is stock-list-totals-all by another name (the
// whole list until its footers, on the 1m set): timed in the same runs.
std::optional<bench::Timing> footersOneMillion;

// The figures of one set size on the stock list over all warehouses.
void runSized(Db &db, const QString &set)
{
    const QString footers = QStringLiteral("stock-list-footers-") + set, rerun = QStringLiteral("report-rerun-first-rows-") + set;
    if (!bench::anySelected({footers, rerun})) return;
    setSession();
    const int runs = set == QLatin1String("10m") ? 3 : 5;
    TFormKc001 list(nullptr, db);
    list.resize(1200, 800);
    SetFilterCodeOf(list.warehouseBox(), QStringLiteral("%"));
    const BareList b = bareList(false);
    if (bench::selected(footers)) {
        if (footersOneMillion) bench::figure(footers, db, *footersOneMillion);
        else footersFigure(footers, list, db, b, runs);
    }
    if (bench::selected(rerun)) {
        // A window of its own, shown (emptying a grid on screen is what a
        // rerun pays for): its first 汇总, then every timed run starts with
        // the grid holding a whole run before it.
        TFormKc001 again(nullptr, db);
        again.resize(1200, 800);
        again.show();
        SetFilterCodeOf(again.warehouseBox(), QStringLiteral("%"));
        const double first = seconds([&] { untilSignal(again, &TReportWindow::firstRowsShown); });
        again.waitForRun();
        // The emptying of a grid moves with the machine's load: five runs.
        const bench::Timing t = bench::compare(
            5, [&] { untilSignal(again, &TReportWindow::firstRowsShown); },
            [&] { bareFirstRow(db, b.rows + QStringLiteral(" order by K.CKBM,S.LB,S.BM"), b.params); },
            [&again] { again.waitForRun(); });
        again.waitForRun();
        bench::figure(rerun, db, t);
        bench::note(QStringLiteral("%1: each 汇总 after a whole run of %2 rows; the window's first 汇总 showed its first rows after %3 s")
                        .arg(rerun)
                        .arg(again.table().rowCount())
                        .arg(first, 0, 'f', 4));
    }
    list.waitForRun();
}

void runOneMillion(TFormDM &dm);

void runFigures(TFormDM &dm, const QString &set)
{
    footersOneMillion.reset();
    if (set == QLatin1String("1m")) runOneMillion(dm);
    runSized(dm.MainConnection, set);
}

void runOneMillion(TFormDM &dm)
{
    Db &db = dm.MainConnection;
    setSession();
    TFormKc001 list(nullptr, db);
    list.resize(1200, 800);
    for (const bool one : {true, false}) {
        SetFilterCodeOf(list.warehouseBox(), one ? QStringLiteral("01") : QStringLiteral("%"));
        const QString suffix = one ? QStringLiteral("one") : QStringLiteral("all");
        const BareList b = bareList(one);
        const QString first = QStringLiteral("stock-list-first-") + suffix, totals = QStringLiteral("stock-list-totals-") + suffix;
        const bool footers1m = !one && bench::selected(QStringLiteral("stock-list-footers-1m"));
        if (!bench::anySelected({first, totals}) && !footers1m) continue;
        // Every run over all warehouses streams its 353,447 rows into the
        // grid afterwards (about 5 s): three runs there, five of warehouse
        // 01, whose rest streams in half a second.
        const ListTimings t = listFigures(list, db, b, one ? 5 : 3);
        if (bench::selected(first)) {
            bench::figure(first, db, t.firstRows);
            bench::note(QStringLiteral("stock list %1: %2 rows").arg(suffix).arg(list.table().rowCount()));
        }
        if (bench::selected(totals)) bench::figure(totals, db, t.footers);
        if (footers1m) footersOneMillion = t.footers;
    }

    TFormKc003 alarm(nullptr, db);
    alarm.resize(1200, 800);
    for (const AlarmMode mode : {AlarmMode::Lower, AlarmMode::Upper}) {
        const QString name = mode == AlarmMode::Lower ? QStringLiteral("stock-alarm-lower") : QStringLiteral("stock-alarm-upper");
        if (!bench::selected(name)) continue;
        (mode == AlarmMode::Lower ? alarm.lowerButton() : alarm.upperButton())->setChecked(true);
        // The statement as written out for the engine, every value in it.
        QString bare = QStringLiteral("select S.BM as SPBM,S.TM as SPTM,S.MC as SPMC,S.SX01,S.SX02,S.SX03,S.SX04,"
                                      "S.JLDW,S.MAX_KC,S.MIN_KC,S.HWBH,K.SL from BM_SP S left join (select SPBM,"
                                      "sum(KCSL) as SL from KC_KCDTB group by SPBM) K on S.BM=K.SPBM "
                                      "where S.QY_FLAG='T'");
        bare += mode == AlarmMode::Lower ? QStringLiteral(" and S.MIN_KC>0 and (S.MIN_KC>K.SL or K.SL is null)")
                                         : QStringLiteral(" and S.MAX_KC>0 and K.SL>S.MAX_KC");
        bare += QStringLiteral(" order by S.LB,S.BM");
        const bench::Timing t = bench::compare(5, [&] { untilSignal(alarm, &TReportWindow::runFinished); },
                                               [&] { bareAll(db, bare, {}); });
        bench::figure(name, db, t);
        bench::note(QStringLiteral("%1: %2 rows").arg(name).arg(alarm.table().rowCount()));
    }
}

void generate(Db &db, int lines)
{
    const double s = seconds([&] {
        BenchmarkSize size;
        size.documentLines = lines;
        BenchmarkAccountSet set(db, size);
        set.create();
        bench::note(QStringLiteral("generated %1 goods, %2 stock rows, %3 document lines")
                        .arg(set.goodsCodes().size())
                        .arg(db.scalar(QStringLiteral("select count(*) from KC_KCDTB")).toLongLong())
                        .arg(set.size().documentLines));
    });
    bench::note(QStringLiteral("generation took %1 s").arg(s, 0, 'f', 1));
}

} // namespace

int main(int argc, char **argv)
{
    bench::BenchmarkSetsProgram p;
    p.figures = kFigures;
    p.generate = generate;
    p.run = runFigures;
    return bench::RunOnBenchmarkSets(argc, argv, p);
}
