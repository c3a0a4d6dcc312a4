// The purchase-order window on both engines: the purchase history beside
// the lines, lines taken from orders and replenishment requests, the goods
// lookup with the stock of all warehouses, the received and outstanding
// quantities and their footers, and the audit buttons' own order of checks.
#include "core/grid/GridView.h"
#include "core/reportui/ReportPreview.h"
#include "core/ui/FileDialogs.h"
#include "core/session/SessionState.h"
#include "core/ui/PickerLaunchers.h"
#include "documents/TFormCX_CKDJ.h"
#include "documents/kinds/OrderRules.h"
#include "documents/kinds/TFormCG_DHD.h"
#include "documents/kinds/TFormCG_THD.h"
#include "support/DecimalTestOutput.h"
#include "support/DocumentFixture.h"
#include "support/StockDocuments.h"
#include "support/XlsxReadBack.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace {
const QString kGoods = QStringLiteral("01010001");
const QString kOther = QStringLiteral("01010002");

Decimal num(const QVariant &v) { return NumberValue(v).value_or(Decimal()); }
Decimal dec(const char *text) { return Decimal::fromString(QString::fromLatin1(text)); }

// Answers the next reference chooser with a number; records whether it
// offered the supplier limit.
void answerReferenceChooser(const QString &number, bool *offeredSupplierLimit = nullptr)
{
    QTimer::singleShot(0, [number, offeredSupplierLimit] {
        auto *chooser = qobject_cast<TFormCX_CKDJ *>(QApplication::activeModalWidget());
        QVERIFY(chooser);
        if (offeredSupplierLimit)
            *offeredSupplierLimit = chooser->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->isVisibleTo(chooser);
        chooser->ChosenID = number;
        chooser->accept();
    });
}

QAction *referenceItem(TFormCG_DHD &w, const char *name)
{
    auto *tool = w.findChild<QToolButton *>(QStringLiteral("tbCK"));
    return tool && tool->menu() ? tool->menu()->findChild<QAction *>(QString::fromLatin1(name)) : nullptr;
}

void settle() { QCoreApplication::processEvents(); }
} // namespace

class TestOrderWindow : public QObject {
    Q_OBJECT
private slots:
    // The history lists the ten receipt lines of the goods with the lowest
    // prices, the newest first among equal prices, audited or not, of any
    // supplier; it follows the current line's goods and closes without one.
    void purchaseHistory_data() { AddEngineColumn(); }
    void purchaseHistory()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.db().exec(QStringLiteral("delete from RKD_MX"));
        f.db().exec(QStringLiteral("delete from RKD_ZB"));
        // Twelve receipts at 1.0 .. 1.11 on days 1..12, and one more at the
        // lowest price on a later day, from another supplier, unaudited.
        for (int i = 0; i < 12; ++i)
            StoreReceipt(f.db(), QStringLiteral("R%1").arg(i + 10), QStringLiteral("张伟"), true,
                         {{kGoods, QStringLiteral("1"), QStringLiteral("1.%1").arg(i, 2, 10, QLatin1Char('0'))}},
                         QStringLiteral("01001"), QDate(2026, 1, i + 1));
        StoreReceipt(f.db(), QStringLiteral("R99"), QStringLiteral("李娜"), false, {{kGoods, QStringLiteral("2"), QStringLiteral("1.00")}},
                     QStringLiteral("01002"), QDate(2026, 2, 1));
        StoreReceipt(f.db(), QStringLiteral("R98"), QStringLiteral("张伟"), true, {{kOther, QStringLiteral("5"), QStringLiteral("9")}});

        const QVector<DbRow> rows = PurchaseHistory(f.db(), kGoods);
        QCOMPARE(rows.size(), 10);
        QCOMPARE(rows[0].text(QStringLiteral("ID")), QStringLiteral("R99"));
        QCOMPARE(rows[1].text(QStringLiteral("ID")), QStringLiteral("R10"));
        QCOMPARE(rows[9].text(QStringLiteral("ID")), QStringLiteral("R18"));
        QCOMPARE(rows[0].text(QStringLiteral("GHSMC")), QStringLiteral("供货商01002"));
        QCOMPARE(num(rows[0].value(QStringLiteral("SL"))), Decimal(2));
        QCOMPARE(num(rows[5].value(QStringLiteral("DJ"))), dec("1.04"));

