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
// A note gives the same for a goods item with few lines and, for scale, the
// whole year's receipts without a goods item until the first rows show.
//
// Option: --sqlite FILE reuses the SQLite file of an account set made by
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
const QStringList kFigures{QStringLiteral("document-search-goods")};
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

void runFigures(TFormDM &dm)
{
    Db &db = dm.MainConnection;
    SessionState &s = Session();
    s.LoginName = QStringLiteral("admin");
    s.OperatorCode = QStringLiteral("000");
    s.GoodsTerm = QStringLiteral("物品");
    s.WorkDate = ParseDbDateTime(db.scalar(QStringLiteral("select max(RQ) from RKD_ZB"))).date();
    if (!bench::selected(kFigures[0])) return;
    TFormCX_FindDJ w(nullptr, db);
    w.resize(1200, 800);
    if (!w.chooseKind(kReceipts)) bench::fail(QStringLiteral("no receipts in the kind list"));
    w.dateFrom()->setDate(s.WorkDate.addDays(-365));
    w.dateTo()->setDate(s.WorkDate);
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
    w.goodsEdit()->clear();
    const double whole = bench::medianSeconds(3, [&] { untilFirstRows(w); }, [&] { w.waitForRun(); });
    w.waitForRun();
    bench::note(QStringLiteral("the year's %1 receipts, no goods item: first rows after %2 s")
                    .arg(w.table().rowCount())
                    .arg(whole, 0, 'f', 4));
}

} // namespace

int main(int argc, char **argv)
{
    return bench::RunOnGeneratedAccountSets(argc, argv, kFigures, bench::GenerateBenchmarkAccountSet, runFigures);
}
