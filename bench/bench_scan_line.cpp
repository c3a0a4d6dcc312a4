// Entering goods by barcode scan in the purchase receipt window, beside the
// bare SQL of the same look-ups, on an account set of 100,000 goods with
// barcodes and 1,000,000 receipt lines from the supplier (whose latest price
// each new line takes). One scan is one line: the barcode typed into the
// code-or-barcode box and Enter; every fifth scan repeats a barcode and only
// counts its line up.
//
//     bench_scan_line [scan-line]
#include "BenchHarness.h"
#include "BenchSql.h"

#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/KeptBalances.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "documents/kinds/TFormCG_RKD.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {
constexpr int kGoods = 100000;
constexpr int kHistoryDocuments = 1000; // × 1,000 lines
constexpr int kLines = 1000;
constexpr int kScans = 300;
// Each run's figure is already the mean of its 300 scans: three runs a
// side (five cost about 25 s more, most of it SQLite's bare look-ups, which
// read every goods row).
constexpr int kRuns = 3;
const QString kName = QStringLiteral("scan-line");
const QString kSupplier = QStringLiteral("G01");

QString barcode(int n) { return QStringLiteral("6900000%1").arg(n, 6, 10, QLatin1Char('0')); }

void generateAccountSet(Db &db)
{
    CreateAccountSet(db, false);
    DbTransaction tx(db);
    db.exec(QStringLiteral("insert into BM_GHS(BM,MC,QY_FLAG) values(?,'供货商甲','T')"), {kSupplier});
    db.exec(QStringLiteral("insert into BM_SP(BM,TM,MC,JP,JLDW,DJ,QY_FLAG,LB) "
                           "select 'SP'||%1,'6900000'||%1,'物品'||%1,'WP'||%1,'个',2.5,'T','01' from %2")
                .arg(bench::ZeroPadded(db, QStringLiteral("g.n"), 6), bench::SeriesTable(db, QStringLiteral("g"), kGoods)));
    // The receipts loaded as a restore loads them: the kept stock sums
    // summed once afterwards, not by a trigger per line.
    WithKeptBalancesRebuilt(db, [&] {
        db.exec(QStringLiteral("insert into RKD_ZB(ID,RQ,CKBM,GHSBM,ZDR,SHR,SH) "
                               "select 'H'||%1,'2026-01-01 08:00:00','01',?,'甲','甲','T' from %2")
                    .arg(bench::ZeroPadded(db, QStringLiteral("d.n"), 6),
                         bench::SeriesTable(db, QStringLiteral("d"), kHistoryDocuments)),
                {kSupplier});
        db.exec(QStringLiteral("insert into RKD_MX(ID,XH,SPBM,SL,DJ,JE) select 'H'||%1,l.n,'SP'||%2,1,2.4,2.4 from %3 cross join %4")
                    .arg(bench::ZeroPadded(db, QStringLiteral("d.n"), 6),
                         bench::ZeroPadded(db, QStringLiteral("(d.n*7919+l.n*104729)%100000+1"), 6),
                         bench::SeriesTable(db, QStringLiteral("d"), kHistoryDocuments),
                         bench::SeriesTable(db, QStringLiteral("l"), kLines)));
    });
    tx.commit();
    db.exec(QStringLiteral("analyze"));
}

void setUpSession(Db &db)
{
    SessionState &s = Session();
    s.DBType = db.isPostgres() ? 1 : 0;
    s.WorkDate = QDate(2026, 12, 12);
    s.GoodsTerm = QStringLiteral("物品");
    s.DefaultCK = QStringLiteral("01");
    s.DefaultGHS = kSupplier;
    s.BillNoInfix = QStringLiteral("10");
    s.QtyDecimals = 2;
    s.PriceDecimals = 2;
    s.OperatorCode = QStringLiteral("0101");
    s.OperatorName = QStringLiteral("甲");
    s.LoginName = QStringLiteral("admin");
}