        TFormCG_DHD w;
        QCOMPARE(w.historyGrid()->toolTip(), QStringLiteral("采购记录"));
        w.tbADDClick();
        w.FillSP(kGoods, 1);
        settle();
        GridModel *history = w.historyGrid()->gridModel();
        QCOMPARE(history->rowCount(), 10);
        QCOMPARE(history->value(0, QStringLiteral("ID")).toString(), QStringLiteral("R99"));
        // Another line with another goods: the history follows the current line.
        const int row = w.model().appendLine();
        w.grid()->setCurrentCell(row, QStringLiteral("SPBM"));
        w.FillSP(kOther, 1);
        settle();
        QCOMPARE(history->rowCount(), 1);
        QCOMPARE(history->value(0, QStringLiteral("ID")).toString(), QStringLiteral("R98"));
        w.grid()->setCurrentCell(0, QStringLiteral("SL"));
        settle();
        QCOMPARE(history->rowCount(), 10);
        // No document: no history.
        w.model().close();
        settle();
        QCOMPARE(history->rowCount(), 0);
    }

    // Lines from another order of the supplier and from a replenishment
    // request (the latter listed without the supplier limit): quantity,
    // price and amount as they stand; each line awaits all of its quantity,
    // having received nothing; no link is kept.
    void referenceLines_data() { AddEngineColumn(); }
    void referenceLines()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.db().exec(QStringLiteral("insert into DHD_ZB(ID,RQ,GHSBM,GHSMC,ZDR,SH) values('D1',?,'01001','供货商01001','张伟','T')"),
                    {QDate(2026, 3, 2).startOfDay()});
        f.db().exec(QStringLiteral("insert into DHD_MX(ID,XH,SPBM,SPMC,SL,YDSL,WDSL,DJ,JE) values"
                                   "('D1',1,'01010002','乙',6,4,2,'2.345',14.07)"));
        f.db().exec(QStringLiteral("insert into BHD_ZB(ID,RQ,CKBM,CKMC,ZDR,SH) values('B1',?,'01','原材料仓库','陈静','T')"),
                    {QDate(2026, 3, 2).startOfDay()});
        f.db().exec(QStringLiteral("insert into BHD_MX(ID,XH,SPBM,SPMC,JLDW,SL,DJ,JE) values"
                                   "('B1',1,'01010001','甲','个',3,'1.235',3.70),('B1',2,'01010003','丙','个','2.5',2,5)"));
        TFormCG_DHD w;
        w.show();
        w.tbADDClick();
        QAction *fromOrder = referenceItem(w, "PopupMenu1_DHD");
        QAction *fromRequest = referenceItem(w, "PopupMenu1_BHD");
        QVERIFY(fromOrder && fromRequest);
        QCOMPARE(fromOrder->text(), QStringLiteral("采购订货单(&D)"));
        QCOMPARE(fromRequest->text(), QStringLiteral("领用补货单(&B)"));

        bool limitOffered = false;
        answerReferenceChooser(QStringLiteral("B1"), &limitOffered);
        fromRequest->trigger();
        QVERIFY(!limitOffered);
        DocumentLines &lines = w.model().lines();
        QCOMPARE(w.model().lineCount(), 2);
        QCOMPARE(lines.value(0, QStringLiteral("SPBM")).toString(), kGoods);
        QCOMPARE(num(lines.value(0, QStringLiteral("JE"))), dec("3.7"));
        QCOMPARE(num(lines.value(0, QStringLiteral("DJ"))), dec("1.235"));
        QCOMPARE(num(lines.value(0, QStringLiteral("WDSL"))), Decimal(3));
        QCOMPARE(num(lines.value(1, QStringLiteral("WDSL"))), dec("2.5"));

        answerReferenceChooser(QStringLiteral("D1"), &limitOffered);
        fromOrder->trigger();
        QVERIFY(limitOffered);
        QCOMPARE(w.model().lineCount(), 3);
        QCOMPARE(num(lines.value(2, QStringLiteral("SL"))), Decimal(6));
        QCOMPARE(num(lines.value(2, QStringLiteral("JE"))), dec("14.07"));
        QVERIFY(lines.value(2, QStringLiteral("YDSL")).toString().isEmpty());
        QCOMPARE(num(lines.value(2, QStringLiteral("WDSL"))), Decimal(6));
        QCOMPARE(w.model().sumSL(), dec("11.5"));
        QCOMPARE(w.grid()->footerText(QStringLiteral("WDSL")), QStringLiteral("11.50"));
        QVERIFY(w.Save(1));
        QCOMPARE(f.count(QStringLiteral("select count(*) from DHD_MX where ID=? and WDSL=SL"), {w.BillNo()}), 3);
    }

    // The goods of an order carry their stock over all warehouses; a line
    // filled again starts with nothing received; a quantity change keeps
    // outstanding = quantity - received, and the footers sum both.
    void goodsAndArrivals_data() { AddEngineColumn(); }
    void goodsAndArrivals()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.db().exec(QStringLiteral("delete from KC_KCDTB where SPBM=?"), {kGoods});
        f.db().exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) values('01',?,3,6,2),('02',?,'4.5',9,2)"),
                    {kGoods, kGoods});
        const QVector<DbRow> found = OrderGoodsLookup(f.db(), kGoods, 1);
        QCOMPARE(found.size(), 1);
        QCOMPARE(num(found[0].value(QStringLiteral("SL"))), dec("7.5"));
        QVERIFY(!OrderGoodsLookup(f.db(), QStringLiteral("01010003"), 1).isEmpty());
        // Several goods found: the choice shows that stock as 数量.
        {
            TFormCG_DHD w;
            w.tbADDClick();
            QStringList shown;
            const PickerWindows::RowChooser before = PickerWindowRegistry().showSP;
            PickerWindowRegistry().showSP = [&](QWidget *, const QVector<DbRow> &rows, const QVector<GridColumn> &cols, int &) {
                for (const GridColumn &c : cols)
                    if (c.visible) shown << c.field.toUpper() + QLatin1Char(':') + c.title;
                return rows.isEmpty();
            };
            w.FillSP(QStringLiteral("45#YG"), 3);
            PickerWindowRegistry().showSP = before;
            QVERIFY2(shown.contains(QStringLiteral("SL:数量")), qPrintable(shown.join(QLatin1Char(','))));
        }

        InsertDocument(f.db(), QStringLiteral("DHD"), QStringLiteral("D2"),
                       {{QStringLiteral("GHSBM"), QStringLiteral("01001")}, {QStringLiteral("JBRBM"), QStringLiteral("0101")}},
                       {DocLine{kGoods, Decimal(10), Decimal(2), Decimal(20), {{QStringLiteral("YDSL"), 4}, {QStringLiteral("WDSL"), 6}}},
                        DocLine{kOther, Decimal(5), Decimal(3), Decimal(15), {{QStringLiteral("WDSL"), 5}}}});
        TFormCG_DHD w;
        w.openNumber(QStringLiteral("D2"));
        QCOMPARE(w.grid()->footerText(QStringLiteral("YDSL")), QStringLiteral("4.00"));
        QCOMPARE(w.grid()->footerText(QStringLiteral("WDSL")), QStringLiteral("11.00"));
        QVERIFY(!w.model().hasUnsavedData());
        w.model().lines().setValue(0, QStringLiteral("SL"), Decimal(12).toVariant());
        QCOMPARE(num(w.model().lines().value(0, QStringLiteral("WDSL"))), Decimal(8));
        QCOMPARE(w.grid()->footerText(QStringLiteral("WDSL")), QStringLiteral("13.00"));
        w.grid()->setCurrentCell(1, QStringLiteral("SPBM"));
        w.FillSP(kGoods, 1);
        QVERIFY(w.model().lines().value(1, QStringLiteral("YDSL")).toString().isEmpty());
        QCOMPARE(num(w.model().lines().value(1, QStringLiteral("WDSL"))), Decimal(1));
        QCOMPARE(w.grid()->footerText(QStringLiteral("YDSL")), QStringLiteral("4.00"));
        // The received and outstanding columns are not for typing.
        const GridModel *m = w.grid()->gridModel();
        QVERIFY(!m->column(m->columnIndex(QStringLiteral("YDSL"))).editable);
        QVERIFY(!m->column(m->columnIndex(QStringLiteral("WDSL"))).editable);
        w.model().close();
        w.tbADDClick();
        QCOMPARE(w.grid()->footerText(QStringLiteral("YDSL")), QString());
    }

    // The administrator, who is no employee, is offered as the handler of
    // an order and of a return, so that he can save them.
    void administratorAsHandler_data() { AddEngineColumn(); }
    void administratorAsHandler()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.loginAs(QStringLiteral("000"), true);
        Session().OperatorName = QStringLiteral("管理员");
        TFormCG_DHD order;
        order.tbADDClick();
        order.FillSP(kGoods, 1);
        QVERIFY2(order.Save(1), qPrintable(f.msgs.lastText()));
        QCOMPARE(f.db().scalar(QStringLiteral("select JBRMC from DHD_ZB where ID=?"), {order.BillNo()}).toString(),
                 QStringLiteral("管理员"));
        f.db().exec(QStringLiteral("update KC_KCDTB set KCSL=5, KCJE=10 where CKBM='01' and SPBM=?"), {kGoods});
        f.db().exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) select '01',?,5,10,2 where not exists "
                                   "(select 1 from KC_KCDTB where CKBM='01' and SPBM=?)"),
                    {kGoods, kGoods});
        TFormCG_THD ret;
        ret.tbADDClick();
        ret.FillSP(kGoods, 1);
        QVERIFY2(ret.Save(1), qPrintable(f.msgs.lastText()));
    }

    // The audit saves before it asks the audit right: a user without the
    // right still has the order saved. The cancel of an order a receipt
    // names is refused with that receipt's number; the order's audit and
    // cancel never touch stock.
    void auditButtons_data() { AddEngineColumn(); }
    void auditButtons()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        f.loginAs(QStringLiteral("0101"), false, QStringLiteral("'DHD1','DHD2'"));
        TFormCG_DHD w;
        w.tbADDClick();
        w.FillSP(kGoods, 1);
        const QString number = w.BillNo();
        w.btOKClick();
        QVERIFY2(f.msgs.sawText(QStringLiteral("审核")), qPrintable(f.msgs.lastText()));
        QCOMPARE(f.count(QStringLiteral("select count(*) from DHD_ZB where ID=? and SH='F'"), {number}), 1);
        QVERIFY(!w.model().isAudited());

        const int stockRows = f.count(QStringLiteral("select count(*) from KC_KCDTB"));
        const QString stockSum = f.db().scalar(QStringLiteral("select sum(KCSL) from KC_KCDTB")).toString();
        f.loginAs(QStringLiteral("0101"), true);
        w.btOKClick();
        QVERIFY(w.model().isAudited());
        QCOMPARE(f.msgs.lastText(), QStringLiteral("审核通过成功！"));
        StoreReceipt(f.db(), QStringLiteral("R7"), QStringLiteral("张伟"), false, {{kGoods, QStringLiteral("1"), QStringLiteral("2")}});
        f.db().exec(QStringLiteral("update RKD_ZB set ID_DHD=? where ID='R7'"), {number});
        w.btNotOKClick();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("该单已被采购入库单(R7)引用，不能取消审核！"));
        QVERIFY(w.model().isAudited());
        f.db().exec(QStringLiteral("update RKD_ZB set ID_DHD=null where ID='R7'"));
        w.btNotOKClick();
        QVERIFY(!w.model().isAudited());
        QCOMPARE(f.msgs.lastText(), QStringLiteral("取消审核成功！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from KC_KCDTB")), stockRows);
        QCOMPARE(f.db().scalar(QStringLiteral("select sum(KCSL) from KC_KCDTB")).toString(), stockSum);
    }

    // The order prints through its shipped template without asking for the
    // organisation's data, with its delivery date, place, contact and
    // contract; the export's title names the supplier.
    void printAndExport_data() { AddEngineColumn(); }
    void printAndExport()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        Session().UnitAddress.clear();
        TFormCG_DHD w;
        w.tbADDClick();
        for (const auto &[name, text] : {std::pair{"DBEdit_DHDD", u"二号仓库"}, std::pair{"DBEdit_HTH", u"HT-2026-018"}}) {
            auto *box = w.findChild<QLineEdit *>(QString::fromLatin1(name));
            box->setText(QString::fromUtf16(text));
            emit box->textEdited(box->text());
        }
        w.FillSP(kGoods, 1);
        QString shown;
        int pages = 0;
        SetReportPreviewHook([&](TReportPreview &p) {
            pages = p.pageCount();
            shown = p.document().pageText(0);
        });
        w.tbPrintClick();
        SetReportPreviewHook({});
        QCOMPARE(pages, 1);
        QVERIFY2(shown.contains(QStringLiteral("采购订货单")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("交货日期：2026-04-01")));
        QVERIFY(shown.contains(QStringLiteral("到货地点：二号仓库")));
        QVERIFY(shown.contains(QStringLiteral("合同号：HT-2026-018")));
        QVERIFY(shown.contains(w.model().headerText(QStringLiteral("GHSMC"))));
        QCOMPARE(f.count(QStringLiteral("select count(*) from DHD_ZB where ID=?"), {w.BillNo()}), 1);

        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("dhd.xlsx"));
        SetFileDialogHook([&](const FileDialogRequest &) { return file; });
        w.tbDCClick();
        SetFileDialogHook({});
        const XlsxSheet sheet = ReadXlsxSheet(file);
        QVERIFY(sheet.ok);
        QCOMPARE(sheet.cell(QStringLiteral("A1")).text,
                 QStringLiteral("华东精密机械有限公司采购订货单-") + w.model().headerText(QStringLiteral("GHSMC")));
    }
};

QTEST_MAIN(TestOrderWindow)
#include "test_order_window.moc"
