// The goods ledger: every audited movement of one goods item in the order
// of its day and kind with the running balance, the hidden rows before the
// first day, the totals row, the start of the balance, the warehouse
// chosen; the window opened with a goods item preset; 更新库存 and
// 重摊成本 with their refusals and their writes, on both engines.
#include "core/session/SessionState.h"
#include "core/ui/TFormInputQuery.h"
#include "reports/frame/ReportFilters.h"
#include "reports/ledger/GoodsLedger.h"
#include "reports/ledger/TFormCX_TZ.h"
#include "core/grid/GridView.h"
#include "stock/CostReallocation.h"
#include "stock/LedgerStockUpdate.h"
#include "stock/StockPosting.h"
#include "support/DecimalTestOutput.h"
#include "support/ReportWindowRuns.h"
#include "support/StockDocuments.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {
const QString kGoods = QStringLiteral("LG0001");

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(10, 0)); }

// A document written and audited as its window would.
void audit(ReportFixture &f, const QString &code, const QString &id, const QDateTime &date, const QVariantMap &head,
           const QVector<DocLine> &lines)
{
    QVariantMap h = head;
    h.insert(QStringLiteral("RQ"), date);
    Decimal total;
    for (const DocLine &l : lines) total += l.amount;
    h.insert(QStringLiteral("ZJE"), total.toVariant());
    InsertDocument(f.db(), code, id, h, lines);
    const PostingResult r = PostDocument(f.db(), code, id, PostDirection::Audit, QStringLiteral("管理员"));
    QVERIFY2(r.ok(), qPrintable(r.message()));
}

QVariantMap at(const QString &warehouse) { return {{QStringLiteral("CKBM"), warehouse}}; }
QVariantMap moving(const QString &from, const QString &to)
{
    return {{QStringLiteral("DCCKBM"), from}, {QStringLiteral("DRCKBM"), to}};
}

// One document of every stock-changing kind in 0101 (a transfer to 02),
// after the opening stock of 1 January.
void everyKind(ReportFixture &f)
{
    f.goods(kGoods, QStringLiteral("台帐测试"), QStringLiteral("01"));
    audit(f, "QCKCD", "Q1", day(2026, 1, 1), at("0101"), {Line(kGoods, "10", "5")});
    audit(f, "RKD", "R1", day(2026, 3, 2), at("0101"), {Line(kGoods, "10", "6")});
    audit(f, "CKD", "C1", day(2026, 3, 2), at("0101"), {Line(kGoods, "4", "5.5")});
    audit(f, "TKD", "T1", day(2026, 3, 2), at("0101"), {Line(kGoods, "1", "5.5")});
    audit(f, "DBD", "D1", day(2026, 3, 3), moving("0101", "02"), {Line(kGoods, "2", "5.5")});
    audit(f, "BYD", "Y1", day(2026, 3, 4), at("0101"), {Line(kGoods, "1", "5")});
    audit(f, "BSD", "S1", day(2026, 3, 4), at("0101"), {Line(kGoods, "1", "5.5")});
    audit(f, "THD", "H1", day(2026, 3, 5), at("0101"), {Line(kGoods, "2", "6")});
    audit(f, "PDD", "P1", day(2026, 3, 5), at("0101"), {Line(kGoods, "-1", "5.5", "-5.50")});
    audit(f, "PDD", "P2", day(2026, 3, 6), at("0101"), {Line(kGoods, "2", "5.5")});
    // Not audited: nowhere.
    InsertDocument(f.db(), "RKD", "R9", {{"CKBM", "0101"}, {"RQ", day(2026, 3, 2)}}, {Line(kGoods, "100", "1")});
}

QString num(const std::optional<Decimal> &d) { return d ? d->normalized().toPlainString() : QString(); }

// date|type|id|in qty|in amount|out qty|out amount|qty|cost|amount
QStringList shownRows(const GoodsLedger &l)
{
    QStringList out;
    for (const LedgerRow &r : l.rows) {
        if (!r.shown) continue;
        out << QStringList{r.date.toString(QStringLiteral("MM-dd")), r.type, r.id, num(r.inQuantity), num(r.inAmount),
                           num(r.outQuantity), num(r.outAmount), num(r.quantity), num(r.cost), num(r.amount)}
                   .join(u'|');
    }
    return out;
}

