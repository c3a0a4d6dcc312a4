// The purchase and issue journals over one month of the generated account
// set of kuguan-prepare --bench (100,000 goods, 1,000,000 audited document
// lines over the year that ends today), on an SQLite file and (when the
// test server's KUGUAN_TEST_PG* are set) on PostgreSQL:
//
//   journal-month         采购流水帐 for the last whole month: 汇总 until every
//                         line and the footer are in the grid, beside the
//                         journal's bare SQL (receipts union all purchase
//                         returns joined to goods and category, ordered)
//                         read to its end
//   journal-month-issue   领用流水帐 the same way
//   journal-first-rows-1m 采购流水帐 for the same month: 汇总 until the first
//                         rows are in the grid, beside the bare statement
//                         until its first row
//   journal-first-rows-10m  the same on the set of 10,000,000 lines (run
//                         with --10m or by its name)
//
// The month is the last whole one before the set's last receipt. The sets
// are shared between the programs of a run (BenchAccountSetMain.h);
// option: --sqlite FILE reuses the SQLite file of an account set made by
// kuguan-prepare --bench (or first writes it there).
#include "BenchAccountSetMain.h"
#include "BenchHarness.h"

#include "core/accountset/BenchmarkAccountSet.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "reports/journals/TFormCX_LSZ.h"

#include <QDateEdit>
#include <QEventLoop>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QStringList kFigures{QStringLiteral("journal-month"), QStringLiteral("journal-month-issue"),
                           QStringLiteral("journal-first-rows-1m"), QStringLiteral("journal-first-rows-10m")};

// The journal's statement as it was written before: both kinds' audited
// lines joined to their goods and category, the returns negated, ordered.
QString bareStatement(const QString &main, const QString &ret, const QString &header)
{
    const auto branch = [&](int sort, const QString &kind, const QString &sign) {
        return QStringLiteral("select %1 as Sort,Z.RQ,cast(? as varchar(20)) as DJLX,Z.ID as DJID,M.XH,L.MC as SPLB,M.SPBM,M.SPMC,M.SX01,M.SX02,"
                              "M.SX03,M.JLDW,%2M.SL as SL,M.DJ,%2M.JE as JE,%3 from %4_ZB Z,%4_MX M,BM_SP S,BM_SPLB L "
                              "where Z.ID=M.ID and M.SPBM=S.BM and S.LB=L.BM and Z.SH=? and Z.RQ>=? and Z.RQ<?")
            .arg(sort)
            .arg(sign, header, kind);
    };
    return branch(1, main, QString()) + QStringLiteral(" union all ") + branch(2, ret, QStringLiteral("-"))
           + QStringLiteral(" order by RQ,Sort,DJID,XH");
}

// The bare statement read to its end, every value taken; its row count.
qint64 bareRows(const Db &db, const QString &sql, const QVariantList &params)
{
    QSqlQuery q = db.exec(sql, params);
    const int columns = q.record().count();
    qint64 rows = 0, values = 0;
    while (q.next()) {
        ++rows;
        for (int i = 0; i < columns; ++i) values += q.value(i).isNull() ? 0 : 1;
    }
    return values > 0 ? rows : 0;
}

// The journal's window set to the last whole month before the work date;
// the bare statement's parameters for it.
QVariantList setMonth(TFormCX_LSZ &w, const QStringList &captions, QDate *from = nullptr, QDate *to = nullptr)
{
    const QDate first = QDate(Session().WorkDate.year(), Session().WorkDate.month(), 1).addMonths(-1);
    const QDate last = first.addMonths(1).addDays(-1);
    w.dateFrom()->setDate(first);
    w.dateTo()->setDate(last);
    if (from) *from = first;
    if (to) *to = last;
    const QVariant start(first.startOfDay()), end(last.addDays(1).startOfDay());
    return {captions[0], QStringLiteral("T"), start, end, captions[1], QStringLiteral("T"), start, end};
}

