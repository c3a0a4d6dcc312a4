// The asset check and the asset and repair queries from their menu items,
// on both engines: the check's conditions, numbers ticked off, views,
// print and export; the asset query with its totals row and the parts and
// history of the current asset; the repair records of one asset; the
// assets in repair.
#include "app/FormMain.h"
#include "assets/AssetConditionPanel.h"
#include "assets/TFormGDZC_101.h"
#include "assets/TFormGDZC_102.h"
#include "assets/TFormGDZC_104.h"
#include "assets/TFormGDZC_QL.h"
#include "core/grid/GridView.h"
#include "core/reportui/ReportPreview.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/MenuWindows.h"
#include "support/AssetFixture.h"
#include "support/DecimalTestOutput.h"
#include "support/PickerFixture.h"
#include "support/XlsxReadBack.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {
template <class T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

// Clicks the window's tbHZ button to start its query, then waits for the run to end. QVERIFY
// inside a void helper only returns from the helper, so a failed wait is reported but the calling
// test keeps going.
void run(TReportWindow *w)
{
    w->toolButton(QStringLiteral("tbHZ"))->click();
    QVERIFY(w->waitForRun());
}

// Text typed into a line box, then Enter.
void scan(QLineEdit *box, const QString &text)
{
    // Focus is set first so that the Return key reaches the box the way a user's Enter would. Only
    // then does the window handle the typed number.
    box->setFocus();
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Looks up the item by its data, not its shown text. An unknown code makes findData return -1, and
// that index clears the selection instead of failing.
void choose(QComboBox *box, const QString &code) { box->setCurrentIndex(box->findData(code)); }

// Installs a preview hook that keeps the text of page 0, and the page size when asked, while print
// runs. It then removes the hook so later prints are not captured. If print never opens a preview,
// the result is an empty string.
QString printedPage(const std::function<void()> &print, QSizeF *pageSize = nullptr)
{
    QString page;
    // The lambda captures page and pageSize by reference, so it must not outlive this call. That
    // is why the hook is reset before returning.
    SetReportPreviewHook([&](TReportPreview &p) {
        page = p.document().pageText(0);
        if (pageSize) *pageSize = p.document().pageSize;
    });
    print();
    SetReportPreviewHook({});
    return page;
}
} // namespace

