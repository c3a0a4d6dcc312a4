// The stock list: display types, warehouses and rights, category, order,
// footers and goods count, quick filter, the commands on the current row,
// and the removal of empty stock rows (rights, question, rows with stock
// kept, a posting that holds the row); a run that reads one moment while
// other workstations post.
#include "core/accountset/PgServer.h"
#include "core/ui/CodeTreeWidget.h"
#include "core/grid/GridSortProxy.h"
#include "core/grid/GridView.h"
#include "core/reportui/ReportPreview.h"
#include "core/session/SessionState.h"
#include "core/ui/StockRowWindows.h"
#include "reports/stock/TFormKc001.h"
#include "stock/StockPosting.h"
#include "support/StockDocuments.h"
#include "support/ReportWindowRuns.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QMutex>
#include <atomic>
#include <thread>

namespace {
// Rows of warehouse 03 beside the demo stock (0101, 0102, 02): empty, no
// quantity but an amount, negative, a quantity without amount; and one
// goods item stocked in three warehouses.
void addStock(ReportFixture &f)
{
    f.stock("03", "030001", "0", "0");
    f.stock("03", "030002", "0", "10");
    f.stock("03", "030003", "-2", "-70");
    f.stock("03", "030004", "5", "0");
    f.stock("0101", "02010001", "3", "37.50");
    f.stock("03", "02010001", "2", "25");
}

QStringList shownKeys(TFormKc001 &w)
{
    QStringList keys;
    GridView *g = w.grid();
    for (int r = 0; r < g->model()->rowCount(); ++r) {
        const int s = g->sourceRow(r);
        keys << w.table().value(s, "CKBM").toString() + u'|' + w.table().value(s, "BM").toString();
    }
    return keys;
}

void choose(QComboBox *box, const QString &code) { box->setCurrentIndex(box->findData(code)); }

QTreeWidgetItem *node(QTreeWidget *tree, const QString &code)
{
    QTreeWidgetItem *root = tree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
        if (TreeItemCode(root->child(i)) == code) return root->child(i);
    return nullptr;
}
} // namespace

class TestStockList : public QObject {
    Q_OBJECT
    StockRowWindows m_windows;
private slots:
    // The windows registered by the program, put back after each test.
    void init() { m_windows = StockRowWindowRegistry(); }
    void cleanup() { StockRowWindowRegistry() = m_windows; }

    // The program registers the adjustment of the stock documents.
    void adjustmentRegistered() { QVERIFY(bool(StockRowWindowRegistry().adjustment)); }

