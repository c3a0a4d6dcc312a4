// The purchase order, the purchase return and the opening stock on a whole
// account set, on both engines: their own line and price rules, their
// posting (order quantities following receipts, the guarded order cancel,
// the refused over-return, two opening documents averaging), and the
// windows' entry points.
#include "core/reportui/ReportPreview.h"
#include "core/session/SessionState.h"
#include "core/ui/PickerLaunchers.h"
#include "documents/DocumentModel.h"
#include "documents/ReferenceLines.h"
#include "documents/TFormCX_CKDJ.h"
#include "documents/kinds/PurchaseRules.h"
#include "documents/kinds/TFormCG_DHD.h"
#include "documents/kinds/TFormCG_RKD.h"
#include "documents/kinds/TFormCG_THD.h"
#include "documents/kinds/TFormQC_KCD.h"
#include "stock/StockPosting.h"
#include "support/DecimalTestOutput.h"
#include "support/DocumentFixture.h"
#include "support/StockDocuments.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>
#include <thread>

namespace {
const QString kOrder = QStringLiteral("DHD0001");
const QString kGoods = QStringLiteral("01010001");

PostingSettings settings()
{
    PostingSettings s;
    s.goodsTerm = QStringLiteral("物品");
    return s;
}

PostingResult post(Db &db, const QString &code, const QString &id, PostDirection d)
{
    return PostDocument(db, code, id, d, QStringLiteral("张伟"), {}, settings());
}

Decimal num(const QVariant &v) { return NumberValue(v).value_or(Decimal()); }

QVariantMap orderLine(const Db &db, int xh)
{
    const auto row = db.firstRow(QStringLiteral("select YDSL,WDSL from DHD_MX where ID=? and XH=?"), {kOrder, xh});
    return {{QStringLiteral("YDSL"), row ? row->value(QStringLiteral("YDSL")) : QVariant()},
            {QStringLiteral("WDSL"), row ? row->value(QStringLiteral("WDSL")) : QVariant()}};
}

// An audited order of two lines: goods 01010001 × 10 and 01010002 × 5.
void storeOrder(Db &db)
{
    DocLine a = Line(kGoods, "10", "2");
    a.extra = {{QStringLiteral("WDSL"), 10}};
    DocLine b = Line(QStringLiteral("01010002"), "5", "3");
    b.extra = {{QStringLiteral("WDSL"), 5}};
    InsertDocument(db, QStringLiteral("DHD"), kOrder, {{QStringLiteral("GHSBM"), QStringLiteral("01001")}}, {a, b});
    db.exec(QStringLiteral("update DHD_ZB set SH='T' where ID=?"), {kOrder});
}

int stockRows(Db &db) { return db.scalar(QStringLiteral("select count(*) from KC_KCDTB")).toInt(); }
} // namespace

class TestPurchaseDocuments : public QObject {
    Q_OBJECT
private slots:
    // The order's outstanding quantity follows its own quantity edits and the
    // receipts' audits and cancels; its own audit touches no stock, and its
    // cancel is refused while a receipt names it, audited or not.
    void orderQuantitiesFollowReceipts_data() { AddEngineColumn(); }
    void orderQuantitiesFollowReceipts()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        storeOrder(f.db());
        const int rowsBefore = stockRows(f.db());

        InsertDocument(f.db(), QStringLiteral("RKD"), QStringLiteral("R1"),
                       {{QStringLiteral("CKBM"), QStringLiteral("01")}, {QStringLiteral("ID_DHD"), kOrder}},
                       {Line(kGoods, "4", "2")});
        QVERIFY(post(f.db(), QStringLiteral("RKD"), QStringLiteral("R1"), PostDirection::Audit).ok());
        QCOMPARE(num(orderLine(f.db(), 1).value("YDSL")), Decimal(4));
        QCOMPARE(num(orderLine(f.db(), 1).value("WDSL")), Decimal(6));
        QCOMPARE(num(orderLine(f.db(), 2).value("WDSL")), Decimal(5));