class TestAssetQueryWindows : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function. It clears both hooks, so a hook left behind by a failed test
    // cannot capture prints or answer file dialogs in the next test.
    void cleanup()
    {
        SetReportPreviewHook({});
        SetFileDialogHook({});
    }

    // Checks only that each of the eleven menu codes has a window registered; none of them is
    // opened here.
    void everyAssetItemOpensAWindow()
    {
        for (const char *item : {"ZC_DJ", "ZC_QL", "ZC_BJ", "ZC_JL", "ZC_KP", "ZC_WXD", "ZC_WXDCX", "ZC_GDZCCX",
                                 "ZC_WXJLCX", "ZC_WXQKTJ", "ZC_ZXZCTJ"})
            QVERIFY2(HasMenuWindow(QString::fromLatin1(item)), item);
    }

    // The data function for clearanceCheck. The rows added by AddEngineColumn are what KG_ENGINE
    // reads back at the start of the test.
    void clearanceCheck_data() { AddEngineColumn(); }
    void clearanceCheck()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        TFormMain main;
        main.show();
        main.MenuItemClick(QStringLiteral("ZC_QL"));
        // The menu click is expected to fill the FormGDZC_QL pointer; QVERIFY stops the test if it
        // stayed null.
        TFormGDZC_QL *w = FormGDZC_QL;
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("固定资产清理"));
        QCOMPARE(child<QDateEdit>(w, "DateTimePicker_R1")->date(), QDate::currentDate());
        QCOMPARE(child<QListWidget>(w, "CheckListBox1")->count(), 4);
        QCOMPARE(child<QComboBox>(w, "DBLookupComboBox_ZJFS")->currentText(), QStringLiteral("全部"));
        // The combo must hold as many entries as the fixture's BM_CK table has rows.
        QCOMPARE(child<QComboBox>(w, "ComboBox1")->count(), f.count(QStringLiteral("select count(*) from BM_CK"))); // every warehouse's name

        // Print and export before the list do nothing.
        bool printed = false;
        // The hook only records that a preview opened. It must stay false because no list has been
        // run yet.
        SetReportPreviewHook([&](TReportPreview &) { printed = true; });
        w->toolButton(QStringLiteral("tbPrint"))->click();
        QVERIFY(!printed);

        // Category 01 of department 04 and those below it: three assets.
        choose(child<QComboBox>(w, "DBLookupComboBox_LB"), QStringLiteral("01"));
        choose(child<QComboBox>(w, "DBLookupComboBox_BM"), QStringLiteral("04"));
        run(w);
        GridView *g = w->grid();
        QCOMPARE(ShownRows(g), 3);
        // XZ is the found mark, and after a fresh run it reads F.
        QCOMPARE(w->table().value(0, QStringLiteral("XZ")).toString(), QStringLiteral("F"));
        QCOMPARE(ShownText(g, 0, QStringLiteral("SYBMMC")), QStringLiteral("机加车间"));

        // Found twice stays found; letter case does not matter; the 未找到
        // view goes back to all; a registered asset outside the list is not found.
        child<QRadioButton>(w, "RadioButton1")->click();
        // With nothing found yet, the RadioButton1 view still shows all three rows.
        QCOMPARE(ShownRows(g), 3);
        QLineEdit *box = w->numberBox();
        // A number in the list switches the view to RadioButton3 and empties the box for the next
        // scan.
        scan(box, QStringLiteral("01010002"));
        QVERIFY(child<QRadioButton>(w, "RadioButton3")->isChecked());
        QCOMPARE(box->text(), QString());
        // Takes the message count before the repeat scan. An unchanged count proves that a second
        // scan of the same number raises no message.
        const int shown = f.msgs.count();
        scan(box, QStringLiteral("01010002"));
        QCOMPARE(f.msgs.count(), shown);
        // Row 1 holds the scanned 01010002 and now carries XZ = T.
        QCOMPARE(w->table().value(1, QStringLiteral("XZ")).toString(), QStringLiteral("T"));
        // 02000001 is a registered asset, but it is in category 02 and so outside the listed rows;
        // it gets the not-found message.
        scan(box, QStringLiteral("02000001"));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("固定资产编号02000001没有找到！"));
        QCOMPARE(box->text(), QString());
        child<QRadioButton>(w, "RadioButton2")->click();
        // RadioButton2 shows only the found rows, which here is the single scanned asset.
        QCOMPARE(ShownRows(g), 1);
        QCOMPARE(ShownText(g, 0, QStringLiteral("BM")), QStringLiteral("01010002"));
        child<QRadioButton>(w, "RadioButton1")->click();
        // Back in the RadioButton1 view, 3 rows minus the 1 found leaves 2.
        QCOMPARE(ShownRows(g), 2);
        // Nothing of the check is stored.
        QCOMPARE(f.count(QStringLiteral("select count(*) from GDZC_ZB where XZ='T'")), 0);

        // Print and export take the view's caption; A3.
        QSizeF paper;
        // tbPrint prints the view now selected, which is RadioButton1 after the click above. So
        // the page holds 01020001 but not the found 01010002.
        const QString page = printedPage([&] { w->toolButton(QStringLiteral("tbPrint"))->click(); }, &paper);
        QVERIFY2(page.contains(QStringLiteral("未找到资产")), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("01020001")));
        QVERIFY(!page.contains(QStringLiteral("01010002")));
        // This window's page has no 制表日期 line, unlike the in-repair report at the end of the file.
        QVERIFY(!page.contains(QStringLiteral("制表日期")));
        // Compares the longer side of the page in millimetres, so orientation does not matter: 420
        // means A3 and 297 means A4.
        QCOMPARE(qRound(std::max(paper.width(), paper.height())), 420);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("check.xlsx"));
        // The hook answers the save dialog with a path in the temporary directory, so the export
        // runs without user input. dir must outlive ReadXlsxSheet below.
        SetFileDialogHook([&](const FileDialogRequest &) { return file; });
        w->toolButton(QStringLiteral("tbDC"))->click();
        const XlsxSheet sheet = ReadXlsxSheet(file);
        // The sheet's first cell carries the same view caption as the printed page.
        QCOMPARE(sheet.cell(QStringLiteral("A1")).text, QStringLiteral("未找到资产"));

        // A new list starts with nothing found; the use states and the
        // location narrow it.
        run(w);
        // A rerun resets the view to RadioButton3 and clears the found mark from every row.
        QVERIFY(child<QRadioButton>(w, "RadioButton3")->isChecked());
        QCOMPARE(w->table().value(1, QStringLiteral("XZ")).toString(), QStringLiteral("F"));
        // The location typed as edit text narrows the list to one row.
        child<QComboBox>(w, "ComboBox1")->setEditText(QStringLiteral("装配"));
        run(w);
        QCOMPARE(ShownRows(g), 1);
        auto *states = child<QListWidget>(w, "CheckListBox1");
        // The location filter is still set. Unchecking the first use state also drops that
        // remaining row, leaving 0.
        states->item(0)->setCheckState(Qt::Unchecked);
        run(w);
        QCOMPARE(ShownRows(g), 0);
    }

    void assetQuery_data() { AddEngineColumn(); }
    void assetQuery()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        // Gives 01010002 one part and one history record, so the detail pages have something to
        // show when that row is current.
        f.db().exec(QStringLiteral("insert into GDZC_BJ(BM,XH,BJMC,BJXH) values('01010002',1,'主轴电机','7.5kW')"));
        f.db().exec(QStringLiteral("insert into GDZC_JL(BM,XH,RQ,NR) values('01010002',1,?,'更换导轨')"),
                    {QDate(2025, 5, 6)});
        TFormMain main;
        main.show();
        main.MenuItemClick(QStringLiteral("ZC_GDZCCX"));
        TFormGDZC_101 *w = FormGDZC_101;
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("固定资产查询"));
        // Unlike the clearance window, this date starts at kAssetWorkDate rather than today.
        QCOMPARE(child<QDateEdit>(w, "DateTimePicker_R1")->date(), kAssetWorkDate);
        QCOMPARE(child<QComboBox>(w, "ComboBox2")->count(), 4); // the users, each once
        QCOMPARE(w->pages()->tabText(0), QStringLiteral("固定资产清单"));

        // The user contained, any letter case; a totals row of the assets listed.
        child<QComboBox>(w, "ComboBox2")->setEditText(QStringLiteral("赵"));
        // Two assets have a user containing the typed text, and the totals row makes three.
        run(w);
        GridView *g = w->grid();
        QCOMPARE(ShownRows(g), 3);
        QCOMPARE(ShownText(g, 0, QStringLiteral("BM")), QStringLiteral("01010001"));
        // The totals row is labelled in the BM column. Its YZ (514000) and SL (2) are the sums
        // over the two asset rows above it.
        QCOMPARE(ShownText(g, 2, QStringLiteral("BM")), QStringLiteral("合  计"));
        QCOMPARE(Decimal::fromVariant(w->table().value(2, QStringLiteral("YZ"))), Decimal(514000));
        QCOMPARE(Decimal::fromVariant(w->table().value(2, QStringLiteral("SL"))), Decimal(2));

        // The detail pages follow the current asset, and show nothing for the totals.
        QCOMPARE(w->parts().rowCount(), 0);
        // Row 1 is 01010002, the asset that was given a part and a history record above.
        g->setCurrentCell(1, QStringLiteral("BM"));
        QCOMPARE(w->parts().rowCount(), 1);
        QCOMPARE(w->parts().value(0, QStringLiteral("BJMC")).toString(), QStringLiteral("主轴电机"));
        QCOMPARE(w->history().value(0, QStringLiteral("NR")).toString(), QStringLiteral("更换导轨"));
        // Moving to the totals row empties the detail tables, since that row is no asset.
        g->setCurrentCell(2, QStringLiteral("BM"));
        QCOMPARE(w->parts().rowCount(), 0);

        // Print by page: the list on A3 with the department, a detail page
        // on A4 with the asset's name.
        QSizeF paper;
        // The list tab is current, so this print gives the list page on A3 with the department
        // line.
        QString page = printedPage([&] { w->toolButton(QStringLiteral("tbPrint"))->click(); }, &paper);
        QVERIFY2(page.contains(QStringLiteral("固定资产清单")) && page.contains(QStringLiteral("使用部门：全部")),
                 qPrintable(page));
        QCOMPARE(qRound(std::max(paper.width(), paper.height())), 420);
        // The current row is set back to an asset before the parts tab is chosen. Left on the
        // totals row, the parts page would be empty.
        g->setCurrentCell(1, QStringLiteral("BM"));
        w->pages()->setCurrentIndex(1);
        page = printedPage([&] { w->toolButton(QStringLiteral("tbPrint"))->click(); }, &paper);
        QVERIFY2(page.contains(QStringLiteral("固定资产部件")) && page.contains(QStringLiteral("固定资产名称：立式加工中心")),
                 qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("主轴电机")));
        // A detail page prints on A4, not on A3 like the list.
        QCOMPARE(qRound(std::max(paper.width(), paper.height())), 297);
    }

    void repairRecordsOfOneAsset_data() { AddEngineColumn(); }
    void repairRecordsOfOneAsset()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        // W2 is inserted before W1 but carries the later date. The grid below still starts with
        // W1, so rows are not shown in insertion order.
        f.db().exec(QStringLiteral("insert into WXD_ZB(ID,RQ,ZCBM,WXFY,XLWB) values('W2',?,'01010001',200.5,'T')"),
                    {QDate(2026, 2, 1)});
        f.db().exec(QStringLiteral("insert into WXD_ZB(ID,RQ,ZCBM,WXFY,XLWB) values('W1',?,'01010001',100,'T')"),
                    {QDate(2026, 1, 1)});
        // W3 belongs to another asset and costs 0; the test uses it at the end.
        f.db().exec(QStringLiteral("insert into WXD_ZB(ID,RQ,ZCBM,WXFY,XLWB) values('W3',?,'02000001',0,'F')"),
                    {QDate(2026, 1, 1)});
        TFormMain main;
        main.show();
        main.MenuItemClick(QStringLiteral("ZC_WXJLCX"));
        TFormGDZC_102 *w = FormGDZC_102;
        QVERIFY(w);
        QLineEdit *box = w->numberBox();
        // The number box accepts at most 20 characters.
        QCOMPARE(box->maxLength(), 20);

        // An unknown number: the message, the box emptied and kept.
        box->setText(QStringLiteral("99999999"));
        // The signals are emitted directly in the order the window reacts to: textEdited, then
        // editingFinished.
        emit box->textEdited(box->text());
        emit box->editingFinished();
        // An unknown number gives the message and empties the box, and no run is started.
        QCOMPARE(f.msgs.lastText(), QStringLiteral("该固定资产编号不存在！"));
        QCOMPARE(box->text(), QString());

        box->setText(QStringLiteral("01010001"));
        emit box->textEdited(box->text());
        emit box->editingFinished();
        // A known number starts a run, and its asset name is shown.
        QVERIFY(w->waitForRun());
        QCOMPARE(w->assetName(), QStringLiteral("数控车床"));
        GridView *g = w->grid();
        QCOMPARE(ShownRows(g), 3);
        QCOMPARE(ShownText(g, 0, QStringLiteral("ID")), QStringLiteral("W1"));
        // The totals row sums the two orders: 100 + 200.5 = 300.5.
        QCOMPARE(ShownText(g, 2, QStringLiteral("ID")), QStringLiteral("合  计"));
        QCOMPARE(Decimal::fromVariant(w->table().value(2, QStringLiteral("WXFY"))), Decimal::fromString(u"300.5"));
        const QString page = printedPage([&] { w->toolButton(QStringLiteral("tbPrint"))->click(); });
        // The heading joins the asset name with its number. As in the clearance window, there is
        // no 制表日期 line.
        QVERIFY2(page.contains(QStringLiteral("数控车床维修记录(固定资产编号:01010001)")), qPrintable(page));
        QVERIFY(!page.contains(QStringLiteral("制表日期")));

        // Typing clears the name; orders that cost nothing have no totals row.
        box->setText(QStringLiteral("0200000"));
        // textEdited alone, without editingFinished, already clears the shown name.
        emit box->textEdited(box->text());
        QCOMPARE(w->assetName(), QString());
        box->setText(QStringLiteral("02000001"));
        emit box->textEdited(box->text());
        emit box->editingFinished();
        QVERIFY(w->waitForRun());
        // 02000001 has only W3, which costs 0, so the grid shows that single row and no totals
        // row.
        QCOMPARE(ShownRows(g), 1);
    }

    void assetsInRepair_data() { AddEngineColumn(); }
    void assetsInRepair()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        // Of the three orders, only W1 and W2 (created with F) appear below; W3, created with T,
        // is left out.
        f.addOrder(QStringLiteral("W1"), QStringLiteral("03000001"), QStringLiteral("F"));
        f.addOrder(QStringLiteral("W2"), QStringLiteral("01010001"), QStringLiteral("F"));
        f.addOrder(QStringLiteral("W3"), QStringLiteral("01010002"), QStringLiteral("T"));
        TFormMain main;
        main.show();
        main.MenuItemClick(QStringLiteral("ZC_ZXZCTJ"));
        TFormGDZC_104 *w = FormGDZC_104;
        QVERIFY(w);
        QVERIFY(w->waitForRun());
        GridView *g = w->grid();
        QCOMPARE(ShownRows(g), 2);
        // W2's asset 01010001 comes before W1's 03000001, so rows are ordered by asset number, not
        // by order ID.
        QCOMPARE(ShownText(g, 0, QStringLiteral("ZCBM")), QStringLiteral("01010001"));
        QCOMPARE(ShownText(g, 1, QStringLiteral("ID")), QStringLiteral("W1"));
        QSizeF paper;
        const QString page = printedPage([&] { w->toolButton(QStringLiteral("tbPrint"))->click(); }, &paper);
        QVERIFY2(page.contains(QStringLiteral("在修固定资产统计表")), qPrintable(page));
        // This report, unlike the two windows above, prints a 制表日期 line with today's date in
        // yyyy-MM-dd form.
        QVERIFY(page.contains(QStringLiteral("制表日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        QCOMPARE(qRound(std::max(paper.width(), paper.height())), 420);
    }
};

QTEST_MAIN(TestAssetQueryWindows)
#include "test_asset_query_windows.moc"