GoodsLedger ledgerOf(ReportFixture &f, const QString &warehouse, const QDate &from, const QDate &to,
                     const QString &goods = kGoods)
{
    QString refusal;
    const auto l = ReadGoodsLedger(f.db(), {goods, warehouse, from, to}, 2, &refusal);
    if (!l) qWarning("%s", qPrintable(refusal));
    return l.value_or(GoodsLedger{});
}

void answerPrice(const QString &price, QString *proposed = nullptr)
{
    SetInputQueryHook([price, proposed](TFormInputQuery &dlg) {
        auto *edit = dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        if (proposed) *proposed = edit->text();
        edit->setText(price);
        return true;
    });
}

int rowOf(TFormCX_TZ &w, const QString &id)
{
    for (int r = 0; r < w.table().rowCount(); ++r)
        if (Cell(w, r, "ID") == id) return r;
    return -1;
}

void runFor(TFormCX_TZ &w, const QString &warehouse, const QDate &from, const QDate &to, const QString &goods = kGoods)
{
    w.dateFrom()->setDate(from);
    w.dateTo()->setDate(to);
    SetFilterCode(w.warehouseBox(), warehouse);
    w.openWithGoods(warehouse, goods);
    QVERIFY(w.waitForRun(60000));
}
} // namespace

class TestGoodsLedger : public QObject {
    Q_OBJECT
private slots:
    void init() { Session().PriceDecimals = 2; }
    void cleanup() { SetInputQueryHook({}); }

    // Increases of a day before its decreases, in the kinds' order; a
    // transfer between two warehouses of 全部 gives both rows; a stocktake's
    // negative difference on the decrease side with positive numbers; rows
    // before the first day count but are not shown; the totals row.
    void everyKindInOrder_data() { AddEngineColumn(); }
    void everyKindInOrder()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        Session().PriceDecimals = 2;
        everyKind(f);
        const GoodsLedger all = ledgerOf(f, "%", QDate(2026, 3, 2), QDate(2026, 3, 31));
        QCOMPARE(all.start, QDate(2026, 1, 1));
        QCOMPARE(shownRows(all), (QStringList{
                                     "03-02|采购入库单|R1|10|60|||20|5.5|110",
                                     "03-02|领用退库单|T1|1|5.5|||21|5.5|115.5",
                                     "03-02|领用出库单|C1|||4|22|17|5.5|93.5",
                                     "03-03|调拨单|D1|2|11|||19|5.5|104.5",
                                     "03-03|调拨单|D1|||2|11|17|5.5|93.5",
                                     "03-04|报溢单|Y1|1|5|||18|5.47|98.5",
                                     "03-04|报损单|S1|||1|5.5|17|5.47|93",
                                     "03-05|采购退货单|H1|||2|12|15|5.4|81",
                                     "03-05|盘点单|P1|||1|5.5|14|5.39|75.5",
                                     "03-06|盘点单|P2|2|11|||16|5.41|86.5",
                                     "03-31|合  计||26|142.5|10|56|16|5.41|86.5",
                                 }));
        const LedgerRow &totals = all.rows.last();
        QCOMPARE(totals.inPrice, std::optional<Decimal>(Decimal::fromString(QStringLiteral("5.48"))));
        QCOMPARE(totals.outPrice, std::optional<Decimal>(Decimal::fromString(QStringLiteral("5.60"))));
        QCOMPARE(all.closingQuantity, Decimal(16));

        // One warehouse: the transfer only leaves it; 01 holds 0101 beneath it.
        for (const QString &w : {QStringLiteral("0101"), QStringLiteral("01")}) {
            const GoodsLedger one = ledgerOf(f, w, QDate(2026, 3, 3), QDate(2026, 3, 3));
            QCOMPARE(shownRows(one), (QStringList{"03-03|调拨单|D1|||2|11|15|5.5|82.5", "03-03|合  计||21|115.5|6|33|15|5.5|82.5"}));
        }
        const GoodsLedger there = ledgerOf(f, "02", QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(shownRows(there), (QStringList{"03-03|调拨单|D1|2|11|||2|5.5|11", "03-31|合  计||2|11|||2|5.5|11"}));

        // The opening stock starts the year: a range from another year is refused.
        QString refusal;
        QVERIFY(!ReadGoodsLedger(f.db(), {kGoods, "%", QDate(2025, 12, 1), QDate(2026, 3, 31)}, 2, &refusal));
        QCOMPARE(refusal, QStringLiteral("日期范围不能跨年度！"));
    }