    // The six display types, for one warehouse and for all.
    void displayTypes_data()
    {
        QTest::addColumn<QString>("engineName");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("rows"); // of warehouse 03, or their number for 全部
        QTest::addColumn<int>("allRows");
        for (const char *e : {"sqlite", "postgres"}) {
            auto row = [&](const char *name, const char *wh, int type, QStringList rows, int all) {
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromLatin1(e), QString::fromUtf8(name))))
                    << QString::fromLatin1(e) << QString::fromLatin1(wh) << type << rows << all;
            };
            row("显示全部", "03", 0, {"03|02010001", "03|030001", "03|030002", "03|030003", "03|030004"}, 26);
            row("不显示为零", "03", 1, {"03|02010001", "03|030003", "03|030004"}, 24);
            row("仅为零", "03", 2, {"03|030001", "03|030002"}, 2);
            row("仅为负", "%", 3, {"03|030003"}, 1);
            row("零数量有金额", "%", 4, {"03|030002"}, 1);
            row("有数量零金额", "%", 5, {"03|030004"}, 1);
        }
    }
    void displayTypes()
    {
        QFETCH(QString, engineName);
        QFETCH(QString, warehouse);
        QFETCH(int, type);
        QFETCH(QStringList, rows);
        QFETCH(int, allRows);
        const DbEngine engine = engineName == QLatin1String("postgres") ? DbEngine::PostgreSQL : DbEngine::SQLite;
        if (engine == DbEngine::PostgreSQL && !PostgresAvailable()) QSKIP("no PostgreSQL test server");
        ReportFixture f(engine);
        addStock(f);
        TFormKc001 w(nullptr, f.db());
        QCOMPARE(w.windowTitle(), QStringLiteral("物品库存明细表"));
        QCOMPARE(w.displayTypeBox()->currentText(), QStringLiteral("不显示库存数量为零的"));
        QCOMPARE(w.table().rowCount(), 0); // nothing until the first run
        w.displayTypeBox()->setCurrentIndex(type);
        choose(w.warehouseBox(), warehouse);
        RunReport(w);
        if (warehouse == QLatin1String("%")) {
            QCOMPARE(shownKeys(w), rows);
            QCOMPARE(w.printTitle(), w.windowTitle());
        } else {
            QCOMPARE(shownKeys(w), rows);
            QCOMPARE(w.printTitle(), w.windowTitle() + QStringLiteral("-劳保办公用品仓库"));
            choose(w.warehouseBox(), QStringLiteral("%"));
            RunReport(w);
            QCOMPARE(w.table().rowCount(), allRows);
        }
        // The goods count ignores the display type: 20 demo goods, 030004,
        // and 02010001 once although it lies in three warehouses.
        QCOMPARE(w.totals().goods, qint64(21));
        QCOMPARE(w.totals().rows, qint64(w.table().rowCount()));
    }

    // Postings committed by another workstation between two statements of a
    // run, at each statement in turn (a transfer from a warehouse read early
    // to one read later, a new stocked goods item and a removed stock row
    // among the first screen of a warehouse of more than one screen): the
    // run shows the stock as it was when it began, every row once, the
    // transfer in one warehouse only, and footers and counts of the rows shown.
    void runReadsOneMoment_data() { AddEngineColumn(); }
    void runReadsOneMoment()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addStock(f);
        // Warehouse 03 of more than one screen, some goods without a category.
        for (int i = 0; i < 130; ++i) {
            const QString code = QStringLiteral("09%1").arg(i, 4, 10, QLatin1Char('0'));
            f.goods(code, QStringLiteral("散件%1").arg(i), i % 4 == 0 ? QString() : QStringLiteral("02"));
            f.stock(QStringLiteral("03"), code, QString::number(i + 1), QString::number((i + 1) * 2));
        }
        const QString path = f.db().handle().databaseName();
        const PgParams pg = engine == DbEngine::PostgreSQL ? ConnectionParams(f.db()) : PgParams{};
        int posted = 0;
        // Runs in the report's worker, on a connection of its own.
        auto postBeside = [&] {
            Db p(QStringLiteral("beside%1").arg(++posted));
            if (engine == DbEngine::PostgreSQL) p.openPostgres(pg);
            else p.openSqlite(path);
            const QVariant one = Decimal(1).toVariant(), price = Decimal::fromString(QStringLiteral("12.5")).toVariant();
            p.beginWrite();
            p.exec(QStringLiteral("update KC_KCDTB set KCSL=KCSL-?,KCJE=KCJE-? where CKBM=? and SPBM=?"),
                   {one, price, QStringLiteral("0101"), QStringLiteral("02010001")});
            p.exec(QStringLiteral("update KC_KCDTB set KCSL=KCSL+?,KCJE=KCJE+? where CKBM=? and SPBM=?"),
                   {one, price, QStringLiteral("03"), QStringLiteral("02010001")});
            p.commit();
            const QString code = QStringLiteral("00NEW%1").arg(posted);
            p.beginWrite();
            p.exec(QStringLiteral("insert into BM_SP(BM,MC,LB,JLDW,QY_FLAG) values(?,?,?,?,?)"),
                   {code, QStringLiteral("新品"), QStringLiteral("00"), QStringLiteral("个"), QStringLiteral("T")});
            p.exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) values(?,?,?,?,?)"),
                   {QStringLiteral("03"), code, Decimal(3).toVariant(), Decimal(30).toVariant(), Decimal(10).toVariant()});
            p.commit();
            const QString gone = p.scalar(QStringLiteral("select SPBM from KC_KCDTB where CKBM=? and SPBM like ? and SPBM in "
                                                         "(select BM from BM_SP where LB is not null) order by SPBM limit 1"),
                                          {QStringLiteral("03"), QStringLiteral("09%")}).toString();
            p.beginWrite();
            p.exec(QStringLiteral("delete from KC_KCDTB where CKBM=? and SPBM=?"), {QStringLiteral("03"), gone});
            p.commit();
        };
        // The stock as it stands, by independent statements.
        struct State {
            QStringList rows;
            Decimal quantity, amount;
            qint64 goods = 0;
        };
        auto stateNow = [&] {
            State s;
            for (const DbRow &r : f.db().rows("select K.CKBM,K.SPBM,K.KCSL,K.KCJE from KC_KCDTB K,BM_SP S "
                                              "where K.SPBM=S.BM and K.KCSL<>0")) {
                s.rows << r.text("CKBM") + u'|' + r.text("SPBM") + u'|' + r.decimal("KCSL", 4).toString(4) + u'|'
                              + r.decimal("KCJE", 2).toString(2);
                s.quantity += r.decimal("KCSL", 4);
                s.amount += r.decimal("KCJE", 2);
            }
            s.goods = f.count("select count(distinct K.SPBM) from KC_KCDTB K,BM_SP S where K.SPBM=S.BM and K.KCSL>0");
            std::sort(s.rows.begin(), s.rows.end());
            return s;
        };
        auto shown = [](TFormKc001 &w) {
            QStringList rows;
            for (int r = 0; r < w.table().rowCount(); ++r)
                rows << Cell(w, r, "CKBM") + u'|' + Cell(w, r, "BM") + u'|'
                            + Decimal::fromVariant(w.table().value(r, "KCSL"), 4).toString(4) + u'|'
                            + Decimal::fromVariant(w.table().value(r, "KCJE"), 2).toString(2);
            std::sort(rows.begin(), rows.end());
            return rows;
        };

        TFormKc001 w(nullptr, f.db());
        // A run's statements, counted.
        std::atomic<int> statements{0};
        w.setStatementHook([&](int) { ++statements; });
        RunReport(w);
        QVERIFY2(statements >= 6, qPrintable(QString::number(statements))); // 4 warehouses, 03 in two screens, goods
        const int perRun = statements;
        for (int at = 0; at < perRun; ++at) {
            const State before = stateNow();
            std::atomic<bool> done{false};
            w.setStatementHook([&](int statement) {
                if (statement != at) return;
                postBeside();
                done = true;
            });
            RunReport(w);
            QVERIFY(done);
            const State after = stateNow();
            QVERIFY(after.rows != before.rows); // the postings are committed
            QCOMPARE(shown(w), before.rows);
            QCOMPARE(w.totals().rows, qint64(w.table().rowCount()));
            QCOMPARE(w.totals().quantity, before.quantity);
            QCOMPARE(w.totals().amount, before.amount);
            QCOMPARE(w.totals().goods, before.goods);
            QCOMPARE(w.grid()->footerText("KCJE"), before.amount.toString(2));
        }
        // Without postings the next run shows the stock as it is now.
        w.setStatementHook({});
        const State now = stateNow();
        RunReport(w);
        QCOMPARE(shown(w), now.rows);
        QCOMPARE(w.totals().goods, now.goods);
    }

    // Sums and count in the footers; a zero sum shows empty.
    void footers_data() { AddEngineColumn(); }
    void footers()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addStock(f);
        TFormKc001 w(nullptr, f.db());
        choose(w.warehouseBox(), QStringLiteral("03"));
        w.displayTypeBox()->setCurrentIndex(0);
        RunReport(w);
        QVERIFY(w.totalsShown());
        GridView *g = w.grid();
        QCOMPARE(g->footerText("BM"), QStringLiteral("合  计"));
        QCOMPARE(g->footerText("MC"), QStringLiteral("共[2]个品种"));
        QCOMPARE(g->footerText("KCSL"), QStringLiteral("5.00"));
        QCOMPARE(g->footerText("KCJE"), QStringLiteral("-35.00"));
        QCOMPARE(w.frReport1GetValue("库存合计").value<Decimal>(), Decimal(-35));
        QCOMPARE(w.frReport1GetValue("截止日期").toString(), QStringLiteral("2026-03-15"));
        QCOMPARE(w.frReport1GetValue("仓库").toString().trimmed(), QStringLiteral("劳保办公用品仓库"));
        QVERIFY(!w.frReport1GetValue("别的").isValid());

        // Only the negative row: sums of that row, the count unchanged.
        w.displayTypeBox()->setCurrentIndex(3);
        RunReport(w);
        QCOMPARE(g->footerText("KCSL"), QStringLiteral("-2.00"));
        QCOMPARE(g->footerText("MC"), QStringLiteral("共[2]个品种"));
        // Only zero quantities: the quantity sum is zero and shows empty.
        w.displayTypeBox()->setCurrentIndex(2);
        RunReport(w);
        QCOMPARE(g->footerText("KCSL"), QString());
        QCOMPARE(g->footerText("KCJE"), QStringLiteral("10.00"));

        // All warehouses: the exact sums of every shown row.
        choose(w.warehouseBox(), QStringLiteral("%"));
        w.displayTypeBox()->setCurrentIndex(1);
        RunReport(w);
        Decimal quantity, amount;
        for (int r = 0; r < w.table().rowCount(); ++r) {
            quantity += Decimal::fromVariant(w.table().value(r, "KCSL"), 4);
            amount += Decimal::fromVariant(w.table().value(r, "KCJE"), 2);
        }
        QCOMPARE(w.totals().quantity, quantity);
        QCOMPARE(w.totals().amount, amount);
        QCOMPARE(g->footerText("KCJE"), amount.toString(2));

        // The quick filter narrows the rows shown, not the footers.
        w.filterFieldBox()->setCurrentText(QStringLiteral("名称"));
        w.filterTextEdit()->setText(QStringLiteral("钢"));
        w.applyQuickFilter(); // without waiting for the pause after typing
        const int shown = g->model()->rowCount();
        QVERIFY(shown > 0 && shown < w.table().rowCount());
        for (int r = 0; r < shown; ++r)
            QVERIFY(w.table().value(g->sourceRow(r), "MC").toString().contains(QStringLiteral("钢")));
        QCOMPARE(g->footerText("KCJE"), amount.toString(2));
        w.filterFieldBox()->setCurrentText(QStringLiteral("编码")); // clears the text
        QVERIFY(w.filterTextEdit()->text().isEmpty());
        QCOMPARE(g->model()->rowCount(), w.table().rowCount());
    }

    // The template KC001 with its values; without it a landscape list.
    void printing_data() { AddEngineColumn(); }
    void printing()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        QString page;
        bool landscape = false;
        SetReportPreviewHook([&](TReportPreview &p) {
            page = p.document().pageText(0);
            landscape = p.document().landscape;
        });
        {
            TFormKc001 w(nullptr, f.db());
            w.tbPrintClick(); // nothing before a run
            QVERIFY(page.isEmpty());
            choose(w.warehouseBox(), QStringLiteral("0102"));
            RunReport(w);
            w.tbPrintClick();
            QVERIFY2(page.contains(QStringLiteral("仓库：    辅料库")) || page.contains(QStringLiteral("仓库：辅料库")),
                     qPrintable(page));
            QVERIFY(page.contains(QStringLiteral("截止日期：2026-03-15")));
            QVERIFY(page.contains(QStringLiteral("水溶性切削液")));
            QVERIFY(page.contains(QStringLiteral("库存合计：")));
            QVERIFY(page.contains(QStringLiteral("7230")));
        }
        f.db().exec("update GG_BB set FileName=null,FileData=null where ShortName='KC001'");
        page.clear();
        {
            TFormKc001 w(nullptr, f.db());
            choose(w.warehouseBox(), QStringLiteral("0102"));
            RunReport(w);
            w.tbPrintClick();
            QVERIFY2(page.contains(QStringLiteral("物品库存明细表-辅料库")), qPrintable(page));
            QVERIFY(page.contains(QStringLiteral("制表日期:2026-03-15")));
            QVERIFY(landscape);
        }
        SetReportPreviewHook({});
    }

    // Rows by warehouse, category and goods; the category tree reruns.
    void orderAndCategory_data() { AddEngineColumn(); }
    void orderAndCategory()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addStock(f);
        TFormKc001 w(nullptr, f.db());
        w.displayTypeBox()->setCurrentIndex(0);
        RunReport(w);
        QStringList order;
        for (int r = 0; r < w.table().rowCount(); ++r) {
            const QString lb = f.db().scalar("select LB from BM_SP where BM=?", {w.table().value(r, "BM")}).toString();
            order << w.table().value(r, "CKBM").toString() + QChar(1) + lb + QChar(1) + w.table().value(r, "BM").toString();
        }
        QStringList sorted = order;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(order, sorted);
        QCOMPARE(Cell(w, 0, "CKMC"), QStringLiteral("钢材库"));

        QSignalSpy runs(&w, &TReportWindow::runEnded);
        w.categoryTree()->setCurrentItem(node(w.categoryTree(), QStringLiteral("02")));
        QVERIFY(w.waitForRun());
        QCOMPARE(runs.count(), 1);
        QCOMPARE(w.lastCategory(), QStringLiteral("02"));
        QVERIFY(w.table().rowCount() > 0);
        for (int r = 0; r < w.table().rowCount(); ++r) QVERIFY(Cell(w, r, "BM").startsWith(QStringLiteral("02")));
        QCOMPARE(w.totals().goods, qint64(12));
    }

    // 全部 is the user's warehouses; a chosen warehouse opens no
    // sub-warehouse he may not see.
    void warehouseRights_data() { AddEngineColumn(); }
    void warehouseRights()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addStock(f);
        f.loginAs(QStringLiteral("0301"), QStringLiteral("'01','0101'"));
        TFormKc001 w(nullptr, f.db());
        QCOMPARE(w.warehouseBox()->count(), 3); // 01, 0101, 全部
        RunReport(w);
        QSet<QString> warehouses;
        for (int r = 0; r < w.table().rowCount(); ++r) warehouses << Cell(w, r, "CKBM");
        QCOMPARE(warehouses, QSet<QString>{QStringLiteral("0101")});
        choose(w.warehouseBox(), QStringLiteral("01"));
        RunReport(w);
        warehouses.clear();
        for (int r = 0; r < w.table().rowCount(); ++r) warehouses << Cell(w, r, "CKBM");
        QCOMPARE(warehouses, QSet<QString>{QStringLiteral("0101")}); // not 0102
        QCOMPARE(w.totals().rows, qint64(7));

        // A user without warehouses sees nothing.
        f.loginAs(QStringLiteral("0302"), QString());
        TFormKc001 none(nullptr, f.db());
        RunReport(none);
        QCOMPARE(none.table().rowCount(), 0);
        QCOMPARE(none.totals().goods, qint64(0));
    }

    // The commands act on the current row, through the windows registered.
    void rowCommands_data() { AddEngineColumn(); }
    void rowCommands()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        QStringList calls;
        StockRowWindows &reg = StockRowWindowRegistry();
        reg.receipts = [&](QWidget *, const QString &gn, const QString &gc, const QString &wn, const QString &wc) {
            calls << QStringLiteral("RK %1 %2 %3 %4").arg(gn, gc, wn, wc);
        };
        reg.adjustment = [&](QWidget *, const QString &, const QString &gc, const QString &, const QString &wc) {
            calls << QStringLiteral("TZ %1 %2").arg(gc, wc);
        };
        reg.ledger = [&](QWidget *, const QString &wc, const QString &gc) { calls << QStringLiteral("LEDGER %1 %2").arg(wc, gc); };
        reg.replenishment = [&](QWidget *, const QString &no) {
            calls << QStringLiteral("BH %1").arg(no);
            return QStringLiteral("BH0002");
        };
        TFormKc001 w(nullptr, f.db());
        // Before a run nothing happens.
        w.RKJLClick();
        w.tbTZClick();
        QVERIFY(calls.isEmpty());
        QCOMPARE(f.msgs.count(), 0);

        choose(w.warehouseBox(), QStringLiteral("0102"));
        RunReport(w);
        QCOMPARE(w.table().rowCount(), 2);
        // A right click on the frozen code and name columns opens the row
        // menu as anywhere else in the grid.
        auto *frozen = w.grid()->findChild<QTableView *>(QStringLiteral("frozenColumns"));
        QVERIFY(frozen);
        QSignalSpy asked(w.grid(), &QWidget::customContextMenuRequested);
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), frozen->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(frozen->viewport(), &click);
        QCOMPARE(asked.size(), 1);
        QVERIFY(w.rowMenu()->isVisible());
        w.rowMenu()->hide();
        w.grid()->setCurrentIndex(w.grid()->model()->index(1, 0));
        w.RKJLClick();
        QCOMPARE(calls.last(), QStringLiteral("RK 水溶性切削液 01030002 辅料库 0102"));
        w.KCTZClick();
        QCOMPARE(calls.last(), QStringLiteral("TZ 01030002 0102"));
        w.tbTZClick();
        QCOMPARE(calls.last(), QStringLiteral("LEDGER 0102 01030002"));
        reg.issues = nullptr;
        w.CKJLClick(); // not registered
        QCOMPARE(f.msgs.lastText(), QStringLiteral("[出库记录]功能尚未提供！"));
        DefaultIni().writeString("XSD", "ID_BHD", "BH0001");
        w.tbBHClick();
        QCOMPARE(calls.last(), QStringLiteral("BH BH0001"));
        QCOMPARE(DefaultIni().readString("XSD", "ID_BHD"), QStringLiteral("BH0002"));

        // An operator needs KCTZ for the adjustment and KC_TZ for the ledger.
        f.loginAs(QStringLiteral("0302"), QStringLiteral("'0102'"));
        calls.clear();
        w.KCTZClick();
        QVERIFY(f.msgs.lastText().contains(QStringLiteral("库存调整权")));
        w.tbTZClick();
        QVERIFY(calls.isEmpty());
        Session().MenuRights = QStringLiteral("'KC_KCCX','KC_TZ'");
        w.tbTZClick();
        QCOMPARE(calls.size(), 1);

        // An empty list: nothing.
        choose(w.warehouseBox(), QStringLiteral("0102"));
        w.displayTypeBox()->setCurrentIndex(2);
        RunReport(w);
        QCOMPARE(w.table().rowCount(), 0);
        calls.clear();
        w.RKJLClick();
        w.tbTZClick();
        QVERIFY(calls.isEmpty());
    }

    // 删除 asks, needs KCTZ, removes the empty rows of the user's
    // warehouses only, keeps rows with an amount, and leaves the list as it is.
    void removeEmptyRows_data() { AddEngineColumn(); }
    void removeEmptyRows()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addStock(f);
        f.stock("02", "030001", "0", "0");
        auto rows = [&f](const QString &wh, const QString &goods) {
            return f.count("select count(*) from KC_KCDTB where CKBM=? and SPBM=?", {wh, goods});
        };
        f.loginAs(QStringLiteral("0302"), QStringLiteral("'03'"));
        TFormKc001 w(nullptr, f.db());
        w.displayTypeBox()->setCurrentIndex(0);
        RunReport(w);
        const int shown = w.table().rowCount();

        w.tbDeleteClick(); // no KCTZ
        QVERIFY(f.msgs.lastText().contains(QStringLiteral("库存调整权")));
        QCOMPARE(rows("03", "030001"), 1);

        f.loginAs(QStringLiteral("0302"), QStringLiteral("'03'"), QStringLiteral("'KCTZ'"));
        f.msgs.answer(MB_No);
        w.tbDeleteClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("您确信要删除库存数量为零的商品吗?"));
        QCOMPARE(f.msgs.seen().last().defaultButton, int(MB_No));
        QCOMPARE(rows("03", "030001"), 1);

        f.msgs.answer(MB_Yes);
        w.tbDeleteClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("删除成功！"));
        QCOMPARE(rows("03", "030001"), 0);  // empty, his warehouse
        QCOMPARE(rows("02", "030001"), 1);  // empty, not his warehouse
        QCOMPARE(rows("03", "030002"), 1);  // no quantity, an amount
        QCOMPARE(rows("03", "030004"), 1);  // a quantity, no amount
        QCOMPARE(w.table().rowCount(), shown); // shown until the next run
        RunReport(w);
        QCOMPARE(w.table().rowCount(), shown - 1);
    }

    // A posting that holds an empty row and gives it stock keeps it: the
    // removal waits for it and finds the row no longer empty.
    void removalWaitsForPosting_data() { AddEngineColumn(); }
    void removalWaitsForPosting()
    {
        KG_ENGINE(engine);
        // A database error fails the test with its text.
        try {
            removalWaitsForPostingOn(engine);
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }
    void removalWaitsForPostingOn(DbEngine engine)
    {
        ReportFixture f(engine);
        addStock(f);
        Db posting(QStringLiteral("posting"));
        if (engine == DbEngine::PostgreSQL) posting.openPostgres(ConnectionParams(f.db()));
        else posting.openSqlite(f.db().handle().databaseName());
        posting.beginWrite();
        posting.rows(QStringLiteral("select KCSL from KC_KCDTB where CKBM=? and SPBM=?") + posting.forUpdate(),
                     {"03", "030001"});
        posting.exec(QStringLiteral("update KC_KCDTB set KCSL=?,KCJE=? where CKBM=? and SPBM=?"),
                     {Decimal(4).toVariant(), Decimal(40).toVariant(), "03", "030001"});

        int removed = -1;
        QString error;
        const QString path = f.db().handle().databaseName();
        const PgParams pg = engine == DbEngine::PostgreSQL ? ConnectionParams(f.db()) : PgParams{};
        std::thread remover([&] {
            Db db(QStringLiteral("remover"));
            try {
                if (engine == DbEngine::PostgreSQL) db.openPostgres(pg);
                else db.openSqlite(path);
                removed = RemoveEmptyStockRows(db);
            } catch (const DbError &e) {
                error = e.text();
            }
        });
        // Give the removal time to reach the held row; the result is the
        // same when it comes later.
        QThread::msleep(200);
        posting.commit();
        remover.join();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(removed, 0);
        const auto row = f.db().firstRow("select KCSL,KCJE from KC_KCDTB where CKBM=? and SPBM=?", {"03", "030001"});
        QVERIFY(row);
        QCOMPARE(row->decimal("KCSL", 4), Decimal(4));
        QCOMPARE(row->decimal("KCJE", 2), Decimal(40));
        QCOMPARE(RemoveEmptyStockRows(f.db()), 0); // nothing empty is left
    }

    // Audits and cancels posting into a row while removals run beside them:
    // every posted audit finds its stock in place, nothing posted is lost.
    void removalBesidePostings_data() { AddEngineColumn(); }
    void removalBesidePostings()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        f.stock("03", "030005", "0", "0");
        InsertDocument(f.db(), QStringLiteral("RKD"), QStringLiteral("R1"), {{QStringLiteral("CKBM"), QStringLiteral("03")}},
                       {Line(QStringLiteral("030005"), "5", "2")});
        const QString path = f.db().handle().databaseName();
        const PgParams pg = engine == DbEngine::PostgreSQL ? ConnectionParams(f.db()) : PgParams{};
        auto open = [&](Db &db) {
            if (engine == DbEngine::PostgreSQL) db.openPostgres(pg);
            else db.openSqlite(path);
        };
        const PostingSettings settings = PostingSettings::fromSession();
        std::atomic<bool> stop{false};
        QStringList problems;
        QMutex guard;
        auto problem = [&](const QString &p) {
            QMutexLocker lock(&guard);
            problems << p;
        };
        std::thread remover([&] {
            Db db(QStringLiteral("remover"));
            open(db);
            while (!stop) {
                try {
                    RemoveEmptyStockRows(db);
                } catch (const DbError &e) {
                    problem(QStringLiteral("removal: ") + e.text());
                }
            }
        });
        {
            Db db(QStringLiteral("poster"));
            open(db);
            for (int round = 0; round < 25; ++round) {
                for (const PostDirection d : {PostDirection::Audit, PostDirection::Cancel}) {
                    const PostingResult r = PostDocument(db, QStringLiteral("RKD"), QStringLiteral("R1"), d,
                                                         QStringLiteral("管理员"), {}, settings);
                    if (!r.ok()) {
                        problem(r.message());
                        continue;
                    }
                    if (d == PostDirection::Audit) {
                        const auto row = ReadStock(db, QStringLiteral("03"), QStringLiteral("030005"));
                        if (!row || row->quantity != Decimal(5)) problem(QStringLiteral("stock lost in round %1").arg(round));
                    }
                }
            }
        }
        stop = true;
        remover.join();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        // The last cancel left the row empty; one more removal takes it.
        RemoveEmptyStockRows(f.db());
        QCOMPARE(f.count("select count(*) from KC_KCDTB where CKBM=? and SPBM=?", {"03", "030005"}), 0);
    }
};

QTEST_MAIN(TestStockList)
#include "test_stock_list.moc"