// The goods of scan i: a new one, or every fifth scan one scanned before.
int goodsOfScan(int run, int i) { return i % 5 == 4 ? 1 + (run * kScans + i - 2) * 37 % kGoods : 1 + (run * kScans + i) * 37 % kGoods; }

double scanInWindow(Db &db, int run)
{
    TFormCG_RKD window(nullptr, &db);
    window.tbADDClick();
    {
        const QSignalBlocker block(window.priceBox());
        window.priceBox()->setChecked(true);
    }
    window.model().setHeaderValue(QStringLiteral("GHSBM"), kSupplier);
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("Edit_TXM"));
    if (!box) qFatal("no code-or-barcode box");
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kScans; ++i) {
        box->setText(barcode(goodsOfScan(run, i)));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &enter);
    }
    const double seconds = t.nsecsElapsed() / 1e9;
    if (window.model().lineCount() < kScans * 4 / 5) qFatal("scans did not fill lines");
    window.model().close();
    return seconds / kScans;
}

// The bare SQL of one scan: the goods by barcode, code or initials, and the
// supplier's latest price of it.
double scanBare(Db &db, int run)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kScans; ++i) {
        const QString text = barcode(goodsOfScan(run, i));
        const QVector<DbRow> rows = db.rows(QStringLiteral("select * from BM_SP where (TM=? or BM=? or JP like ?) and QY_FLAG='T' order by LB,BM"),
                                            {text, text, QLatin1Char('%') + text + QLatin1Char('%')});
        if (rows.size() != 1) qFatal("bare look-up found %d rows", int(rows.size()));
        db.scalar(QStringLiteral("select M.DJ from RKD_ZB Z, RKD_MX M where Z.ID=M.ID and Z.GHSBM=? and M.SPBM=? "
                                 "order by Z.RQ desc, Z.ID desc, M.XH")
                      + db.limitClause(1),
                  {kSupplier, rows.first().text(QStringLiteral("BM"))});
    }
    return t.nsecsElapsed() / 1e9 / kScans;
}

void runEngine(Db &db, const QString &engine)
{
    QElapsedTimer t;
    t.start();
    generateAccountSet(db);
    setUpSession(db);
    bench::out() << QStringLiteral("# %1: account set generated in %2 s\n").arg(engine).arg(t.elapsed() / 1000.0, 0, 'f', 1);
    std::vector<double> ours, bare;
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(scanInWindow(db, run));
        bare.push_back(scanBare(db, run));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(bare.begin(), bare.end());
    const double o = ours[ours.size() / 2], b = bare[bare.size() / 2];
    bench::out() << QStringLiteral("bench: %1 engine=%2 ours=%3 bare=%4 ratio=%5\n")
                        .arg(kName, engine)
                        .arg(o, 0, 'f', 5)
                        .arg(b, 0, 'f', 5)
                        .arg(o / b, 0, 'f', 2);
    bench::out().flush();
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!bench::start(argc, argv, {kName})) return 0;

    QTemporaryDir dir;
    // The windows work on the open account set of the data module.
    // KUGUAN_BENCH_ENGINE chooses one engine, as for every program.
    if (bench::engineWanted(QStringLiteral("sqlite"))) {
        TFormDM dm;
        dm.MainConnection.openSqlite(dir.path() + QStringLiteral("/bench.db"), true);
        runEngine(dm.MainConnection, QStringLiteral("sqlite"));
        dm.MainConnection.close();
    }
    if (!bench::engineWanted(QStringLiteral("postgres"))) return 0;
    if (bench::postgresAvailable()) {
        const QString name = bench::createPgDatabase();
        {
            TFormDM dm;
            dm.MainConnection.openPostgres(bench::pgParams(name));
            runEngine(dm.MainConnection, QStringLiteral("postgres"));
            dm.MainConnection.close();
        }
        bench::dropPgDatabase(name);
    } else {
        bench::out() << "postgres  skipped (no KUGUAN_TEST_PGPORT; bench/run_bench.sh starts a server)\n";
    }
    return 0;
}
