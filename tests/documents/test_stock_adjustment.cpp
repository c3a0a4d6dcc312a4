// The direct adjustment of one stock row: the amount that follows quantity
// and cost but may be typed apart, a save that never overwrites a posting
// made meanwhile, a row gone elsewhere, negative stock, and the dialog over it.
#include "documents/TFormKC_KCTZ.h"
#include "core/session/SessionState.h"
#include "stock/StockAdjustment.h"
#include "support/DecimalTestOutput.h"
#include "support/PickerFixture.h"
#include "support/StockDocuments.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
void putRow(Db &db, const QString &goods, const char *qty, const char *amount, const char *cost)
{
    db.exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) values ('01',?,?,?,?)"),
            {goods, Dec(qty).toVariant(), Dec(amount).toVariant(), Dec(cost).toVariant()});
}
} // namespace

class TestStockAdjustment : public QObject {
    Q_OBJECT

private slots:
    void adjustment_data() { AddEngineColumn(); }
    void adjustment()
    {
        KG_ENGINE(engine);
        PickerFixture f(engine);
        Db &db = f.db();
        putRow(db, QStringLiteral("A1"), "10", "25", "2.5");

        StockAdjustment adj(db, QStringLiteral("01"), QStringLiteral("A1"));
        QVERIFY(adj.load());
        QCOMPARE(adj.quantity(), Decimal(10));
        adj.setQuantity(Decimal(5));
        adj.setCost(Dec("2.5"));
        QCOMPARE(adj.amount(), Dec("12.50"));
        adj.setAmount(Dec("13.00")); // the amount alone moves nothing else
        QCOMPARE(adj.quantity(), Decimal(5));
        QCOMPARE(adj.cost(), Dec("2.5"));
        QVERIFY(adj.save(false).ok());
        auto row = ReadStock(db, QStringLiteral("01"), QStringLiteral("A1"));
        QCOMPARE(row->quantity, Decimal(5));
        QCOMPARE(row->amount, Dec("13.00"));
        QCOMPARE(row->cost, Dec("2.5"));
        // A second save from the same dialog starts from what it saved.
        adj.setCost(Dec("1.1"));
        QCOMPARE(adj.amount(), Dec("5.50"));
        QCOMPARE(adj.save(false).message, QStringLiteral("保存成功！"));

        // A posting made meanwhile is never overwritten.
        db.exec(QStringLiteral("update KC_KCDTB set KCSL=KCSL+1, KCJE=KCJE+1 where SPBM='A1'"));
        adj.setQuantity(Decimal(7));
        StockAdjustment::SaveResult r = adj.save(false);
        QCOMPARE(int(r.status), int(StockAdjustment::SaveStatus::Changed));
        QCOMPARE(r.message, QStringLiteral("保存失败！原因：该库存记录已被其他用户修改，请重新打开后再调整！"));
        QCOMPARE(ReadStock(db, QStringLiteral("01"), QStringLiteral("A1"))->quantity, Decimal(6));

        // Negative stock only where the account set allows it.
        StockAdjustment neg(db, QStringLiteral("01"), QStringLiteral("A1"));
        QVERIFY(neg.load());
        neg.setQuantity(Decimal(-2));
        r = neg.save(false);
        QCOMPARE(int(r.status), int(StockAdjustment::SaveStatus::Refused));
        QCOMPARE(r.message, QStringLiteral("保存失败！原因：不允许负库存，[实际数量]不能小于0！"));
        QCOMPARE(ReadStock(db, QStringLiteral("01"), QStringLiteral("A1"))->quantity, Decimal(6));
        QVERIFY(neg.save(true).ok());
        QCOMPARE(ReadStock(db, QStringLiteral("01"), QStringLiteral("A1"))->quantity, Decimal(-2));

        // A row removed elsewhere is never created again.
        db.exec(QStringLiteral("delete from KC_KCDTB where SPBM='A1'"));
        r = neg.save(true);
        QCOMPARE(int(r.status), int(StockAdjustment::SaveStatus::Missing));
        QVERIFY(!ReadStock(db, QStringLiteral("01"), QStringLiteral("A1")));
        QVERIFY(!StockAdjustment(db, QStringLiteral("01"), QStringLiteral("A1")).load());

        // An amount out of the number format becomes 0; its refusal comes
        // back for the dialog to show, nothing is shown here.
        putRow(db, QStringLiteral("A2"), "1", "1", "1");
        StockAdjustment big(db, QStringLiteral("01"), QStringLiteral("A2"));
        QVERIFY(big.load());
        const int shown = f.msgs.count();
        QCOMPARE(big.setCost(Dec("99999999")), QString());
        QCOMPARE(big.setQuantity(Dec("99999")), QStringLiteral("[库存金额]的值[9999899900001]超出允许范围！"));
        QCOMPARE(big.amount(), Decimal(0));
        QCOMPARE(f.msgs.count(), shown);

        // A quantity that cannot be taken to the stored scale stops the save
        // inside its transaction: reported, rolled back, nothing written.
        StockAdjustment huge(db, QStringLiteral("01"), QStringLiteral("A2"));
        QVERIFY(huge.load());
        huge.setQuantity(Decimal::fromString(QStringLiteral("1") + QString(36, QLatin1Char('0'))));
        r = huge.save(false);
        QCOMPARE(int(r.status), int(StockAdjustment::SaveStatus::Failed));
        QVERIFY2(r.message.startsWith(QStringLiteral("保存失败！原因：数值超出了可以计算的范围")), qPrintable(r.message));
        QVERIFY(!db.inTransaction());
        QCOMPARE(ReadStock(db, QStringLiteral("01"), QStringLiteral("A2"))->quantity, Decimal(1));
    }

