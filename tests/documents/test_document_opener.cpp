// The document opener (any document by type and number, under the menu
// right of its window) and the reference-document chooser.
#include "core/grid/GridView.h"
#include "core/session/SessionState.h"
#include "core/ui/MdiChild.h"
#include "documents/DocumentOpener.h"
#include "documents/TFormCX_CKDJ.h"
#include "documents/kinds/TFormCG_RKD.h"
#include "support/DocumentFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QTabBar>

namespace {
const QString kFirst = QStringLiteral("2603020101100001");
const QString kSecond = QStringLiteral("2603020101100002");

// A main window's MDI area and tab bar for the child windows.
struct MainParts {
    // The area and tab bar are children of main and are destroyed with it; main is declared first
    // because members are built in declaration order, and the two initializers below already take
    // &main.
    QWidget main;
    QMdiArea *area = new QMdiArea(&main);
    QTabBar *tabs = new QTabBar(&main);
    MainParts()
    {
        // This tab holds index 0, so the first document window opened afterwards gets tab 1, which
        // the receipt test checks.
        tabs->addTab(QStringLiteral("导航窗口"));
        // Registers these parts for the whole program; the receipt test relies on it when it finds
        // the opened window as the area's active subwindow.
        SetMainWindowParts(&main, area, tabs);
    }
    ~MainParts()
    {
        // Deletes a receipt window left open while the area and tab bar are still registered, so
        // the next test starts with FormCG_RKD null; main and its children go only after this body
        // ends.
        if (FormCG_RKD) delete FormCG_RKD;
        SetMainWindowParts(nullptr, nullptr, nullptr);
    }
};

// Grid columns for the chooser's list, named after RKD_ZB fields; every chooser in the chooser
// test is built from them.
QVector<GridColumn> receiptListColumns()
{
    return {GridColumn::text(QStringLiteral("ID"), QStringLiteral("单据编号")),
            GridColumn::date(QStringLiteral("RQ"), QStringLiteral("单据日期")),
            GridColumn::text(QStringLiteral("CKMC"), QStringLiteral("仓库")),
            GridColumn::text(QStringLiteral("GHSMC"), QStringLiteral("供货商")),
            GridColumn::decimal(QStringLiteral("ZSL"), QStringLiteral("总数量")),
            GridColumn::decimal(QStringLiteral("ZJE"), QStringLiteral("总金额")),
            GridColumn::text(QStringLiteral("ZDR"), QStringLiteral("制单人"))};
}

// Reads the ID of each row in display order, so a comparison checks the order as well as which
// documents are listed.
QStringList listed(TFormCX_CKDJ &dlg)
{
    QStringList ids;
    for (int r = 0; r < dlg.list().rowCount(); ++r) ids << dlg.list().value(r, QStringLiteral("ID")).toString();
    return ids;
}
} // namespace