    // Without an opening stock document in the end's year the balance runs
    // over all earlier years and ranges may cross them; a zero balance shows
    // empty cells; a negative amount's average is rounded as the posting
    // rounds the stock row's cost (half away from zero).
    void wholeHistoryAndZeros_data() { AddEngineColumn(); }
    void wholeHistoryAndZeros()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        Session().PriceDecimals = 2;
        f.goods(kGoods, QStringLiteral("台帐测试"), QStringLiteral("01"));
        audit(f, "RKD", "R0", day(2023, 5, 1), at("02"), {Line(kGoods, "2", "3")});
        audit(f, "CKD", "C0", day(2024, 12, 31), at("02"), {Line(kGoods, "2", "3")});
        audit(f, "RKD", "R1", day(2025, 1, 2), at("02"), {Line(kGoods, "4", "0", "-5.06")});
        const GoodsLedger l = ledgerOf(f, "02", QDate(2024, 12, 31), QDate(2025, 1, 2));
        QCOMPARE(l.start, QDate(1899, 1, 1));
        QCOMPARE(shownRows(l), (QStringList{"12-31|领用出库单|C0|||2|6|||", "01-02|采购入库单|R1|4|-5.06|||4|-1.27|-5.06",
                                            "01-02|合  计||6|0.94|2|6|4|-1.27|-5.06"}));
        // The stock row the posting left has the same average.
        QCOMPARE(ReadStock(f.db(), "02", kGoods)->cost, Decimal::fromString(QStringLiteral("-1.27")));
    }

    // The stock list opens the ledger of goods 020001: not that of 00020001,
    // whose code holds it and sorts first.
    void presetGoodsIsThatGoods_data() { AddEngineColumn(); }
    void presetGoodsIsThatGoods()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        f.goods("00020001", QStringLiteral("前面的"), QStringLiteral("01"));
        f.goods("020001", QStringLiteral("要看的"), QStringLiteral("02"));
        audit(f, "RKD", "RA", day(2026, 3, 2), at("02"), {Line("00020001", "7", "1")});
        audit(f, "RKD", "RB", day(2026, 3, 3), at("02"), {Line("020001", "3", "2")});
        TFormCX_TZ w(nullptr, f.db());
        QCOMPARE(w.windowTitle(), Session().GoodsTerm + QStringLiteral("进出流水帐"));
        QVERIFY(w.findChild<GridView *>("DBGridEh1") && w.findChild<GridView *>("DBGridEh2"));
        w.openWithGoods("02", "020001");
        QVERIFY(w.waitForRun(60000));
        QCOMPARE(w.filterItems()->currentText(), QStringLiteral("编码"));
        QCOMPARE(w.filterContent()->text(), QStringLiteral("020001"));
        QCOMPARE(w.lastRequest().goods, QStringLiteral("020001"));
        QCOMPARE(w.lastRequest().warehouse, QStringLiteral("02"));
        QCOMPARE(w.table().rowCount(), 2);
        QCOMPARE(Cell(w, 0, "ID"), QStringLiteral("RB"));
        QCOMPARE(Cell(w, 1, "LX"), QStringLiteral("合  计"));
    }

    // 更新库存: refused for 全部; asks first; writes the warehouse's own
    // balance, not that of the warehouses under it; reads the balance again
    // at the write, so a document audited since the run counts once; an end
    // day in the past writes that day's balance.
    void stockUpdate_data() { AddEngineColumn(); }
    void stockUpdate()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        Session().PriceDecimals = 2;
        everyKind(f);
        TFormCX_TZ w(nullptr, f.db());
        runFor(w, "%", QDate(2026, 3, 1), QDate(2026, 3, 31));
        f.msgs.clear();
        w.tbUpdateKCClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("请先选择具体的[仓库]作为条件汇总！"));

        // 01 shows 0101's movements, but only 01's own row is written, from 01's own documents.
        f.stock("01", kGoods, "3", "9");
        runFor(w, "01", QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(w.closingQuantity(), Decimal(14));
        f.msgs.clear();
        f.msgs.answer(MB_No);
        w.tbUpdateKCClick();
        QVERIFY(f.msgs.lastText().startsWith(QStringLiteral("您确信要以台帐中的结存数量.均价.金额更新库存明细(动态)表吗?")));
        QCOMPARE(ReadStock(f.db(), "01", kGoods)->quantity, Decimal(3));
        f.msgs.answer(MB_Yes);
        w.tbUpdateKCClick();
        QCOMPARE(ReadStock(f.db(), "01", kGoods)->quantity, Decimal(0));
        QCOMPARE(ReadStock(f.db(), "01", kGoods)->amount, Decimal(0));
        QCOMPARE(ReadStock(f.db(), "0101", kGoods)->quantity, Decimal(14));

        // A stale row, and a receipt audited elsewhere after the run.
        runFor(w, "0101", QDate(2026, 3, 1), QDate(2026, 3, 31));
        f.stock("0101", kGoods, "99", "1");
        audit(f, "RKD", "R2", day(2026, 3, 20), at("0101"), {Line(kGoods, "1", "3.5")});
        f.msgs.answer(MB_Yes);
        w.tbUpdateKCClick();
        const auto row = ReadStock(f.db(), "0101", kGoods);
        QCOMPARE(row->quantity, Decimal(15));
        QCOMPARE(row->amount, Decimal::fromString(QStringLiteral("79.00")));
        QCOMPARE(row->cost, Decimal::fromString(QStringLiteral("5.27")));

        // The balance at the end of 3 March.
        runFor(w, "0101", QDate(2026, 3, 1), QDate(2026, 3, 3));
        f.msgs.answer(MB_Yes);
        w.tbUpdateKCClick();
        QCOMPARE(ReadStock(f.db(), "0101", kGoods)->quantity, Decimal(15));
        QCOMPARE(ReadStock(f.db(), "0101", kGoods)->amount, Decimal::fromString(QStringLiteral("82.50")));
    }

    // 更新库存 asks with the figures it writes: warehouse 01's own balance
    // (13 / 71.50), beside the ledger's with 0101 under it (17 / 93.50).
    // Yes writes exactly those and runs the ledger again. A receipt audited
    // while the question is open changes the balance: nothing is written,
    // the user is told, and the ledger runs again with the receipt.
    void stockUpdateWritesWhatItAsks_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("auditedMeanwhile");
        for (const auto &[name, engine] : {std::pair{"sqlite", DbEngine::SQLite}, std::pair{"postgres", DbEngine::PostgreSQL}}) {
            QTest::addRow("%s confirmed", name) << int(engine) << false;
            QTest::addRow("%s audited meanwhile", name) << int(engine) << true;
        }
    }
    void stockUpdateWritesWhatItAsks()
    {
        KG_ENGINE(engine);
        QFETCH(bool, auditedMeanwhile);
        ReportFixture f(engine);
        f.goods(kGoods, QStringLiteral("台帐测试"), QStringLiteral("01"));
        audit(f, "RKD", "R1", day(2026, 3, 2), at("01"), {Line(kGoods, "13", "5.5")});
        audit(f, "RKD", "R2", day(2026, 3, 3), at("0101"), {Line(kGoods, "4", "5.5")});
        f.stock("01", kGoods, "99", "1"); // stale

        TFormCX_TZ w(nullptr, f.db());
        runFor(w, "01", QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(w.closingQuantity(), Decimal(17));
        QCOMPARE(w.closingAmount(), Decimal::fromString(QStringLiteral("93.50")));
        int runs = 0;
        connect(&w, &TReportWindow::runEnded, &w, [&] { ++runs; });
        QStringList asked;
        SetMsgHook([&](const MsgRequest &r) {
            asked << r.text;
            if (auditedMeanwhile && asked.size() == 1)
                audit(f, "RKD", "R3", day(2026, 3, 20), at("01"), {Line(kGoods, "1", "3.5")});
            return int(MB_Yes);
        });
        w.tbUpdateKCClick();
        QVERIFY(w.waitForRun(60000));
        SetMsgHook({});

        QVERIFY(!asked.isEmpty());
        QVERIFY2(asked.first().contains(QStringLiteral("仓库[01]本身的库存将写为：数量 13，均价 5.5，金额 71.50")),
                 qPrintable(asked.first()));
        QVERIFY2(asked.first().contains(QStringLiteral("台帐中的结存为：数量 17，金额 93.50")), qPrintable(asked.first()));
        QCOMPARE(runs, 1);
        const auto row = ReadStock(f.db(), "01", kGoods);
        if (auditedMeanwhile) {
            QCOMPARE(asked.size(), 2);
            QCOMPARE(asked.last(), QStringLiteral("确认之后库存又有变动，没有更新库存，请重新操作！"));
            // The posting of R3 onto the stale row, nothing of the update.
            QCOMPARE(row->quantity, Decimal(100));
            QCOMPARE(w.closingQuantity(), Decimal(18));
        } else {
            QCOMPARE(asked.size(), 1);
            QCOMPARE(row->quantity, Decimal(13));
            QCOMPARE(row->amount, Decimal::fromString(QStringLiteral("71.50")));
            QCOMPARE(row->cost, Decimal::fromString(QStringLiteral("5.5")));
            QCOMPARE(ReadStock(f.db(), "0101", kGoods)->quantity, Decimal(4));
        }
    }

    // Below the window: the figures offered are the ones written, and a
    // write confirmed with other figures (the ledger's, sub-warehouses
    // included) writes nothing and names the figures the balance gives.
    void stockFiguresOfferedAreWritten_data() { AddEngineColumn(); }
    void stockFiguresOfferedAreWritten()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        f.goods(kGoods, QStringLiteral("台帐测试"), QStringLiteral("01"));
        audit(f, "RKD", "R1", day(2026, 3, 2), at("01"), {Line(kGoods, "13", "5.5")});
        audit(f, "RKD", "R2", day(2026, 3, 3), at("0101"), {Line(kGoods, "4", "5.5")});
        f.stock("01", kGoods, "99", "1");
        const QDate start(1899, 1, 1), end(2026, 3, 31);
        const LedgerStockFigures offered = ReadLedgerStockFigures(f.db(), "01", kGoods, start, end, 2);
        QCOMPARE(offered.quantity, Decimal(13));
        QCOMPARE(offered.amount, Decimal::fromString(QStringLiteral("71.50")));

        const LedgerStockFigures ledgers{Decimal(17), Decimal::fromString(QStringLiteral("5.5")),
                                         Decimal::fromString(QStringLiteral("93.50"))};
        LedgerStockUpdateResult r = UpdateStockFromLedger(f.db(), "01", kGoods, start, end, 2, ledgers);
        QVERIFY(!r.ok);
        QVERIFY(r.changed);
        QVERIFY(r.figures == offered);
        QCOMPARE(ReadStock(f.db(), "01", kGoods)->quantity, Decimal(99));

        r = UpdateStockFromLedger(f.db(), "01", kGoods, start, end, 2, offered);
        QVERIFY2(r.ok, qPrintable(r.reason));
        QVERIFY(r.figures == offered);
        const auto row = ReadStock(f.db(), "01", kGoods);
        QCOMPARE(row->quantity, offered.quantity);
        QCOMPARE(row->amount, offered.amount);
        QCOMPARE(row->cost, offered.cost);
    }

    // 重摊成本 on a receipt of 10 at 5.00 with 4.5: the line 4.5 and 45.00,
    // the total and the stock amount 5.00 lower; on an issue the stock
    // rises by it; a transfer moves it between its two warehouses.
    void costReallocation_data() { AddEngineColumn(); }
    void costReallocation()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        Session().PriceDecimals = 2;
        f.goods(kGoods, QStringLiteral("台帐测试"), QStringLiteral("01"));
        audit(f, "RKD", "R1", day(2026, 3, 2), at("0101"), {Line(kGoods, "10", "5"), Line("01010001", "1", "2")});
        audit(f, "CKD", "C1", day(2026, 3, 3), at("0101"), {Line(kGoods, "10", "5")});
        audit(f, "RKD", "R2", day(2026, 3, 4), at("0101"), {Line(kGoods, "4", "5")});
        audit(f, "DBD", "D1", day(2026, 3, 5), moving("0101", "02"), {Line(kGoods, "2", "5.5")});
        TFormCX_TZ w(nullptr, f.db());
        runFor(w, "%", QDate(2026, 3, 1), QDate(2026, 3, 31));

        struct Case {
            QString id, code, price, proposed;
            QStringList lineAmounts;
            QString total;
            QVector<std::pair<QString, QString>> stock; // warehouse, amount after
        };
        const QVector<Case> cases{
            // The first row shown proposes its own average.
            {"R1", "RKD", "4.5", "5.00", {"45.00", "2.00"}, "47.00", {{"0101", "4.00"}, {"02", "11.00"}}},
            // The row above proposes the average before the document.
            {"C1", "CKD", "4.5", "4.50", {"45.00"}, "45.00", {{"0101", "9.00"}, {"02", "11.00"}}},
            {"D1", "DBD", "5", "5.00", {"10.00"}, "10.00", {{"0101", "10.00"}, {"02", "10.00"}}},
        };
        for (const Case &c : cases) {
            const int row = rowOf(w, c.id);
            QVERIFY2(row >= 0, qPrintable(c.id));
            w.grid()->setCurrentCell(row, "RQ");
            QString proposed;
            answerPrice(c.price, &proposed);
            f.msgs.clear();
            w.tbUpdateCBClick();
            QVERIFY(w.waitForRun(60000));
            QCOMPARE(proposed, c.proposed);
            QCOMPARE(f.msgs.lastText(), QStringLiteral("重新分摊成本成功！"));
            QCOMPARE(f.msgs.seen().last().icon, MsgIcon::None);
            QStringList amounts;
            for (const DbRow &l : f.db().rows(QStringLiteral("select JE from %1_MX where ID=? order by XH").arg(c.code), {c.id}))
                amounts << l.decimal("JE", 2).toString(2);
            QCOMPARE(amounts, c.lineAmounts);
            QCOMPARE(Decimal::fromVariant(f.db().scalar(QStringLiteral("select ZJE from %1_ZB where ID=?").arg(c.code), {c.id}), 2)
                         .toString(2),
                     c.total);
            for (const auto &[warehouse, amount] : c.stock)
                QCOMPARE(ReadStock(f.db(), warehouse, kGoods)->amount.toString(2), amount);
            // Rebuilt and back on the same document.
            QCOMPARE(Cell(w, w.grid()->currentSourceRow(), "ID"), c.id);
        }
        QCOMPARE(f.db().scalar("select DJ from RKD_MX where ID='R1' and XH=1").toString().toDouble(), 4.5);
        QCOMPARE(ReadStock(f.db(), "0101", kGoods)->cost, Decimal(5));
    }

    // Refusals: the totals row, a typed text that is no number, and a
    // document whose audit another workstation cancelled since the run:
    // nothing of it changes.
    void costReallocationRefusals_data() { AddEngineColumn(); }
    void costReallocationRefusals()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        Session().PriceDecimals = 2;
        f.goods(kGoods, QStringLiteral("台帐测试"), QStringLiteral("01"));
        audit(f, "RKD", "R1", day(2026, 3, 2), at("0101"), {Line(kGoods, "10", "5")});
        TFormCX_TZ w(nullptr, f.db());
        runFor(w, "0101", QDate(2026, 3, 1), QDate(2026, 3, 31));
        const QString types = QStringLiteral("采购入库单.采购退货单.领用出库单.领用退库单.报损单.报溢单.调拨单.盘点单及期初库存单");

        w.grid()->setCurrentCell(1, "RQ");
        w.tbUpdateCBClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("[重摊成本]仅适用于") + types + QStringLiteral("！"));

        w.grid()->setCurrentCell(0, "RQ");
        answerPrice("abc");
        w.tbUpdateCBClick();
        QVERIFY(f.msgs.lastText().startsWith(QStringLiteral("数值转换失败！原因：")));

        QVERIFY(PostDocument(f.db(), "RKD", "R1", PostDirection::Cancel, QStringLiteral("别人")).ok());
        answerPrice("4");
        w.tbUpdateCBClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("重新分摊成本失败！原因：") + NotAuditedText());
        QCOMPARE(f.db().scalar("select JE from RKD_MX where ID='R1'").toString().toDouble(), 50.0);
        QCOMPARE(ReadStock(f.db(), "0101", kGoods)->amount, Decimal(0));
        QCOMPARE(ReadStock(f.db(), "0101", kGoods)->quantity, Decimal(0));
    }
};

QTEST_MAIN(TestGoodsLedger)
#include "test_goods_ledger.moc"
