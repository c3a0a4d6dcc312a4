// The two period statements on the generated account set of kuguan-prepare
// --bench (100,000 goods, 10 warehouses, 1,000,000 audited document lines
// over the year that ends on the work date), on an SQLite file and (when the
// test server's KUGUAN_TEST_PG* are set) on PostgreSQL:
//
//   period-statement-kc005      库存分析表 over the year up to the work date,
//                               all warehouses, every row shown, until the
//                               whole table is in the grid, beside one bare
//                               statement that sums the same movements (and
//                               the stock table it compares with) per goods
//                               item and kind, read to its end
//   period-statement-kc007      增减变动情况表 (quantities), the same range,
//                               beside the bare sum of the movements
//   period-statement-kc005-25k  the same on a set of a quarter of the size
//   period-statement-kc007-25k  (25,000 goods, 250,000 lines): the time
//                               follows the number of goods and lines
//   period-statement-kc005-1m   each statement over one month (the last
//   period-statement-kc007-1m   whole month before the work date), every
//                               row, beside the same bare statement: the
//                               opening sums the history before the month
//   period-statement-kc005-10m  the same on the set of 10,000,000 lines
//   period-statement-kc007-10m  (run with --10m or by their names)
//
// After the timed runs, the window's last run is checked against the bare
// sums: the same goods, the same total closing quantity.
//
// The sets are shared between the programs of a run (BenchAccountSetMain.h);
// option: --sqlite FILE reuses the SQLite file of an account set made by
// kuguan-prepare --bench (or first writes it there); the small set is
// always made anew.
#include "BenchAccountSetMain.h"
#include "BenchHarness.h"

#include "core/accountset/BenchmarkAccountSet.h"
#include "core/kinds/StockMovements.h"
#include "core/numbers/Decimal.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "reports/stock/PeriodStatementRows.h"
#include "reports/stock/TFormKc005.h"
#include "reports/stock/TFormKc007.h"

#include <QApplication>
#include <QDateEdit>
#include <QEventLoop>
#include <QRadioButton>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {
const QStringList kFigures{QStringLiteral("period-statement-kc005"),     QStringLiteral("period-statement-kc007"),
                           QStringLiteral("period-statement-kc005-25k"), QStringLiteral("period-statement-kc007-25k"),
                           QStringLiteral("period-statement-kc005-1m"),  QStringLiteral("period-statement-kc007-1m"),
                           QStringLiteral("period-statement-kc005-10m"), QStringLiteral("period-statement-kc007-10m")};

// The range of a figure: the year up to the work date, or one month.
enum class Range { Year, Month };


double seconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

// One statement that sums every movement of the statements per goods item
// and kind, split at the first day (what rolls the opening forward and what
// falls in the range), over the same dates as the run: the opening stock
// documents to the end of the end year, the other kinds up to the end day.
// With the stock table (kind 99) for 库存分析表.
struct BareSum {
    QString sql;
    QVariantList params;
};

BareSum bareStatement(const QDate &from, const QDate &to, bool withStock)
{
    const QVariant begin(QDate(1899, 1, 1).startOfDay()), first(from.startOfDay()), end(to.addDays(1).startOfDay()),
        yearEnd(QDate(to.year() + 1, 1, 1).startOfDay());
    BareSum b;
    QStringList branches;
    int kind = 0;
    for (const StockMovement &m : StockMovements()) {
        const bool opening = m.code == QLatin1String("QCKCD");
        branches << QStringLiteral("select M.SPBM,%1 as K,Z.RQ,M.SL,M.JE from %2 Z join %3 M on M.ID=Z.ID "
                                   "where Z.SH=? and Z.RQ>=? and Z.RQ<?")
                        .arg(kind++)
                        .arg(m.headerTable(), m.lineTable());
        b.params << QStringLiteral("T") << begin << (opening ? yearEnd : end);
    }
    b.sql = QStringLiteral("select SPBM,K,sum(case when RQ<? then SL else 0 end),sum(case when RQ<? then JE else 0 end),"
                           "sum(case when RQ<? then 0 else SL end),sum(case when RQ<? then 0 else JE end) from (")
        + branches.join(QStringLiteral(" union all ")) + QStringLiteral(") T group by SPBM,K");
    b.params = QVariantList{first, first, first, first} + b.params;
    if (withStock) {
        b.sql += QStringLiteral(" union all select SPBM,99,sum(KCSL),0,0,0 from KC_KCDTB group by SPBM having sum(KCSL)<>0");
    }
    return b;
}