    // The dialog: caption, typed values with their check, the amount that
    // follows, save with its message, Enter and Esc.
    void dialog()
    {
        PickerFixture f(DbEngine::SQLite);
        Session().QtyDecimals = 2;
        Session().PriceDecimals = 2;
        Session().AllowNegativeStock = false;
        putRow(f.db(), QStringLiteral("B1"), "10", "25", "2.5");
        TFormKC_KCTZ dlg(nullptr, QStringLiteral("螺栓"), QStringLiteral("B1"), QStringLiteral("总库"), QStringLiteral("01"), f.db());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("库存调整(仓库:总库  品名:螺栓)"));
        QVERIFY(!dlg.rowMissing());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto *kcsl = dlg.findChild<QLineEdit *>(QStringLiteral("Edit_KCSL"));
        auto *cbjj = dlg.findChild<QLineEdit *>(QStringLiteral("Edit_CBJJ"));
        auto *kcje = dlg.findChild<QLineEdit *>(QStringLiteral("Edit_KCJE"));
        QCOMPARE(kcsl->text(), QStringLiteral("10.00"));
        QCOMPARE(cbjj->text(), QStringLiteral("2.50"));
        QCOMPARE(kcje->text(), QStringLiteral("25.00"));

        kcsl->setFocus();
        kcsl->selectAll();
        QTest::keyClicks(kcsl, QStringLiteral("5"));
        QTest::keyClick(kcsl, Qt::Key_Return);
        QCOMPARE(kcje->text(), QStringLiteral("12.50"));
        QCOMPARE(QApplication::focusWidget(), cbjj); // Enter moved on

        cbjj->selectAll();
        QTest::keyClicks(cbjj, QStringLiteral("2.555"));
        QTest::keyClick(cbjj, Qt::Key_Return);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("对于[成本均价]的值[2.555],其小数部分超出允许范围！"));
        QCOMPARE(cbjj->text(), QStringLiteral("2.50"));

        kcje->setFocus();
        kcje->selectAll();
        QTest::keyClicks(kcje, QStringLiteral("13"));
        dlg.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("保存成功！"));
        const auto row = ReadStock(f.db(), QStringLiteral("01"), QStringLiteral("B1"));
        QCOMPARE(row->quantity, Decimal(5));
        QCOMPARE(row->amount, Decimal(13));
        QCOMPARE(row->cost, Dec("2.5"));
        QVERIFY(dlg.isVisible()); // stays open after saving

        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
    }

    // The dialog shows the refusal of an amount out of range and the 0 it
    // became.
    void dialogShowsAmountOutOfRange()
    {
        PickerFixture f(DbEngine::SQLite);
        Session().QtyDecimals = 2;
        Session().PriceDecimals = 2;
        putRow(f.db(), QStringLiteral("B2"), "1", "1", "1");
        TFormKC_KCTZ dlg(nullptr, QStringLiteral("螺栓"), QStringLiteral("B2"), QStringLiteral("总库"), QStringLiteral("01"), f.db());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto *kcsl = dlg.findChild<QLineEdit *>(QStringLiteral("Edit_KCSL"));
        auto *cbjj = dlg.findChild<QLineEdit *>(QStringLiteral("Edit_CBJJ"));
        auto *kcje = dlg.findChild<QLineEdit *>(QStringLiteral("Edit_KCJE"));
        cbjj->setFocus();
        cbjj->selectAll();
        QTest::keyClicks(cbjj, QStringLiteral("99999999"));
        QTest::keyClick(cbjj, Qt::Key_Return);
        QCOMPARE(f.msgs.count(), 0);
        kcsl->setFocus();
        kcsl->selectAll();
        QTest::keyClicks(kcsl, QStringLiteral("99999"));
        QTest::keyClick(kcsl, Qt::Key_Return);
        QCOMPARE(f.msgs.count(), 1);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("[库存金额]的值[9999899900001]超出允许范围！"));
        QCOMPARE(f.msgs.lastCaption(), QStringLiteral("提示："));
        QCOMPARE(kcje->text(), QStringLiteral("0.00"));
    }

    // The stock list opens the dialog for a row that may have gone meanwhile.
    void rowGoneBeforeOpening()
    {
        PickerFixture f(DbEngine::SQLite);
        OpenStockAdjustment(nullptr, QStringLiteral("螺栓"), QStringLiteral("NONE"), QStringLiteral("总库"), QStringLiteral("01"));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("该库存记录已不存在！"));
        QCOMPARE(CountRows(f.db(), QStringLiteral("select count(*) from KC_KCDTB where SPBM='NONE'")), 0);
    }
};

QTEST_MAIN(TestStockAdjustment)
#include "test_stock_adjustment.moc"