        // The order's own line: 10 -> 12 with 4 received leaves 8 outstanding.
        DocumentModel order(f.db(), OrderKind());
        QVERIFY(order.load(kOrder));
        order.lines().setValue(0, QStringLiteral("SL"), Decimal(12).toVariant());
        QCOMPARE(num(order.lines().value(0, QStringLiteral("WDSL"))), Decimal(8));
        // Also while the program fills lines.
        order.setCalcEnabled(false);
        order.lines().setValue(1, QStringLiteral("SL"), Decimal(7).toVariant());
        QCOMPARE(num(order.lines().value(1, QStringLiteral("WDSL"))), Decimal(7));
        order.setCalcEnabled(true);

        // The receipt names the order: its cancel is refused with that number,
        // also after the receipt's own audit is cancelled.
        PostingResult r = post(f.db(), QStringLiteral("DHD"), kOrder, PostDirection::Cancel);
        QCOMPARE(r.status, PostingStatus::Refused);
        QCOMPARE(r.message(), QStringLiteral("该单已被采购入库单(R1)引用，不能取消审核！"));
        QVERIFY(post(f.db(), QStringLiteral("RKD"), QStringLiteral("R1"), PostDirection::Cancel).ok());
        QCOMPARE(num(orderLine(f.db(), 1).value("YDSL")), Decimal(0));
        QCOMPARE(num(orderLine(f.db(), 1).value("WDSL")), Decimal(10));
        QCOMPARE(post(f.db(), QStringLiteral("DHD"), kOrder, PostDirection::Cancel).status, PostingStatus::Refused);
        QCOMPARE(AuditFlag(f.db(), QStringLiteral("DHD"), kOrder), QStringLiteral("T"));