// The bare statement read to its end; the goods it names and the sum of
// their closing quantities (the stock table's rows left out).
struct BareResult {
    QSet<QString> goods;
    Decimal closing;
};

BareResult bareRead(const Db &db, const BareSum &b, bool keep)
{
    const QVector<StockMovement> kinds = StockMovements();
    QSqlQuery q = db.exec(b.sql, b.params);
    BareResult r;
    qint64 n = 0;
    while (q.next()) {
        for (int i = 0; i < 6; ++i) n += q.value(i).isNull() ? 0 : 1;
        if (!keep) continue;
        const QString code = q.value(0).toString();
        const int k = q.value(1).toInt();
        r.goods.insert(code.toCaseFolded());
        if (k == 99) continue;
        // Each sum at the quantities' scale, as the statements read them.
        const Decimal quantity = Decimal::fromVariant(q.value(2), 4) + Decimal::fromVariant(q.value(4), 4);
        r.closing += kinds[k].signedQuantity ? quantity : Decimal(kinds[k].sign) * quantity;
    }
    db.checkFetched(q);
    if (n <= 0) bench::fail(QStringLiteral("the bare statement found no row"));
    return r;
}

void run(TReportWindow &w)
{
    QEventLoop loop;
    const auto c = QObject::connect(&w, &TReportWindow::runEnded, &loop, &QEventLoop::quit);
    w.tbHZClick();
    if (w.isRunning()) loop.exec();
    QObject::disconnect(c);
}

// The run's goods rows (the totals row left out) against the bare sums: the
// same total closing quantity, and over the year the same goods. Over a
// month the bare sums also name goods whose every movement lies before it
// and nets to nothing, which the statement leaves out: there its goods
// must be among the bare sums'.
void check(const QString &name, const TReportWindow &w, const BareResult &bare, const QString &closingField, Range range)
{
    const GridModel &t = w.table();
    QSet<QString> goods;
    Decimal closing;
    for (int r = 0; r < t.rowCount(); ++r) {
        const QString code = t.value(r, QStringLiteral("SPBM")).toString();
        if (code.isEmpty()) continue; // totals
        goods.insert(code.toCaseFolded());
        closing += Decimal::fromVariant(t.value(r, closingField), 4);
    }
    const bool sameGoods = range == Range::Year ? goods == bare.goods : bare.goods.contains(goods);
    if (!sameGoods || closing != bare.closing)
        bench::fail(QStringLiteral("%1: %2 goods, closing %3; the bare sums: %4 goods, closing %5")
                        .arg(name)
                        .arg(goods.size())
                        .arg(closing.toString())
                        .arg(bare.goods.size())
                        .arg(bare.closing.toString()));
    bench::note(QStringLiteral("%1: %2 goods rows equal the bare sums (%3 goods; closing quantity %4)")
                    .arg(name)
                    .arg(goods.size())
                    .arg(bare.goods.size())
                    .arg(closing.toString()));
}

void statementFigure(const QString &name, Db &db, TReportWindow &w, bool withStock, const QString &closingField,
                     Range range, int runs)
{
    if (!bench::selected(name)) return;
    // The year that ends on the work date, or the last whole month before it.
    const QDate work = Session().WorkDate, month = QDate(work.year(), work.month(), 1).addMonths(-1);
    const QDate from = range == Range::Year ? work.addDays(-364) : month;
    const QDate to = range == Range::Year ? work : month.addMonths(1).addDays(-1);
    w.dateFrom()->setDate(from);
    w.dateTo()->setDate(to);
    const BareSum bare = bareStatement(from, to, withStock);
    const BareResult sums = bareRead(db, bare, true);
    const bench::Timing t = bench::compare(runs, [&] { run(w); }, [&] { bareRead(db, bare, false); });
    // The grid holds the last timed run: checked, not run once more for it.
    check(name, w, sums, closingField, range);
    bench::figure(name, db, t);
    // Where the time goes: the calculation alone, and its rows for the grid.
    const PeriodRequest request{from, to, QStringLiteral("%"), QStringLiteral("%"), withStock};
    std::optional<PeriodStatement> st;
    const int noteRuns = runs < 5 ? 1 : 3;
    const double read = bench::medianSeconds(noteRuns, [&] { st = ReadPeriodStatement(db, request); });
    const double shape = bench::medianSeconds(noteRuns, [&] {
        if (withStock) StockAnalysisRows(*st, StockAnalysisOptions{true, 2, 2, QStringLiteral("物品")});
        else ChangeStatementRows(*st, false);
    });
    bench::note(QStringLiteral("%1: %2 to %3; the calculation alone %4 s, its rows for the grid %5 s")
                    .arg(name, from.toString(Qt::ISODate), to.toString(Qt::ISODate))
                    .arg(read, 0, 'f', 3)
                    .arg(shape, 0, 'f', 3));
}

