// The purchase and issue summaries and the issue flow's goods filter on the
// generated account set of kuguan-prepare --bench (100,000 goods,
// 1,000,000 audited document lines over the year that ends today), on an
// SQLite file and (when the test server's KUGUAN_TEST_PG* are set) on
// PostgreSQL:
//
//   purchase-summary   采购开单汇总表 by supplier over the year: the first
//                      rows in the grid, beside the bare grouped sum of the
//                      receipt lines read to its end
//   issue-summary      领用开单汇总表 by department, beside the bare grouped
//                      sum of the issue lines
//   issue-flow-filter  领用流向表 over all goods: one keystroke in the
//                      filter, until the list shows its matches
//
// Option: --sqlite FILE reuses the SQLite file of an account set made by
// kuguan-prepare --bench (or first writes it there).
#include "BenchAccountSetMain.h"
#include "BenchHarness.h"

#include "core/accountset/BenchmarkAccountSet.h"
#include "core/grid/GridSortProxy.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "reports/issue/TFormLY101.h"
#include "reports/issue/TFormLY103.h"
#include "reports/purchase/TFormCG101.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

const QStringList kFigures{QStringLiteral("purchase-summary"), QStringLiteral("issue-summary"),
                           QStringLiteral("issue-flow-filter")};

double seconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

// Clicks the window's run and returns when its first rows are shown.
void untilFirstRows(TReportWindow &w)
{
    QEventLoop loop;
    const auto c = QObject::connect(&w, &TReportWindow::firstRowsShown, &loop, &QEventLoop::quit);
    const auto e = QObject::connect(&w, &TReportWindow::runEnded, &loop, &QEventLoop::quit);
    w.tbHZClick();
    loop.exec();
    QObject::disconnect(c);
    QObject::disconnect(e);
}

// The bare statement read to its end, every value taken.
void bareAll(const Db &db, const QString &sql, const QVariantList &params)
{
    QSqlQuery q = db.exec(sql, params);
    const int columns = q.record().count();
    qint64 n = 0;
    while (q.next())
        for (int i = 0; i < columns; ++i) n += q.value(i).isNull() ? 0 : 1;
    if (n <= 0) bench::fail(QStringLiteral("the bare statement found no row"));
}

void summaryFigure(const QString &name, Db &db, TSummaryReport &w, const QString &group, const QString &bare)
{
    if (!bench::selected(name)) return;
    const QDate to = Session().WorkDate, from = to.addDays(-364);
    w.groupBox()->setCurrentIndex(w.groupBox()->findText(group));
    w.dateFrom()->setDate(from);
    w.dateTo()->setDate(to);
    const QVariantList params{QStringLiteral("T"), QVariant(from.startOfDay()), QVariant(to.addDays(1).startOfDay())};
    const bench::Timing t = bench::compare(5, [&] { untilFirstRows(w); }, [&] { bareAll(db, bare, params); },
                                           [&] { w.waitForRun(); });
    bench::figure(name, db, t);
    w.waitForRun();
    bench::note(QStringLiteral("%1: %2 rows").arg(name).arg(w.table().rowCount()));
}

void runFigures(TFormDM &dm)
{
    Db &db = dm.MainConnection;
    SessionState &s = Session();
    s.LoginName = QStringLiteral("admin");
    s.OperatorCode = QStringLiteral("000");
    s.GoodsTerm = QStringLiteral("物品");
    s.WorkDate = QDate::currentDate();
    s.QtyDecimals = 2;

    {
        TFormCG101 w(nullptr, db);
        w.resize(1200, 800);
        summaryFigure(QStringLiteral("purchase-summary"), db, w, QStringLiteral("供货商"),
                      QStringLiteral("select Z.GHSBM,Z.GHSMC,sum(M.JE) from RKD_ZB Z,RKD_MX M,BM_SP S where Z.ID=M.ID "
                                     "and M.SPBM=S.BM and Z.SH=? and Z.RQ>=? and Z.RQ<? group by Z.GHSBM,Z.GHSMC"));
    }
    {
        TFormLY101 w(nullptr, db);
        w.resize(1200, 800);
        summaryFigure(QStringLiteral("issue-summary"), db, w, QStringLiteral("部门"),
                      QStringLiteral("select Z.BMBM,Z.BMMC,sum(M.JE) from CKD_ZB Z,CKD_MX M,BM_SP S where Z.ID=M.ID "
                                     "and M.SPBM=S.BM and Z.SH=? and Z.RQ>=? and Z.RQ<? group by Z.BMBM,Z.BMMC"));
    }
    if (bench::selected(QStringLiteral("issue-flow-filter"))) {
        TFormLY103 *flow = nullptr;
        const double open = seconds([&] { flow = new TFormLY103(nullptr, db); });
        flow->resize(1200, 800);
        bench::note(QStringLiteral("issue flow opened with %1 goods in %2 s").arg(flow->goods().rowCount()).arg(open, 0, 'f', 2));
        // Typing "1", "12", "123" and back: each keystroke filters all goods.
        const QStringList texts{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("123"), QStringLiteral("12")};
        int step = 0;
        const double t = bench::medianSeconds(9, [&] {
            flow->filterTextEdit()->setText(texts[step++ % texts.size()]);
            QCoreApplication::processEvents();
        });
        bench::figure(QStringLiteral("issue-flow-filter"), db, t);
        bench::note(QStringLiteral("issue flow shows %1 goods for \"%2\"")
                        .arg(flow->goodsGrid()->sortProxy()->rowCount())
                        .arg(flow->filterTextEdit()->text()));
        delete flow;
    }
}


} // namespace

int main(int argc, char **argv)
{
    return bench::RunOnGeneratedAccountSets(argc, argv, kFigures, bench::GenerateBenchmarkAccountSet, runFigures);
}