        // Without a receipt naming it, the order's audit comes and goes and
        // never touches stock.
        f.db().exec(QStringLiteral("delete from RKD_MX where ID='R1'"));
        f.db().exec(QStringLiteral("delete from RKD_ZB where ID='R1'"));
        const int rowsNow = stockRows(f.db());
        QVERIFY(post(f.db(), QStringLiteral("DHD"), kOrder, PostDirection::Cancel).ok());
        QVERIFY(post(f.db(), QStringLiteral("DHD"), kOrder, PostDirection::Audit).ok());
        QCOMPARE(stockRows(f.db()), rowsNow);
        QVERIFY(rowsNow >= rowsBefore);
    }

    // A save of an order whose window was opened before a receipt against
    // it was audited keeps the received and outstanding quantities the
    // receipt left; a quantity changed in the window leaves as outstanding
    // what the receipts have not yet brought. The save used to write the
    // window's old copy back, undoing the receipt.
    void staleOrderSaveKeepsReceivedQuantities_data() { AddEngineColumn(); }
    void staleOrderSaveKeepsReceivedQuantities()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        storeOrder(f.db());
        f.db().exec(QStringLiteral("update DHD_ZB set SH='F' where ID=?"), {kOrder});
        DocumentModel stale(f.db(), OrderKind());
        QVERIFY(stale.load(kOrder));

        const auto receive = [&](const QString &id, const char *quantity) {
            InsertDocument(f.db(), QStringLiteral("RKD"), id,
                           {{QStringLiteral("CKBM"), QStringLiteral("01")}, {QStringLiteral("ID_DHD"), kOrder}},
                           {Line(kGoods, quantity, "2"), Line(QStringLiteral("01010002"), "1", "3")});
            QVERIFY(post(f.db(), QStringLiteral("RKD"), id, PostDirection::Audit).ok());
        };
        const auto expect = [&](int xh, int received, int outstanding) {
            QCOMPARE(num(orderLine(f.db(), xh).value("YDSL")), Decimal(received));
            QCOMPARE(num(orderLine(f.db(), xh).value("WDSL")), Decimal(outstanding));
        };
        receive(QStringLiteral("R1"), "4");
        expect(1, 4, 6);
        expect(2, 1, 4);

        // Line 2 goes from 5 to 7 in the old window; line 1 is untouched.
        stale.lines().setValue(1, QStringLiteral("SL"), Decimal(7).toVariant());
        stale.setHeaderValue(QStringLiteral("BZ"), QStringLiteral("改数量"));
        QVERIFY(stale.checkLines().ok);
        DocumentModel::SaveResult saved = stale.save();
        QVERIFY2(saved.ok, qPrintable(saved.error));
        expect(1, 4, 6);
        expect(2, 1, 6);
        QCOMPARE(num(stale.lines().value(0, QStringLiteral("YDSL"))), Decimal(4));
        QCOMPARE(num(stale.lines().value(1, QStringLiteral("WDSL"))), Decimal(6));

        // Another receipt, and the same window saves again unchanged.
        receive(QStringLiteral("R2"), "5");
        expect(1, 9, 1);
        stale.setHeaderValue(QStringLiteral("BZ"), QStringLiteral("再保存"));
        saved = stale.save();
        QVERIFY2(saved.ok, qPrintable(saved.error));
        expect(1, 9, 1);
        expect(2, 2, 5);
    }

    // A receipt saved at the same moment as the order's cancel: the save
    // holds the order's header, so the cancel waits for it and then finds
    // the receipt naming the order. Without that hold the cancel went
    // through and left an unaudited order named by a receipt.
    void guardedCancelHoldsAgainstReceiptSave()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server (scripts/test.sh starts one)");
        DocumentFixture f(DbEngine::PostgreSQL);
        storeOrder(f.db());
        InsertDocument(f.db(), QStringLiteral("RKD"), QStringLiteral("R2"),
                       {{QStringLiteral("CKBM"), QStringLiteral("01")}, {QStringLiteral("GHSBM"), QStringLiteral("01001")},
                        {QStringLiteral("JBRBM"), QStringLiteral("0101")}},
                       {Line(kGoods, "1", "2")});
        const QString database = f.db().handle().databaseName();

        // A third workstation holds the receipt's row, so that the save
        // below stops after it has taken the order's header.
        Db blocker(QStringLiteral("blocker"));
        blocker.openPostgres(TestPgParams(database));
        blocker.begin();
        blocker.exec(QStringLiteral("select ID from RKD_ZB where ID='R2' for update"));

        // The receipt's workstation names the order and saves.
        DocumentModel::SaveResult saved;
        std::atomic<bool> cancelDone{false};
        std::thread saver([&] {
            Db own(QStringLiteral("receipt_workstation"));
            own.openPostgres(TestPgParams(database));
            DocumentModel receipt(own, ReceiptKind());
            if (!receipt.load(QStringLiteral("R2"))) return;
            receipt.setHeaderValue(QStringLiteral("ID_DHD"), kOrder);
            saved = receipt.save();
        });
        // Asked from a connection of its own outside any transaction:
        // inside one, PostgreSQL keeps the first reading of pg_stat_activity
        // to its end, and the waits that come later would never show.
        Db probe(QStringLiteral("probe"));
        probe.openPostgres(TestPgParams(database));
        auto waiting = [&] {
            // Waits of this database's sessions only: other tests share the server.
            return probe
                .scalar(QStringLiteral("select count(*) from pg_locks L join pg_stat_activity A on A.pid=L.pid "
                                       "where not L.granted and A.datname=current_database()"))
                .toInt();
        };
        // The bounds only keep a broken run from hanging.
        for (int i = 0; waiting() < 1 && i < 1500; ++i) QThread::msleep(20);
        const int saveWaits = waiting();

        PostingResult cancel;
        std::thread canceller([&] {
            Db other(QStringLiteral("canceller"));
            other.openPostgres(TestPgParams(database));
            cancel = post(other, QStringLiteral("DHD"), kOrder, PostDirection::Cancel);
            cancelDone = true;
        });
        for (int i = 0; waiting() < 2 && !cancelDone && i < 1500; ++i) QThread::msleep(20);
        const bool cancelWaited = !cancelDone && waiting() == 2;
        blocker.commit();
        saver.join();
        canceller.join();
        // The save waited on the receipt's row with the order's header
        // held, and the cancel waited for the save instead of going through.
        QCOMPARE(saveWaits, 1);
        QVERIFY(cancelWaited);
        QVERIFY2(saved.ok, qPrintable(saved.error));
        QCOMPARE(cancel.status, PostingStatus::Refused);
        QCOMPARE(cancel.message(), QStringLiteral("该单已被采购入库单(R2)引用，不能取消审核！"));
        QCOMPARE(AuditFlag(f.db(), QStringLiteral("DHD"), kOrder), QStringLiteral("T"));
    }

    // The line price chain of the return: the supplier's last receipt price
    // (when asked), the goods' reference price, the warehouse's average cost.
    // Re-pricing takes the same chain, so a line the warehouse prices never
    // drops to 0.
    void returnPriceChain_data() { AddEngineColumn(); }
    void returnPriceChain()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.db().exec(QStringLiteral("update BM_SP set DJ=0 where BM=?"), {kGoods});
        InsertDocument(f.db(), QStringLiteral("QCKCD"), QStringLiteral("Q1"), {{QStringLiteral("CKBM"), QStringLiteral("01")}},
                       {Line(kGoods, "4", "2.5")});
        QVERIFY(post(f.db(), QStringLiteral("QCKCD"), QStringLiteral("Q1"), PostDirection::Audit).ok());
        QCOMPARE(PurchaseLinePrice(f.db(), QStringLiteral("01001"), kGoods, true, QStringLiteral("01")), Decimal::fromString(QStringLiteral("2.5")));
        QCOMPARE(PurchaseLinePrice(f.db(), QStringLiteral("01001"), kGoods, true), Decimal(0));
        StoreReceipt(f.db(), QStringLiteral("R9"), QStringLiteral("张伟"), false, {{kGoods, QStringLiteral("1"), QStringLiteral("3.1")}});
        QCOMPARE(PurchaseLinePrice(f.db(), QStringLiteral("01001"), kGoods, true, QStringLiteral("01")), Decimal::fromString(QStringLiteral("3.1")));
        QCOMPARE(PurchaseLinePrice(f.db(), QStringLiteral("01001"), kGoods, false, QStringLiteral("01")), Decimal::fromString(QStringLiteral("2.5")));
        f.db().exec(QStringLiteral("delete from RKD_MX"));
        f.db().exec(QStringLiteral("delete from RKD_ZB"));

        // In the window: the new line takes the cost; ticking the price box
        // with no receipt of the supplier keeps it.
        TFormCG_THD w;
        w.tbADDClick();
        w.FillSP(kGoods, 1);
        QCOMPARE(num(w.model().lines().value(0, QStringLiteral("DJ"))), Decimal::fromString(QStringLiteral("2.5")));
        w.model().lines().setValue(0, QStringLiteral("SL"), Decimal(2).toVariant());
        w.priceBox()->click();
        QCOMPARE(num(w.model().lines().value(0, QStringLiteral("DJ"))), Decimal::fromString(QStringLiteral("2.5")));
        QCOMPARE(num(w.model().lines().value(0, QStringLiteral("JE"))), Decimal(5));

        // A line nothing can price (no receipt, no reference price, an
        // average cost of 0) keeps the price typed into it: re-pricing never
        // sets a return line to 0.
        f.db().exec(QStringLiteral("update KC_KCDTB set CBJJ=0 where CKBM='01' and SPBM=?"), {kGoods});
        w.model().lines().setValue(0, QStringLiteral("DJ"), Decimal(4).toVariant());
        QCOMPARE(num(w.model().lines().value(0, QStringLiteral("JE"))), Decimal(8));
        w.priceBox()->click();
        w.priceBox()->click();
        QVERIFY(w.priceBox()->isChecked());
        QCOMPARE(num(w.model().lines().value(0, QStringLiteral("DJ"))), Decimal(4));
        QCOMPARE(num(w.model().lines().value(0, QStringLiteral("JE"))), Decimal(8));
        QCOMPARE(w.model().sumJE(), Decimal(8));
    }

    // The return's 参考 is a plain button: the chooser lists the supplier's
    // receipts, and the chosen receipt's lines come with their amounts as
    // they stand.
    void returnReferenceButton_data() { AddEngineColumn(); }
    void returnReferenceButton()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        StoreReceipt(f.db(), QStringLiteral("R6"), QStringLiteral("张伟"), true, {{kGoods, QStringLiteral("3"), QStringLiteral("1.235")}});
        f.db().exec(QStringLiteral("update RKD_MX set JE=3.70 where ID='R6'"));
        TFormCG_THD w;
        w.show();
        w.tbADDClick();
        auto *tool = w.findChild<QToolButton *>(QStringLiteral("tbCK"));
        QVERIFY(tool);
        QVERIFY(!tool->menu());
        QCOMPARE(tool->text(), QStringLiteral("参考[&K]"));
        QString title, supplier;
        QTimer::singleShot(0, [&] {
            auto *chooser = qobject_cast<TFormCX_CKDJ *>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            title = chooser->windowTitle();
            supplier = chooser->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->isVisibleTo(chooser) ? QStringLiteral("offered") : QString();
            chooser->ChosenID = QStringLiteral("R6");
            chooser->accept();
        });
        tool->click();
        QCOMPARE(title, QStringLiteral("参考单据 - 采购入库单"));
        QCOMPARE(supplier, QStringLiteral("offered"));
        QCOMPARE(w.model().lineCount(), 1);
        QCOMPARE(w.model().lines().value(0, QStringLiteral("SPBM")).toString(), kGoods);
        QCOMPARE(num(w.model().lines().value(0, QStringLiteral("JE"))), Decimal::fromString(QStringLiteral("3.7")));
        QCOMPARE(w.model().sumJE(), Decimal::fromString(QStringLiteral("3.7")));

        // It prints through its shipped template, without asking for the
        // organisation's data first.
        Session().UnitAddress.clear();
        w.model().setHeaderValue(QStringLiteral("GHSBM"), QStringLiteral("01001"));
        QString shown;
        SetReportPreviewHook([&](TReportPreview &p) { shown = p.document().pageText(0); });
        w.tbPrintClick();
        SetReportPreviewHook({});
        QVERIFY2(shown.contains(QStringLiteral("采购退货单")), qPrintable(f.msgs.lastText()));
        QVERIFY(shown.contains(QStringLiteral("3.70")));
    }

    // Goods of a return come from the warehouse's stock only; without a
    // warehouse every entry asks for one first.
    void returnGoodsComeFromTheWarehouse_data() { AddEngineColumn(); }
    void returnGoodsComeFromTheWarehouse()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        TFormCG_THD w;
        w.tbADDClick();
        w.FillSP(kGoods, 1); // no stock in 01
        QVERIFY2(f.msgs.sawText(QStringLiteral("无符合条件的物品！")), qPrintable(f.msgs.lastText()));
        QVERIFY(w.model().lines().value(0, QStringLiteral("SPBM")).toString().isEmpty());
        w.model().setHeaderValue(QStringLiteral("CKBM"), QString());
        w.FillSP(kGoods, 1);
        QVERIFY2(f.msgs.sawText(QStringLiteral("请先填写[仓库]！")), qPrintable(f.msgs.lastText()));
        // The picker too asks for the warehouse first, then lists its stock.
        QStringList pickerList;
        const PickerWindows::ListChooser before = PickerWindowRegistry().choiceSP_KC;
        PickerWindowRegistry().choiceSP_KC = [&](QWidget *, QStringList &list) {
            pickerList = list;
            list = QStringList{QStringLiteral("01010002")};
            return true;
        };
        f.msgs.clear();
        w.pickGoods();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("请先填写[仓库]！"));
        QVERIFY(pickerList.isEmpty());
        w.model().setHeaderValue(QStringLiteral("CKBM"), QStringLiteral("01"));
        w.pickGoods();
        PickerWindowRegistry().choiceSP_KC = before;
        QCOMPARE(pickerList, QStringList{QStringLiteral("01")});
        Session().AllowNegativeStock = true;
        w.FillSP(kGoods, 1);
        QCOMPARE(w.model().lines().value(0, QStringLiteral("SPBM")).toString(), kGoods);
        Session().AllowNegativeStock = false;
    }

    // Returning more than the warehouse holds is refused with the quantity
    // before, and changes nothing; returning the last units leaves the row
    // at 0 with its previous average cost.
    void overReturnIsRefused_data() { AddEngineColumn(); }
    void overReturnIsRefused()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        InsertDocument(f.db(), QStringLiteral("QCKCD"), QStringLiteral("Q1"), {{QStringLiteral("CKBM"), QStringLiteral("01")}},
                       {Line(kGoods, "5", "2")});
        QVERIFY(post(f.db(), QStringLiteral("QCKCD"), QStringLiteral("Q1"), PostDirection::Audit).ok());
        InsertDocument(f.db(), QStringLiteral("THD"), QStringLiteral("T1"), {{QStringLiteral("CKBM"), QStringLiteral("01")}},
                       {Line(kGoods, "6", "2")});
        const PostingResult r = post(f.db(), QStringLiteral("THD"), QStringLiteral("T1"), PostDirection::Audit);
        QCOMPARE(r.status, PostingStatus::Refused);
        QCOMPARE(r.message(), QStringLiteral("审核通过失败！原因：审核通过后，当前行物品的库存数量(5)将为负数！"));
        QCOMPARE(AuditFlag(f.db(), QStringLiteral("THD"), QStringLiteral("T1")), QStringLiteral("F"));
        auto stock = ReadStock(f.db(), QStringLiteral("01"), kGoods);
        QVERIFY(stock);
        QCOMPARE(stock->quantity, Decimal(5));
        QCOMPARE(stock->amount, Decimal(10));

        InsertDocument(f.db(), QStringLiteral("THD"), QStringLiteral("T2"), {{QStringLiteral("CKBM"), QStringLiteral("01")}},
                       {Line(kGoods, "5", "2.4")});
        QVERIFY(post(f.db(), QStringLiteral("THD"), QStringLiteral("T2"), PostDirection::Audit).ok());
        stock = ReadStock(f.db(), QStringLiteral("01"), kGoods);
        QCOMPARE(stock->quantity, Decimal(0));
        QCOMPARE(stock->amount, Decimal(-2));
        QCOMPARE(stock->cost, Decimal(2));
    }

    // Two opening documents of one warehouse and goods both add to the one
    // stock row, which averages their amounts.
    void twoOpeningDocumentsAverage_data() { AddEngineColumn(); }
    void twoOpeningDocumentsAverage()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        InsertDocument(f.db(), QStringLiteral("QCKCD"), QStringLiteral("Q1"), {{QStringLiteral("CKBM"), QStringLiteral("01")}},
                       {Line(kGoods, "10", "2")});
        InsertDocument(f.db(), QStringLiteral("QCKCD"), QStringLiteral("Q2"), {{QStringLiteral("CKBM"), QStringLiteral("01")}},
                       {Line(kGoods, "30", "3")});
        QVERIFY(post(f.db(), QStringLiteral("QCKCD"), QStringLiteral("Q1"), PostDirection::Audit).ok());
        QVERIFY(post(f.db(), QStringLiteral("QCKCD"), QStringLiteral("Q2"), PostDirection::Audit).ok());
        auto stock = ReadStock(f.db(), QStringLiteral("01"), kGoods);
        QCOMPARE(stock->quantity, Decimal(40));
        QCOMPARE(stock->amount, Decimal(110));
        QCOMPARE(stock->cost, Decimal::fromString(QStringLiteral("2.75")));
        QCOMPARE(CountRows(f.db(), QStringLiteral("select * from KC_KCDTB where CKBM='01' and SPBM=?"), {kGoods}), 1);
        QVERIFY(post(f.db(), QStringLiteral("QCKCD"), QStringLiteral("Q1"), PostDirection::Cancel).ok());
        stock = ReadStock(f.db(), QStringLiteral("01"), kGoods);
        QCOMPARE(stock->quantity, Decimal(30));
        QCOMPARE(stock->amount, Decimal(90));
        QCOMPARE(stock->cost, Decimal(3));
    }

    // Opening a stored opening document rewrites none of its prices or
    // quantities (a 3-decimal price, a carry-forward line of quantity 0)
    // and leaves it without unsaved edits.
    void loadingOpeningStockRewritesNothing_data() { AddEngineColumn(); }
    void loadingOpeningStockRewritesNothing()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        InsertDocument(f.db(), QStringLiteral("QCKCD"), QStringLiteral("Q1"),
                       {{QStringLiteral("CKBM"), QStringLiteral("01")}, {QStringLiteral("ZSL"), 3}, {QStringLiteral("ZJE"), QStringLiteral("8.71")}},
                       {DocLine{kGoods, Decimal(3), Decimal::fromString(QStringLiteral("1.235")), Decimal::fromString(QStringLiteral("3.71")), {}},
                        DocLine{QStringLiteral("01010002"), Decimal(0), Decimal(2), Decimal(5), {}}});
        TFormQC_KCD w;
        QCOMPARE(w.windowTitle(), QStringLiteral("物品期初库存单"));
        w.openNumber(QStringLiteral("Q1"));
        QVERIFY(w.model().isOpen());
        QCOMPARE(num(w.model().lines().value(0, QStringLiteral("DJ"))), Decimal::fromString(QStringLiteral("1.235")));
        QCOMPARE(num(w.model().lines().value(0, QStringLiteral("JE"))), Decimal::fromString(QStringLiteral("3.71")));
        QCOMPARE(num(w.model().lines().value(1, QStringLiteral("SL"))), Decimal(0));
        QVERIFY(!w.model().hasUnsavedData());
        QCOMPARE(w.model().sumJE(), Decimal::fromString(QStringLiteral("8.71")));
        QVERIFY(w.FormCloseQuery());
        QCOMPARE(f.msgs.count(), 0);

        // Totals stored apart from the lines (a document written by the
        // year-end carry-forward) are shown as stored and leave nothing to
        // save either; the footers show the lines' sums.
        f.db().exec(QStringLiteral("update QCKCD_ZB set ZSL=99, ZJE=1 where ID='Q1'"));
        w.openNumber(QString());
        w.openNumber(QStringLiteral("Q1"));
        QVERIFY(!w.model().hasUnsavedData());
        QCOMPARE(num(w.model().headerValue(QStringLiteral("ZSL"))), Decimal(99));
        QCOMPARE(w.model().sumSL(), Decimal(3));
    }

    // Lines taken from another document: a receipt takes what the order
    // still awaits (recomputing amounts), a return takes a receipt's lines
    // with their amounts as they stand.
    void referenceLines_data() { AddEngineColumn(); }
    void referenceLines()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        storeOrder(f.db());
        f.db().exec(QStringLiteral("update DHD_MX set YDSL=4, WDSL=6 where ID=? and XH=1"), {kOrder});
        DocumentModel receipt(f.db(), ReceiptKind());
        receipt.createNew(QStringLiteral("R5"), {});
        QCOMPARE(TakeReferenceLines(receipt, ReceiptKind().references[0], kOrder, 0), 2);
        QCOMPARE(receipt.lineCount(), 2);
        QCOMPARE(num(receipt.lines().value(0, QStringLiteral("SL"))), Decimal(6));
        QCOMPARE(num(receipt.lines().value(0, QStringLiteral("JE"))), Decimal(12));
        QCOMPARE(receipt.sumSL(), Decimal(11));
        // Received in full: the audit leaves nothing outstanding, and the
        // next receipt taken from the order finds nothing more to take.
        receipt.setHeaderValue(QStringLiteral("CKBM"), QStringLiteral("01"));
        receipt.setHeaderValue(QStringLiteral("ID_DHD"), kOrder);
        QVERIFY(receipt.checkLines().ok);
        const DocumentModel::SaveResult saved = receipt.save();
        QVERIFY2(saved.ok, qPrintable(saved.error));
        QVERIFY(post(f.db(), QStringLiteral("RKD"), QStringLiteral("R5"), PostDirection::Audit).ok());
        QCOMPARE(num(orderLine(f.db(), 1).value("YDSL")), Decimal(10));
        QCOMPARE(num(orderLine(f.db(), 1).value("WDSL")), Decimal(0));
        QCOMPARE(num(orderLine(f.db(), 2).value("WDSL")), Decimal(0));
        DocumentModel next(f.db(), ReceiptKind());
        next.createNew(QStringLiteral("R8"), {});
        QCOMPARE(TakeReferenceLines(next, ReceiptKind().references[0], kOrder, 0), 2);
        QCOMPARE(next.sumSL(), Decimal(0));
        QVERIFY(!next.checkLines().ok);

        StoreReceipt(f.db(), QStringLiteral("R6"), QStringLiteral("张伟"), true, {{kGoods, QStringLiteral("3"), QStringLiteral("1.235")}});
        f.db().exec(QStringLiteral("update RKD_MX set JE=3.70 where ID='R6'"));
        DocumentModel ret(f.db(), ReturnKind());
        ret.createNew(QStringLiteral("T5"), {});
        QCOMPARE(TakeReferenceLines(ret, ReturnKind().references[0], QStringLiteral("R6"), 0), 1);
        QCOMPARE(ret.lineCount(), 1);
        QCOMPARE(num(ret.lines().value(0, QStringLiteral("JE"))), Decimal::fromString(QStringLiteral("3.7")));
        QCOMPARE(num(ret.lines().value(0, QStringLiteral("DJ"))), Decimal::fromString(QStringLiteral("1.235")));
    }

    // The order window: its header fields, the remembered delivery place,
    // contact and telephone of the order saved last (also after a restart),
    // the delivery date a month ahead, and the terminated box still editable
    // on an audited order.
    void orderWindow_data() { AddEngineColumn(); }
    void orderWindow()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        QString saved;
        {
            TFormCG_DHD w;
            QCOMPARE(w.windowTitle(), QStringLiteral("采购订货单"));
            QCOMPARE(w.findChild<QDateEdit *>(QStringLiteral("DateTimePicker_JHRQ"))->date(), QDate(2026, 4, 1));
            w.tbADDClick();
            QCOMPARE(w.model().headerText(QStringLiteral("ZZ")), QStringLiteral("F"));
            QCOMPARE(w.model().headerText(QStringLiteral("GHSBM")), QStringLiteral("01001"));
            auto *place = w.findChild<QLineEdit *>(QStringLiteral("DBEdit_DHDD"));
            place->setText(QStringLiteral("二号仓库"));
            emit place->textEdited(place->text());
            auto *contact = w.findChild<QLineEdit *>(QStringLiteral("DBEdit_LXR"));
            contact->setText(QStringLiteral("王强"));
            emit contact->textEdited(contact->text());
            w.FillSP(kGoods, 1);
            QCOMPARE(num(w.model().lines().value(0, QStringLiteral("WDSL"))), Decimal(1));
            QVERIFY(w.Save(1));
            saved = w.BillNo();
            QCOMPARE(f.db().scalar(QStringLiteral("select DHDD from DHD_ZB where ID=?"), {saved}).toString(), QStringLiteral("二号仓库"));
            QCOMPARE(ParseDbDateTime(f.db().scalar(QStringLiteral("select JHRQ from DHD_ZB where ID=?"), {saved})).date(),
                     QDate(2026, 4, 1));
            w.tbADDClick();
            QCOMPARE(w.model().headerText(QStringLiteral("DHDD")), QStringLiteral("二号仓库"));
            w.model().close();
            w.close();
        }
        {
            TFormCG_DHD w;
            w.tbADDClick();
            QCOMPARE(w.model().headerText(QStringLiteral("LXR")), QStringLiteral("王强"));
            QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("DBEdit_DHDD"))->text(), QStringLiteral("二号仓库"));
        }
        f.db().exec(QStringLiteral("update DHD_ZB set SH='T' where ID=?"), {saved});
        TFormCG_DHD w;
        w.openNumber(saved);
        auto *terminated = w.findChild<QCheckBox *>(QStringLiteral("DBCheckBox_Terminated"));
        QVERIFY(terminated->isEnabled());
        terminated->click();
        QVERIFY(w.Save(1));
        QCOMPARE(f.db().scalar(QStringLiteral("select ZZ from DHD_ZB where ID=?"), {saved}).toString(), QStringLiteral("T"));
    }
};

QTEST_MAIN(TestPurchaseDocuments)
#include "test_purchase_documents.moc"