// 汇总 until the first rows are in the grid, beside the bare statement
// until its first row; the rest of each run ends untimed.
void firstRowsFigure(const QString &name, Db &db, TFormCX_LSZ &w, const QString &bare, const QStringList &captions)
{
    if (!bench::selected(name)) return;
    const QVariantList params = setMonth(w, captions);
    w.tbHZClick(); // the worker's connection opened before the timing
    w.waitForRun();
    const bench::Timing t = bench::compare(
        5,
        [&] {
            QEventLoop loop;
            const auto c = QObject::connect(&w, &TReportWindow::firstRowsShown, &loop, &QEventLoop::quit);
            const auto e = QObject::connect(&w, &TReportWindow::runEnded, &loop, &QEventLoop::quit);
            w.tbHZClick();
            if (w.table().rowCount() == 0 && w.isRunning()) loop.exec();
            QObject::disconnect(c);
            QObject::disconnect(e);
            if (w.table().rowCount() == 0) bench::fail(name + QStringLiteral(": the journal showed no row"));
        },
        [&] {
            QSqlQuery q = db.exec(bare, params);
            if (!q.next()) bench::fail(name + QStringLiteral(": the bare statement found no row"));
        },
        [&] { w.waitForRun(); });
    w.waitForRun();
    bench::figure(name, db, t);
    bench::note(QStringLiteral("%1: %2 rows in the month").arg(name).arg(w.table().rowCount()));
}

void journalFigure(const QString &name, Db &db, TFormCX_LSZ &w, const QString &bare, const QStringList &captions)
{
    if (!bench::selected(name)) return;
    QDate first, last;
    const QVariantList params = setMonth(w, captions, &first, &last);
    // Both sides list the same lines (every generated goods item has its category).
    w.tbHZClick();
    w.waitForRun();
    const qint64 rows = bareRows(db, bare, params);
    if (rows <= 0 || rows != w.table().rowCount())
        bench::fail(QStringLiteral("%1: the journal shows %2 rows, the bare SQL reads %3").arg(name).arg(w.table().rowCount()).arg(rows));
    const bench::Timing t = bench::compare(5, [&] {
        w.tbHZClick();
        w.waitForRun();
    }, [&] { bareRows(db, bare, params); });
    bench::figure(name, db, t);
    bench::note(QStringLiteral("%1: %2 to %3, %4 rows, footer %5")
                    .arg(name, first.toString(Qt::ISODate), last.toString(Qt::ISODate))
                    .arg(rows)
                    .arg(w.grid()->footerText(QStringLiteral("DJID"))));
}

void runFigures(TFormDM &dm, const QString &set)
{
    Db &db = dm.MainConnection;
    SessionState &s = Session();
    s.LoginName = QStringLiteral("admin");
    s.OperatorCode = QStringLiteral("000");
    s.GoodsTerm = QStringLiteral("物品");
    // The day of the last receipt: the set was made up to it.
    s.WorkDate = ParseDbDateTime(db.scalar(QStringLiteral("select max(RQ) from RKD_ZB"))).date();
    s.QtyDecimals = 2;
    const QString purchase = bareStatement(QStringLiteral("RKD"), QStringLiteral("THD"),
                                           QStringLiteral("Z.GHSMC,Z.CKMC,Z.JBRMC,Z.ZDR,Z.SHR"));
    const QStringList purchaseCaptions{QStringLiteral("采购入库单"), QStringLiteral("采购退货单")};
    {
        TFormCX_LSZ_CG w(nullptr, db);
        w.resize(1200, 800);
        if (set == QLatin1String("1m")) journalFigure(QStringLiteral("journal-month"), db, w, purchase, purchaseCaptions);
        firstRowsFigure(QStringLiteral("journal-first-rows-") + set, db, w, purchase, purchaseCaptions);
    }
    if (set != QLatin1String("1m")) return;
    {
        TFormCX_LSZ_LY w(nullptr, db);
        w.resize(1200, 800);
        journalFigure(QStringLiteral("journal-month-issue"), db, w,
                      bareStatement(QStringLiteral("CKD"), QStringLiteral("TKD"),
                                    QStringLiteral("Z.CKMC,Z.BMMC,Z.JSRMC,Z.JBRMC,Z.ZDR,Z.SHR")),
                      {QStringLiteral("领用出库单"), QStringLiteral("领用退库单")});
    }
}

} // namespace

int main(int argc, char **argv)
{
    bench::BenchmarkSetsProgram p;
    p.figures = kFigures;
    p.run = runFigures;
    return bench::RunOnBenchmarkSets(argc, argv, p);
}
