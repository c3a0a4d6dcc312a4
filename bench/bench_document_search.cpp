// The document search on the generated account set of kuguan-prepare
// --bench (100,000 goods, 10 warehouses, 1,000,000 audited document lines),
// on an SQLite file and (when the test server's KUGUAN_TEST_PG* are set) on
// PostgreSQL:
//
//   document-search-goods   the receipts holding one goods item (the one
//                           with the most receipt lines) over the whole
//                           year, from 汇总 until the first rows are in the
//                           grid, beside the bare statement read to its end
//
//   document-search-first-rows-1m   the year's receipts, no goods item:
//                           from 汇总 until the first rows are in the grid,
//                           beside the bare statement until its first row
//   document-search-first-rows-10m  the same on the set of 10,000,000
//                           lines (run with --10m or by its name)
//
// A note gives the same for a goods item with few lines.
//
// The sets are shared between the programs of a run (BenchAccountSetMain.h);
// option: --sqlite FILE reuses the SQLite file of an account set made by
// kuguan-prepare --bench (or first writes it there).
#include "BenchAccountSetMain.h"
#include "BenchHarness.h"

#include "core/accountset/BenchmarkAccountSet.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "reports/search/TFormCX_FindDJ.h"

#include <QApplication>
#include <QDateEdit>
#include <QEventLoop>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
const QStringList kFigures{QStringLiteral("document-search-goods"), QStringLiteral("document-search-first-rows-1m"),
                           QStringLiteral("document-search-first-rows-10m")};
const QString kReceipts = QStringLiteral("RKD_ZB");

void bareAll(const Db &db, const SqlCondition &st)
{
    QSqlQuery q = db.exec(st.sql, st.params);
    const int columns = q.record().count();
    qint64 n = 0;
    while (q.next())
        for (int i = 0; i < columns; ++i) n += q.value(i).isNull() ? 0 : 1;
    if (n <= 0) bench::fail(QStringLiteral("the bare statement found no row"));
}

QString goodsByLines(const Db &db, bool most)
{
    return db.scalar(QStringLiteral("select SPBM from RKD_MX group by SPBM order by count(*) ") + (most ? "desc" : "asc")
                     + QStringLiteral(",SPBM") + db.limitClause(1))
        .toString();
}

// 汇总 until the first rows are in the grid; the rest of the run ends
// untimed.
void untilFirstRows(TFormCX_FindDJ &w)
{
    QEventLoop loop;
    const auto c = QObject::connect(&w, &TReportWindow::firstRowsShown, &loop, &QEventLoop::quit);
    const auto e = QObject::connect(&w, &TReportWindow::runEnded, &loop, &QEventLoop::quit);
    w.tbHZClick();
    if (w.table().rowCount() == 0 && w.isRunning()) loop.exec();
    QObject::disconnect(c);
    QObject::disconnect(e);
    if (w.table().rowCount() == 0) bench::fail(QStringLiteral("the search showed no row"));
}

bench::Timing timeSearch(TFormCX_FindDJ &w, const Db &db, const QString &goods)
{
    w.goodsEdit()->setText(goods);
    DocumentSearchRequest r;
    r.kind = w.currentKind()->facts;
    r.from = w.dateFrom()->date();
    r.to = w.dateTo()->date();
    r.goods = goods;
    const SqlCondition bare = DocumentSearchStatement(db, r);
    w.tbHZClick(); // the worker's connection opened before the timing
    w.waitForRun();
    return bench::compare(
        7, [&] { untilFirstRows(w); }, [&] { bareAll(db, bare); }, [&] { w.waitForRun(); });
}

// The bare statement until its first row.
void bareFirstRow(const Db &db, const SqlCondition &st)
{
    QSqlQuery q = db.exec(st.sql, st.params);
    if (!q.next()) bench::fail(QStringLiteral("the bare statement found no row"));
}

void runFigures(TFormDM &dm, const QString &set)
{
    Db &db = dm.MainConnection;
    SessionState &s = Session();
    s.LoginName = QStringLiteral("admin");
    s.OperatorCode = QStringLiteral("000");
    s.GoodsTerm = QStringLiteral("物品");
    s.WorkDate = ParseDbDateTime(db.scalar(QStringLiteral("select max(RQ) from RKD_ZB"))).date();
    const QString firstRows = QStringLiteral("document-search-first-rows-") + set;
    const bool goodsFigure = set == QLatin1String("1m") && bench::selected(kFigures[0]);
    if (!goodsFigure && !bench::selected(firstRows)) return;
    TFormCX_FindDJ w(nullptr, db);
    w.resize(1200, 800);
    if (!w.chooseKind(kReceipts)) bench::fail(QStringLiteral("no receipts in the kind list"));
    w.dateFrom()->setDate(s.WorkDate.addDays(-365));
    w.dateTo()->setDate(s.WorkDate);
    if (goodsFigure) {
        const QString busy = goodsByLines(db, true), quiet = goodsByLines(db, false);
        const bench::Timing t = timeSearch(w, db, busy);
        bench::figure(kFigures[0], db, t);
        bench::note(QStringLiteral("goods %1: %2 receipts").arg(busy).arg(w.table().rowCount()));
        const bench::Timing few = timeSearch(w, db, quiet);
        bench::note(QStringLiteral("goods %1 (%2 receipts): ours=%3 bare=%4")
                        .arg(quiet)
                        .arg(w.table().rowCount())
                        .arg(few.ours, 0, 'f', 4)
                        .arg(few.bare, 0, 'f', 4));
    }
    if (!bench::selected(firstRows)) return;
    // The year's receipts without a goods item.
    w.goodsEdit()->clear();
    DocumentSearchRequest r;
    r.kind = w.currentKind()->facts;
    r.from = w.dateFrom()->date();
    r.to = w.dateTo()->date();
    const SqlCondition bare = DocumentSearchStatement(db, r);
    w.tbHZClick(); // the worker's connection opened before the timing
    w.waitForRun();
    const bench::Timing t = bench::compare(
        5, [&] { untilFirstRows(w); }, [&] { bareFirstRow(db, bare); }, [&] { w.waitForRun(); });
    w.waitForRun();
    bench::figure(firstRows, db, t);
    bench::note(QStringLiteral("%1: the year's %2 receipts").arg(firstRows).arg(w.table().rowCount()));
}

} // namespace

int main(int argc, char **argv)
{
    bench::BenchmarkSetsProgram p;
    p.figures = kFigures;
    p.run = runFigures;
    return bench::RunOnBenchmarkSets(argc, argv, p);
}