// The two statements of a range on the open set; figures named with the
// suffix. A run takes seconds on every set: three of each side (and the
// note's split once), beside the untimed bare sums the last run is checked
// against.
void runStatements(Db &db, const QString &suffix, Range range = Range::Year, int runs = 3)
{
    SessionState &s = Session();
    s.LoginName = QStringLiteral("admin");
    s.OperatorCode = QStringLiteral("000");
    s.GoodsTerm = QStringLiteral("物品");
    s.WorkDate = ParseDbDateTime(db.scalar(QStringLiteral("select max(RQ) from RKD_ZB"))).date();
    s.QtyDecimals = 2;
    s.PriceDecimals = 2;
    {
        TFormKc005 w(nullptr, db);
        w.resize(1200, 800);
        w.shownButton(TFormKc005::Shown::All)->setChecked(true);
        statementFigure(QStringLiteral("period-statement-kc005") + suffix, db, w, true, QStringLiteral("JCSL"), range, runs);
    }
    {
        TFormKc007 w(nullptr, db);
        w.resize(1200, 800);
        statementFigure(QStringLiteral("period-statement-kc007") + suffix, db, w, false, QStringLiteral("QM"), range, runs);
    }
}

void generate(Db &db, const BenchmarkSize &size)
{
    const double s = seconds([&] {
        BenchmarkAccountSet set(db, size);
        set.create();
        bench::note(QStringLiteral("generated %1 goods, %2 document lines").arg(set.goodsCodes().size()).arg(set.size().documentLines));
    });
    bench::note(QStringLiteral("generation took %1 s").arg(s, 0, 'f', 1));
}

BenchmarkSize quarterSize()
{
    BenchmarkSize size;
    size.goods = 25000;
    size.documentLines = 250000;
    return size;
}

// The quarter-sized set on the engine of db, in a database of its own.
void runQuarter(const Db &like)
{
    if (!bench::anySelected({kFigures[2], kFigures[3]})) return;
    if (like.isPostgres()) {
        const QString name = bench::createPgDatabase();
        {
            TFormDM dm;
            dm.MainConnection.openPostgres(bench::pgParams(name));
            generate(dm.MainConnection, quarterSize());
            runStatements(dm.MainConnection, QStringLiteral("-25k"));
        }
        bench::dropPgDatabase(name);
        return;
    }
    QTemporaryDir dir;
    TFormDM dm;
    dm.MainConnection.openSqlite(dir.path() + QStringLiteral("/bench25k.db"), true);
    generate(dm.MainConnection, quarterSize());
    runStatements(dm.MainConnection, QStringLiteral("-25k"));
}

void runFigures(TFormDM &dm, const QString &set)
{
    Db &db = dm.MainConnection;
    if (set.isEmpty()) {
        runQuarter(db);
    } else if (set == QLatin1String("1m")) {
        runStatements(db, QString());
        runStatements(db, QStringLiteral("-1m"), Range::Month);
    } else {
        runStatements(db, QStringLiteral("-10m"), Range::Month);
    }
}
} // namespace

int main(int argc, char **argv)
{
    bench::BenchmarkSetsProgram p;
    p.figures = kFigures;
    // The quarter-sized set is made for its figures alone.
    p.setOf = [](const QString &figure) {
        return figure.endsWith(QLatin1String("-25k")) ? QString() : bench::SetOfReportFigure(figure);
    };
    p.run = runFigures;
    return bench::RunOnBenchmarkSets(argc, argv, p);
}
