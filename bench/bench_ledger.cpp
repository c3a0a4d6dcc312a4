// The goods ledger on the generated account set of kuguan-prepare --bench
// (100,000 goods, 10 warehouses, 1,000,000 audited document lines), on an
// SQLite file and (when the test server's KUGUAN_TEST_PG* are set) on
// PostgreSQL:
//
//   ledger-one-goods   the ledger of the goods item with the most lines,
//                      over all warehouses and the whole year, in the grid,
//                      beside the bare statement that reads the same
//                      movements row by row
//
// A note gives the same for a goods item with few lines: the time follows
// the goods' own lines, not the other goods'.
//
// Option: --sqlite FILE reuses the SQLite file of an account set made by
// kuguan-prepare --bench (or first writes it there).
#include "BenchAccountSetMain.h"
#include "BenchHarness.h"

#include "core/accountset/BenchmarkAccountSet.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "reports/ledger/GoodsLedger.h"
#include "reports/ledger/TFormCX_TZ.h"

#include <QApplication>
#include <QDateEdit>
#include <QEventLoop>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {
const QStringList kFigures{QStringLiteral("ledger-one-goods")};

void bareAll(const Db &db, const SqlCondition &st)
{
    QSqlQuery q = db.exec(st.sql, st.params);
    const int columns = q.record().count();
    qint64 n = 0;
    while (q.next())
        for (int i = 0; i < columns; ++i) n += q.value(i).isNull() ? 0 : 1;
    if (n < 0) bench::fail(QStringLiteral("impossible"));
}

// The goods code with the most (or fewest) receipt lines.
QString goodsByLines(const Db &db, bool most)
{
    return db.scalar(QStringLiteral("select SPBM from RKD_MX group by SPBM order by count(*) ") + (most ? "desc" : "asc")
                     + QStringLiteral(",SPBM") + db.limitClause(1))
        .toString();
}

bench::Timing timeLedger(TFormCX_TZ &w, const Db &db, const QString &goods)
{
    const LedgerRequest request{goods, QStringLiteral("%"), w.dateFrom()->date(), w.dateTo()->date()};
    const SqlCondition bare = LedgerStatement(db, request, *LedgerStart(db, request, nullptr));
    // The goods found in the list first (its search is not the ledger's work).
    w.openWithGoods(QStringLiteral("%"), goods);
    w.waitForRun();
    return bench::compare(
        5,
        [&] {
            QEventLoop loop;
            const auto c = QObject::connect(&w, &TReportWindow::runEnded, &loop, &QEventLoop::quit);
            w.tbHZClick();
            if (w.isRunning()) loop.exec();
            QObject::disconnect(c);
        },
        [&] { bareAll(db, bare); });
}

void runFigures(TFormDM &dm)
{
    Db &db = dm.MainConnection;
    SessionState &s = Session();
    s.LoginName = QStringLiteral("admin");
    s.OperatorCode = QStringLiteral("000");
    s.GoodsTerm = QStringLiteral("物品");
    s.WorkDate = ParseDbDateTime(db.scalar(QStringLiteral("select max(RQ) from RKD_ZB"))).date();
    s.PriceDecimals = 2;
    if (!bench::selected(kFigures[0])) return;
    TFormCX_TZ w(nullptr, db);
    w.resize(1200, 800);
    w.dateFrom()->setDate(s.WorkDate.addDays(-365));
    w.dateTo()->setDate(s.WorkDate);
    const QString busy = goodsByLines(db, true), quiet = goodsByLines(db, false);
    const bench::Timing t = timeLedger(w, db, busy);
    bench::figure(kFigures[0], db, t);
    bench::note(QStringLiteral("goods %1: %2 ledger rows").arg(busy).arg(w.table().rowCount()));
    const bench::Timing few = timeLedger(w, db, quiet);
    bench::note(QStringLiteral("goods %1 (%2 ledger rows): ours=%3 bare=%4")
                    .arg(quiet)
                    .arg(w.table().rowCount())
                    .arg(few.ours, 0, 'f', 4)
                    .arg(few.bare, 0, 'f', 4));
}

} // namespace

int main(int argc, char **argv)
{
    return bench::RunOnGeneratedAccountSets(argc, argv, kFigures, bench::GenerateBenchmarkAccountSet, runFigures);
}
