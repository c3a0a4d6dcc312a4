// The memory of the program with three reports open on the generated
// account set of kuguan-prepare --bench, on an SQLite file and (when the
// test server's KUGUAN_TEST_PG* are set) on PostgreSQL:
//
//   memory-three-reports-1m    the stock list of all warehouses, 库存分析表
//                              (every row) and 采购流水帐, each over the last
//                              whole month before the set's last receipt,
//                              run to their end and left open side by
//                              side: ours is the peak resident size of the
//                              process in MB from before the first window
//                              opened (no bare SQL: bare=-)
//   memory-three-reports-10m   the same on the set of 10,000,000 lines (run
//                              with --10m or by its name)
//
// Each engine is measured in a process of its own (the program runs itself
// with KUGUAN_BENCH_ENGINE set), so that neither inherits the other's heap.
// The peak is the kernel's high-water mark (VmHWM), set back to the present
// size before each set; a note gives that size and the size with the three
// windows open at the end. The sets are shared between the programs of a
// run (BenchAccountSetMain.h).
#include "BenchAccountSetMain.h"
#include "BenchHarness.h"

#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "reports/journals/TFormCX_LSZ.h"
#include "reports/stock/TFormKc001.h"
#include "reports/stock/TFormKc005.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QThreadPool>

#include <malloc.h>

namespace {
const QStringList kFigures{QStringLiteral("memory-three-reports-1m"), QStringLiteral("memory-three-reports-10m")};

// A line of /proc/self/status in MB ("VmHWM", "VmRSS").
double statusMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) bench::fail(QStringLiteral("cannot read /proc/self/status"));
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    bench::fail(QStringLiteral("no %1 in /proc/self/status").arg(QLatin1String(field)));
}

// The high-water mark set back to the present resident size (Linux 4.0 on).
void resetPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (!f.open(QIODevice::WriteOnly) || f.write("5") != 1)
        bench::fail(QStringLiteral("cannot set back the peak through /proc/self/clear_refs"));
}

void runFigures(TFormDM &dm, const QString &set)
{
    const QString name = QStringLiteral("memory-three-reports-") + set;
    if (!bench::selected(name)) return;
    Db &db = dm.MainConnection;
    SessionState &s = Session();
    s.LoginName = QStringLiteral("admin");
    s.OperatorCode = QStringLiteral("000");
    s.GoodsTerm = QStringLiteral("物品");
    s.WorkDate = ParseDbDateTime(db.scalar(QStringLiteral("select max(RQ) from RKD_ZB"))).date();
    s.QtyDecimals = 2;
    s.PriceDecimals = 2;
    const QDate from = QDate(s.WorkDate.year(), s.WorkDate.month(), 1).addMonths(-1), to = from.addMonths(1).addDays(-1);

    // The rows of the last set's windows are freed on pool threads, a few
    // at a time: they are gone before this set's peak is measured.
    QThreadPool::globalInstance()->waitForDone();
    resetPeak();
    const double before = statusMb("VmRSS");
    {
        TFormKc001 list(nullptr, db);
        list.resize(1200, 800);
        list.warehouseBox()->setCurrentIndex(list.warehouseBox()->findData(QStringLiteral("%")));
        list.show();
        list.tbHZClick();
        list.waitForRun();

        TFormKc005 statement(nullptr, db);
        statement.resize(1200, 800);
        statement.shownButton(TFormKc005::Shown::All)->setChecked(true);
        statement.dateFrom()->setDate(from);
        statement.dateTo()->setDate(to);
        statement.show();
        statement.tbHZClick();
        statement.waitForRun();

        TFormCX_LSZ_CG journal(nullptr, db);
        journal.resize(1200, 800);
        journal.dateFrom()->setDate(from);
        journal.dateTo()->setDate(to);
        journal.show();
        journal.tbHZClick();
        journal.waitForRun();
        QCoreApplication::processEvents();

        const double peak = statusMb("VmHWM"), open = statusMb("VmRSS");
        bench::figure(name, db, bench::Timing{peak, -1});
        bench::note(QStringLiteral("%1: %2 MB before the windows, %3 MB with them open; rows: stock list %4, "
                                   "库存分析表 %5, 采购流水帐 %6 (%7 to %8)")
                        .arg(name)
                        .arg(before, 0, 'f', 0)
                        .arg(open, 0, 'f', 0)
                        .arg(list.table().rowCount())
                        .arg(statement.table().rowCount())
                        .arg(journal.table().rowCount())
                        .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)));
    }
}

// The offscreen platform's word on every window shown.
void quietSizeHints(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("propagateSizeHints"))) return;
    qt_message_output(type, context, text);
}

// The program once per engine, each in a process of its own; returns its
// exit code.
int runPerEngine(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KUGUAN_BENCH_ENGINE"), engine);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), args);
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return child.exitCode() ? child.exitCode() : 1;
        if (!bench::postgresAvailable()) break;
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    const bool asks = [&] {
        for (int i = 1; i < argc; ++i)
            if (qstrcmp(argv[i], "--list") == 0 || qstrcmp(argv[i], "--sets") == 0) return true;
        return false;
    }();
    if (!asks && qEnvironmentVariable("KUGUAN_BENCH_ENGINE").isEmpty()) return runPerEngine(argc, argv);
    qInstallMessageHandler(quietSizeHints);
    bench::BenchmarkSetsProgram p;
    p.figures = kFigures;
    p.run = runFigures;
    return bench::RunOnBenchmarkSets(argc, argv, p);
}