class TestDocumentOpener : public QObject {
    Q_OBJECT
private slots:
    // The expected code is that of the first entry whose text holds the typed text, so part of a
    // name is enough: "库存单" gives QCKCD and "退" gives THD. Unknown or empty text gives an empty
    // code.
    void typeTextFindsTheFirstEntryHoldingIt_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("code");
        QTest::newRow("table") << "RKD_ZB" << "RKD";
        QTest::newRow("code") << "RKD" << "RKD";
        QTest::newRow("name") << "采购入库单" << "RKD";
        QTest::newRow("whole entry") << "CKD_ZB,领用出库单" << "CKD";
        QTest::newRow("part of a name") << "库存单" << "QCKCD";
        QTest::newRow("退") << "退" << "THD";
        QTest::newRow("unknown") << "XYZ" << "";
        QTest::newRow("empty") << "" << "";
    }
    void typeTextFindsTheFirstEntryHoldingIt()
    {
        QFETCH(QString, type);
        QFETCH(QString, code);
        QCOMPARE(DocumentTypeCode(type), code);
    }

    // Runs the test once for each database engine; KG_ENGINE reads that column back.
    void opensTheReceiptWindowOnTheNumber_data() { AddEngineColumn(); }
    void opensTheReceiptWindowOnTheNumber()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        MainParts parts;
        // Two unaudited receipts by the same maker, each with one line, so either can be opened
        // with no audit or rights prompt.
        StoreReceipt(f.db(), kFirst, QStringLiteral("张伟"), false, {{QStringLiteral("01010001"), QStringLiteral("1"), QStringLiteral("1")}});
        StoreReceipt(f.db(), kSecond, QStringLiteral("张伟"), false, {{QStringLiteral("01010002"), QStringLiteral("1"), QStringLiteral("1")}});

        parts.main.resize(900, 600);
        parts.area->resize(900, 560);
        parts.main.show();
        // The main window must be active before opening; otherwise focus could not move into the
        // new child window, and QTRY_VERIFY waits for it to arrive.
        QApplication::setActiveWindow(&parts.main);
        QVERIFY(QTest::qWaitForWindowActive(&parts.main));
        OpenDJ(QStringLiteral("采购入库单"), kFirst);
        QVERIFY(FormCG_RKD);
        QCOMPARE(FormCG_RKD->BillNo(), kFirst);
        // Index 1 because index 0 is the navigation tab added by MainParts.
        QCOMPARE(FormTabIndex(FormCG_RKD), 1);
        // The focus is in the new window, which keeps it the active one.
        QTRY_VERIFY(FormCG_RKD->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(parts.area->activeSubWindow(), MdiSubWindowOf(FormCG_RKD));
        QCOMPARE(f.msgs.count(), 0);

        // The open window is reused; its unsaved edits are asked about.
        TFormCG_RKD *window = FormCG_RKD;
        // A changed BZ header value counts as an unsaved edit. Answering No keeps the window on
        // kFirst after one prompt; answering Yes then loads kSecond. The table name and the code
        // reach the same window.
        window->model().setHeaderValue(QStringLiteral("BZ"), QStringLiteral("未保存"));
        f.msgs.answer(MB_No);
        OpenDJ(QStringLiteral("RKD_ZB"), kSecond);
        QCOMPARE(FormCG_RKD, window);
        QCOMPARE(window->BillNo(), kFirst);
        QCOMPARE(f.msgs.count(), 1);
        f.msgs.answer(MB_Yes);
        OpenDJ(QStringLiteral("RKD"), kSecond);
        QCOMPARE(window->BillNo(), kSecond);

        // Empty type or number, or an unknown type: nothing.
        f.msgs.clear();
        // All three calls do nothing and show no message. The window still holds kSecond, unlike
        // the registered kind without a window further on, which answers with a message.
        OpenDJ(QString(), kFirst);
        OpenDJ(QStringLiteral("RKD"), QString());
        OpenDJ(QStringLiteral("XYZ"), kFirst);
        QCOMPARE(window->BillNo(), kSecond);
        QCOMPARE(f.msgs.count(), 0);

        // Closing the window in the main window asks once about unsaved edits.
        window->model().setHeaderValue(QStringLiteral("BZ"), QStringLiteral("再改"));
        f.msgs.answer(MB_No);
        // With the No answer, close() returns false and the global pointer is untouched. The later
        // Yes lets it close, and FormCG_RKD becomes null.
        QVERIFY(!MdiSubWindowOf(window)->close());
        QCOMPARE(f.msgs.count(), 1);
        QCOMPARE(FormCG_RKD, window);
        f.msgs.answer(MB_Yes);
        QVERIFY(MdiSubWindowOf(window)->close());
        QCOMPARE(f.msgs.count(), 2);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
        QVERIFY(!FormCG_RKD);
    }

    void kindsNotBuiltAnswerWithAMessage()
    {
        DocumentFixture f(DbEngine::SQLite);
        MainParts parts;
        // A kind whose window is not there (whatever this program holds).
        RegisterDocumentWindow(QStringLiteral("PDD"), {});
        OpenDJ(QStringLiteral("PDD"), kFirst);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("暂时不能打开[盘点单]：该单据的窗口尚未提供！"));
        OpenDJ(QStringLiteral("盘点单"), kFirst);
        QCOMPARE(f.msgs.count(), 2);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("暂时不能打开[盘点单]：该单据的窗口尚未提供！"));
        QVERIFY(!FormCG_RKD);
    }

    void menuRightDecides_data() { AddEngineColumn(); }
    void menuRightDecides()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        MainParts parts;
        StoreReceipt(f.db(), kFirst, QStringLiteral("张伟"), false, {{QStringLiteral("01010001"), QStringLiteral("1"), QStringLiteral("1")}});
        f.loginAs(QStringLiteral("0101"), false, QStringLiteral("'RKD1'"));
        // The rights list holds quoted codes that must match whole: 'CG_RKDX' does not grant
        // CG_RKD.
        f.db().exec(QStringLiteral("update BM_YG set QX_CD=? where BM='0101'"), {QStringLiteral("'LY_CKD','CG_RKDX'")});
        OpenDJ(QStringLiteral("RKD"), kFirst);
        QVERIFY(!FormCG_RKD);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("对不起，您没有[采购入库单]操作权限！\r\r请在[系统维护->权限设置->菜单]中设置！"));
        // CheckMenuRight answers true here, where the right is missing, and false once the list is
        // empty, so true means the kind is refused.
        QVERIFY(CheckMenuRight(QStringLiteral("CG_RKD"), QStringLiteral("采购入库单")));

        // Read afresh: granted in the rights editor, it opens at once.
        f.db().exec(QStringLiteral("update BM_YG set QX_CD=? where BM='0101'"), {QStringLiteral("'LY_CKD','CG_RKD'")});
        // Rights are read again on each open, so the update just made takes effect without logging
        // in again.
        OpenDJ(QStringLiteral("RKD"), kFirst);
        QVERIFY(FormCG_RKD);
        QCOMPARE(FormCG_RKD->BillNo(), kFirst);
        // Deleted so that the next open builds a fresh window and runs its own rights check.
        delete FormCG_RKD;

        // No menu rights at all open every kind.
        f.db().exec(QStringLiteral("update BM_YG set QX_CD=? where BM='0101'"), {QString()});
        QVERIFY(!CheckMenuRight(QStringLiteral("CG_RKD"), QStringLiteral("采购入库单")));
        // The opened window still tests its own rights: another maker's
        // document needs SEE_ALL_DJ.
        StoreReceipt(f.db(), kSecond, QStringLiteral("李娜"), false, {{QStringLiteral("01010001"), QStringLiteral("1"), QStringLiteral("1")}});
        OpenDJ(QStringLiteral("RKD"), kSecond);
        QVERIFY(FormCG_RKD);
        // The window is created, but its model stays closed, and the message names the missing
        // see-all right.
        QVERIFY(!FormCG_RKD->model().isOpen());
        QVERIFY(f.msgs.lastText().contains(QStringLiteral("查看所有员工单据权")));
    }

    void chooserListsAuditedDocumentsByPeriod_data() { AddEngineColumn(); }
    void chooserListsAuditedDocumentsByPeriod()
    {
        KG_ENGINE(engine);
        DocumentFixture f(engine);
        const QList<StoredLine> one{{QStringLiteral("01010001"), QStringLiteral("1"), QStringLiteral("1")}};
        // R1 passes every filter; R2 is the other supplier; R3 is unaudited; R4 falls on the day
        // before.
        StoreReceipt(f.db(), QStringLiteral("R1"), QStringLiteral("张伟"), true, one, QStringLiteral("01001"), QDate(2026, 3, 2));
        StoreReceipt(f.db(), QStringLiteral("R2"), QStringLiteral("张伟"), true, one, QStringLiteral("01002"), QDate(2026, 3, 2));
        StoreReceipt(f.db(), QStringLiteral("R3"), QStringLiteral("张伟"), false, one, QStringLiteral("01001"), QDate(2026, 3, 2));
        StoreReceipt(f.db(), QStringLiteral("R4"), QStringLiteral("张伟"), true, one, QStringLiteral("01001"), QDate(2026, 3, 1));
        // Moves R2 to 17:30 on the same day, so a late time of day still falls inside today's
        // period.
        f.db().exec(QStringLiteral("update RKD_ZB set RQ=? where ID='R2'"), {QDateTime(QDate(2026, 3, 2), QTime(17, 30))});

        TFormCX_CKDJ dlg(nullptr, false, receiptListColumns(), QStringLiteral("采购入库单"), QStringLiteral("RKD_ZB"),
                         QStringLiteral("01001"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("参考单据 - 采购入库单"));
        // Today's audited documents, both boundary times of the day counting.
        QCOMPARE(listed(dlg), (QStringList{QStringLiteral("R1"), QStringLiteral("R2")}));

        // Ticking the box and refreshing limits the list to supplier 01001, which drops R2.
        auto *limit = dlg.findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
        QVERIFY(!limit->isHidden());
        limit->setChecked(true);
        dlg.tbHZClick();
        QCOMPARE(listed(dlg), QStringList{QStringLiteral("R1")});

        auto *period = dlg.findChild<QComboBox *>(QStringLiteral("ComboBox_sd"));
        // Setting the text and emitting activated does what a user's choice does. The month period
        // brings in R4 from 1 March, listed before R1 by date, while the supplier limit still
        // keeps R2 out.
        period->setCurrentText(QStringLiteral("本月"));
        emit period->activated(period->currentIndex());
        dlg.tbHZClick();
        QCOMPARE(listed(dlg), (QStringList{QStringLiteral("R4"), QStringLiteral("R1")}));

        // A number finds audited documents of any supplier and date, never
        // an unaudited one.
        auto *number = dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        // Searching by number ignores the period and the supplier limit but still skips unaudited
        // R3, giving R1, R2 and R4.
        number->setText(QStringLiteral("R"));
        emit number->textEdited(number->text());
        emit number->editingFinished();
        QCOMPARE(listed(dlg), (QStringList{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R4")}));

        // Row 2 of that list is R4. Choosing stores its ID and accepts the dialog, and the ticked
        // limit is written to the Public section of the default ini.
        dlg.findChild<GridView *>(QStringLiteral("DBGridEh1"))->setCurrentCell(2, QStringLiteral("ID"));
        dlg.tbChoiceClick();
        QCOMPARE(dlg.ChosenID, QStringLiteral("R4"));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(DefaultIni().readBool(QStringLiteral("Public"), QStringLiteral("LIMIT_WLDW"), false));

        // The tick is remembered; without a supplier the box is hidden.
        TFormCX_CKDJ again(nullptr, true, receiptListColumns(), QStringLiteral("采购入库单"), QStringLiteral("RKD_ZB"),
                           QStringLiteral("01001"));
        // The new dialog reads the stored tick back. With true as its second argument, the test
        // also finds Panel1 hidden.
        QVERIFY(again.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->isChecked());
        QVERIFY(again.findChild<QWidget *>(QStringLiteral("Panel1"))->isHidden());
        TFormCX_CKDJ plain(nullptr, false, receiptListColumns(), QStringLiteral("采购入库单"), QStringLiteral("RKD_ZB"), {});
        // With an empty supplier, the limit box is hidden.
        QVERIFY(plain.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->isHidden());
        // Rejecting leaves ChosenID empty.
        plain.reject();
        QVERIFY(plain.ChosenID.isEmpty());
    }
};

QTEST_MAIN(TestDocumentOpener)
#include "test_document_opener.moc"
