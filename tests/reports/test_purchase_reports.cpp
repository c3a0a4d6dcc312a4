// The purchase reports: orders by group and per goods item, receipts less
// purchase returns by group and per goods item, the price analysis of one
// goods item; warehouse rights that a condition cannot open, goods without
// a category counted under "??", conditions on columns a document kind
// lacks or no table has, printing through the shipped templates.
#include "core/grid/GridView.h"
#include "core/reportui/ReportPreview.h"
#include "core/ui/FileDialogs.h"
#include "core/session/SessionState.h"
#include "reports/conditions/TFormCX_TJ.h"
#include "reports/frame/ReportFilters.h"
#include "reports/purchase/TFormCG001.h"
#include "reports/purchase/TFormCG002.h"
#include "reports/purchase/TFormCG101.h"
#include "reports/purchase/TFormCG102.h"
#include "reports/purchase/TFormCG103.h"
#include "reports/stock/TFormKc007.h"
#include "support/PickerFixture.h"
#include "support/ReportWindowRuns.h"
#include "support/XlsxReadBack.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {
QDateTime at(int month, int day, int h = 9, int m = 0, int s = 0) { return QDateTime(QDate(2026, month, day), QTime(h, m, s)); }

QVariantMap head(const char *warehouse, const char *warehouseName, const char *supplier, const char *supplierName)
{
    return {{"CKBM", warehouse}, {"CKMC", warehouseName}, {"GHSBM", supplier}, {"GHSMC", supplierName},
            {"JBRBM", "0101"}, {"JBRMC", "张伟"}};
}

void addPurchases(ReportFixture &f)
{
    // Receipts: both boundary days count, the day after and unaudited ones do not.
    f.document("RKD", "R1", at(3, 1, 0, 0), head("0101", "钢材库", "001", "甲公司"), {{"01010001", "10", "100"}});
    f.document("RKD", "R2", at(3, 31, 23, 59, 59), head("02", "五金工具仓库", "001", "甲公司"),
               {{"02010001", "5", "50"}, {"01010001", "2", "24"}});
    f.document("RKD", "R3", at(4, 1, 0, 0), head("0101", "钢材库", "001", "甲公司"), {{"01010001", "100", "1000"}});
    f.document("RKD", "R4", at(3, 10), head("0101", "钢材库", "001", "甲公司"), {{"01010001", "7", "70"}}, false);
    // Returns: of the first supplier, and of a second with returns only.
    f.document("THD", "T1", at(3, 12), head("0101", "钢材库", "001", "甲公司"), {{"01010001", "3", "30"}});
    f.document("THD", "T2", at(3, 13), head("0101", "钢材库", "002", "乙公司"), {{"01010002", "1", "30"}});
}

QString number(TReportWindow &w, int row, const char *field)
{
    return w.table().displayText(row, w.table().columnIndex(QString::fromLatin1(field)));
}

QStringList rowsOf(TReportWindow &w, const QList<const char *> &fields)
{
    QStringList out;
    for (int r = 0; r < w.table().rowCount(); ++r) {
        QStringList cells;
        for (const char *f : fields) cells << number(w, r, f);
        out << cells.join(u'|');
    }
    return out;
}

void setMarch(TReportWindow &w)
{
    w.dateFrom()->setDate(QDate(2026, 3, 1));
    w.dateTo()->setDate(QDate(2026, 3, 31));
}

void choose(QComboBox *box, const QString &code) { box->setCurrentIndex(box->findData(code)); }
void group(QComboBox *box, const QString &text) { box->setCurrentIndex(box->findText(text)); }

// The operator's kept condition of a report key, taken by its dialog.
void keepCondition(ReportFixture &f, TReportWindow &w, const QString &key, const QString &caption, const QString &text)
{
    f.db().exec(QStringLiteral("insert into GG_CXTJ(CZYBM,BB,XH,XM,FH,Z1,Z2) values(?,?,?,?,?,?,?)"),
                {Session().OperatorCode, key, 1, caption, "=", "x", text});
    WhenShown<TFormCX_TJ>([](TFormCX_TJ *dialog) { dialog->BitBtn3Click(); });
    w.tbTJClick();
}
} // namespace

class TestPurchaseReports : public QObject {
    Q_OBJECT
private slots:
    // Orders by supplier: ordered, received and outstanding quantities; a
    // fully received order leaves the outstanding quantity empty.
    void ordersByGroup_data() { AddEngineColumn(); }
    void ordersByGroup()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        f.document("DHD", "D1", at(3, 2), {{"GHSBM", "001"}, {"GHSMC", "甲公司"}}, {{"01010001", "10", "100", "10", "0"}});
        f.document("DHD", "D2", at(3, 3), {{"GHSBM", "002"}, {"GHSMC", "乙公司"}},
                   {{"01010002", "4", "48", "1", "3"}, {"02010001", "2", "20", "0", "2"}});
        f.document("DHD", "D3", at(3, 4), {{"GHSBM", "002"}, {"GHSMC", "乙公司"}}, {{"01010002", "9", "9", "0", "9"}}, false);
        TFormCG001 w(nullptr, f.db());
        QCOMPARE(w.windowTitle(), QStringLiteral("采购订单汇总表"));
        QCOMPARE(w.groupBox()->currentText(), QStringLiteral("供货商"));
        setMarch(w);
        RunReport(w);
        const QList<const char *> fields{"BM", "MC", "DHSL", "DHJE", "YDSL", "WDSL"};
        QCOMPARE(rowsOf(w, fields), (QStringList{"|合计|16.00|168.00|11.00|5.00", "001|甲公司|10.00|100.00|10.00|", "002|乙公司|6.00|68.00|1.00|5.00"}));
        QCOMPARE(w.frReport1GetValue("名称").toString(), QStringLiteral("供货商"));
        QCOMPARE(w.listPrintSpec().header, QStringLiteral("日期范围:2026-03-01至2026-03-31"));

        // By day: the code column carries the day and the totals label.
        group(w.groupBox(), "日期");
        RunReport(w);
        QCOMPARE(rowsOf(w, {"BM", "DHSL"}), (QStringList{"2026-03-02|10.00", "2026-03-03|6.00", "合计|16.00"}));
        group(w.groupBox(), "年月");
        w.dateFrom()->setDate(QDate(2026, 1, 1));
        RunReport(w);
        QCOMPARE(rowsOf(w, {"BM", "DHSL"}), (QStringList{"2026-03|16.00", "合计|16.00"}));

        // No group chosen: refused.
        w.groupBox()->setCurrentIndex(-1);
        RunReport(w);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("请选择汇总方式！"));
        QCOMPARE(w.table().rowCount(), 0);
        QVERIFY(!QApplication::overrideCursor());

        // Per goods item, of a category.
        TFormCG002 d(nullptr, f.db());
        setMarch(d);
        RunReport(d);
        QCOMPARE(rowsOf(d, {"SPBM", "SPMC", "DHSL", "WDSL"}),
                 (QStringList{"|合  计|16.00|5.00", "01010001|45#圆钢|10.00|", "01010002|45#圆钢|4.00|3.00", "02010001|高速钢麻花钻|2.00|2.00"}));
        choose(d.categoryBox(), "02");
        RunReport(d);
        QCOMPARE(rowsOf(d, {"SPBM", "DHSL"}), (QStringList{"|2.00", "02010001|2.00"}));
    }

    // Receipts less returns by supplier and per goods item; a supplier with
    // returns only has its own row.
    void receiptsLessReturns_data() { AddEngineColumn(); }
    void receiptsLessReturns()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addPurchases(f);
        TFormCG101 w(nullptr, f.db());
        QCOMPARE(w.groupBox()->currentText(), QStringLiteral("仓库"));
        setMarch(w);
        RunReport(w);
        const QList<const char *> fields{"BM", "MC", "RKJE", "THJE", "SRJE"};
        QCOMPARE(rowsOf(w, fields), (QStringList{"|合计|174.00|60.00|114.00", "0101|钢材库|100.00|60.00|40.00", "02|五金工具仓库|74.00||74.00"}));
        group(w.groupBox(), "供货商");
        RunReport(w);
        QCOMPARE(rowsOf(w, fields), (QStringList{"|合计|174.00|60.00|114.00", "001|甲公司|174.00|30.00|144.00", "002|乙公司||30.00|-30.00"}));
        QCOMPARE(w.listPrintSpec().title, QStringLiteral("采购开单汇总表-供货商"));
        QCOMPARE(w.listPrintSpec().header, QStringLiteral("开单日期:2026-03-01至2026-03-31"));

        TFormCG102 d(nullptr, f.db());
        setMarch(d);
        RunReport(d);
        QCOMPARE(rowsOf(d, {"SPBM", "RKSL", "RKJE", "THSL", "THJE", "SRSL", "SRJE"}),
                 (QStringList{"|17.00|174.00|4.00|60.00|13.00|114.00", "01010001|12.00|124.00|3.00|30.00|9.00|94.00", "01010002|||1.00|30.00|-1.00|-30.00",
                              "02010001|5.00|50.00|||5.00|50.00"}));
        choose(d.warehouseBox(), "02");
        RunReport(d);
        QCOMPARE(rowsOf(d, {"SPBM", "RKSL"}), (QStringList{"|7.00", "01010001|2.00", "02010001|5.00"}));
    }

    // A condition naming a warehouse does not open warehouses outside the
    // user's rights; the administrator sees them.
    void conditionKeepsWarehouseRights_data()
    {
        AddEngineColumn();
    }
    void conditionKeepsWarehouseRights()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addPurchases(f);
        for (const bool limited : {false, true}) {
            if (limited) f.loginAs(QStringLiteral("040101"), QStringLiteral("'0101'"));
            TFormCG101 w(nullptr, f.db());
            setMarch(w);
            keepCondition(f, w, QStringLiteral("CG_101"), QStringLiteral("仓库"), QStringLiteral("Z.CKBM = '02'"));
            RunReport(w);
            QCOMPARE(rowsOf(w, {"BM", "RKJE"}),
                     limited ? QStringList{"|"} : (QStringList{"|74.00", "02|74.00"}));
            TFormCG102 d(nullptr, f.db());
            setMarch(d);
            keepCondition(f, d, QStringLiteral("CG_102"), QStringLiteral("仓库"), QStringLiteral("Z.CKBM = '02'"));
            RunReport(d);
            QCOMPARE(d.table().rowCount(), limited ? 1 : 3);
        }
    }

    // Grouped by category, goods without one (or with one the category
    // list lacks) are counted under their code or "??", as the tree shows them.
    void categoryKeepsGoodsWithoutCategory_data() { AddEngineColumn(); }
    void categoryKeepsGoodsWithoutCategory()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addPurchases(f);
        f.goods(QStringLiteral("99990001"), QStringLiteral("无类别件"), QString());
        f.goods(QStringLiteral("98990001"), QStringLiteral("缺类别件"), QStringLiteral("98"));
        f.document("RKD", "R5", at(3, 20), head("0101", "钢材库", "001", "甲公司"),
                   {{"99990001", "1", "7"}, {"98990001", "1", "3"}});
        TFormCG101 w(nullptr, f.db());
        setMarch(w);
        group(w.groupBox(), "类别");
        RunReport(w);
        QCOMPARE(w.table().column(w.table().columnIndex("BM")).title, QStringLiteral("类别编码"));
        QCOMPARE(rowsOf(w, {"BM", "MC", "RKJE", "THJE", "SRJE"}),
                 (QStringList{"|合计|184.00|60.00|124.00", "0101|钢材|124.00|60.00|64.00", "0201|刀具|50.00||50.00", "98|请归类|3.00||3.00",
                              "??|请归类|7.00||7.00"}));
    }

    // A condition on a column one kind lacks holds for none of its rows; one
    // on a name no table has refuses the run instead of failing.
    void conditionsOnMissingColumns_data() { AddEngineColumn(); }
    void conditionsOnMissingColumns()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addPurchases(f);
        f.db().exec(QStringLiteral("update RKD_ZB set ID_DHD='D1' where ID='R1'"));
        TFormCG101 w(nullptr, f.db());
        setMarch(w);
        keepCondition(f, w, QStringLiteral("CG_101"), QStringLiteral("订货单号"), QStringLiteral("Z.ID_DHD = 'D1'"));
        RunReport(w);
        QVERIFY2(f.msgs.count() == 0, qPrintable(f.msgs.lastText()));
        QCOMPARE(rowsOf(w, {"BM", "RKJE", "THJE", "SRJE"}), (QStringList{"|100.00||100.00", "0101|100.00||100.00"}));

        f.db().exec(QStringLiteral("delete from GG_CXTJ"));
        keepCondition(f, w, QStringLiteral("CG_101"), QStringLiteral("入库金额"), QStringLiteral("RKJE > 100"));
        RunReport(w);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("查询条件[入库金额]不能用于本报表！"));
        QCOMPARE(w.table().rowCount(), 0);
        QVERIFY(!QApplication::overrideCursor());
    }

    // The price analysis: receipt lines of one goods item, cheapest first,
    // equal prices by date and number; the goods list searched as typed.
    void priceAnalysis_data() { AddEngineColumn(); }
    void priceAnalysis()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        f.document("RKD", "R9", at(3, 5), head("0101", "钢材库", "001", "甲公司"), {{"01010001", "1", "12"}});
        f.document("RKD", "R8", at(3, 5), head("0101", "钢材库", "001", "甲公司"), {{"01010001", "2", "20"}});
        f.document("RKD", "R7", at(3, 6), head("02", "五金工具仓库", "002", "乙公司"), {{"01010001", "1", "10"}});
        f.document("RKD", "R6", at(3, 7), head("0102", "辅料库", "002", "乙公司"), {{"01010001", "1", "9"}});
        f.loginAs(QStringLiteral("040101"), QStringLiteral("'0101','02'"));
        TFormCG103 w(nullptr, f.db());
        QCOMPARE(w.windowTitle(), QStringLiteral("物品进价分析表"));
        QCOMPARE(w.dateFrom()->date(), QDate(2026, 1, 1));
        QCOMPARE(w.goods().rowCount(), std::min(50, f.count(QStringLiteral("select count(*) from BM_SP"))));
        w.filterTextEdit()->setText(QStringLiteral("01010001"));
        w.searchGoods();
        QCOMPARE(w.goods().rowCount(), 1);
        RunReport(w);
        QCOMPARE(rowsOf(w, {"ID", "CKMC", "DJ"}), (QStringList{"R8|钢材库|10.00", "R7|五金工具仓库|10.00", "R9|钢材库|12.00"}));
        QCOMPARE(w.listPrintSpec().title, QStringLiteral("物品进价分析表-45#圆钢"));
        // Nothing found: no goods, no lines.
        w.filterTextEdit()->setText(QStringLiteral("没有这种"));
        w.searchGoods();
        RunReport(w);
        QCOMPARE(w.table().rowCount(), 0);
    }

    // The shipped templates print the group and the rows.
    void printing_data() { AddEngineColumn(); }
    void printing()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addPurchases(f);
        QString page;
        SetReportPreviewHook([&](TReportPreview &p) { page = p.document().pageText(0); });
        TFormCG101 w(nullptr, f.db());
        QVERIFY(w.printFormat().fileName.endsWith(QStringLiteral(".kgr")));
        setMarch(w);
        group(w.groupBox(), "供货商");
        RunReport(w);
        w.tbPrintClick();
        QVERIFY2(page.contains(QStringLiteral("汇总方式：供货商")), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("日期范围：2026-03-01 至 2026-03-31")));
        QVERIFY(page.contains(QStringLiteral("乙公司")));
        QVERIFY(page.contains(QStringLiteral("-30")));
        TFormCG102 d(nullptr, f.db());
        QVERIFY(d.printFormat().fileName.endsWith(QStringLiteral(".kgr")));
        setMarch(d);
        RunReport(d);
        page.clear();
        d.tbPrintClick();
        QVERIFY2(page.contains(QStringLiteral("高速钢麻花钻")), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("合  计")));
        SetReportPreviewHook({});
    }

    // The summaries ordered by their code show the totals row first, its
    // code being empty, on screen sorted either way, in print and in
    // export; grouped by date it carries its label in the code column and
    // follows the dates. The period statements alike.
    void totalsRowFirst_data() { AddEngineColumn(); }
    void totalsRowFirst()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addPurchases(f);
        TFormCG101 w(nullptr, f.db());
        setMarch(w);
        group(w.groupBox(), "供货商");
        RunReport(w);
        GridView *g = w.grid();
        const auto shownCode = [&](int viewRow) { return w.table().value(g->sourceRow(viewRow), "MC").toString(); };
        QCOMPARE(shownCode(0), QStringLiteral("合计"));
        for (int i = 0; i < 2; ++i) {
            g->sortByTitle(w.table().columnIndex("SRJE"));
            QCOMPARE(shownCode(0), QStringLiteral("合计"));
        }
        QCOMPARE(shownCode(1), QStringLiteral("甲公司")); // descending: 144 before -30

        QString page;
        SetReportPreviewHook([&](TReportPreview &p) { page = p.document().pageText(0); });
        const auto unhookPreview = qScopeGuard([] { SetReportPreviewHook({}); });
        w.tbPrintClick();
        QVERIFY2(page.indexOf(QStringLiteral("合计")) >= 0 && page.indexOf(QStringLiteral("合计")) < page.indexOf(QStringLiteral("甲公司")),
                 qPrintable(page));

        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/汇总.xlsx");
        SetFileDialogHook([&](const FileDialogRequest &) { return file; });
        const auto unhookDialog = qScopeGuard([] { SetFileDialogHook({}); });
        w.tbDCClick();
        const XlsxSheet sheet = ReadXlsxSheet(file);
        QVERIFY(sheet.ok);
        QCOMPARE(sheet.cell(QStringLiteral("B3")).text, QStringLiteral("合计"));
        QCOMPARE(sheet.cell(QStringLiteral("B4")).text, QStringLiteral("甲公司"));

        group(w.groupBox(), "日期");
        RunReport(w);
        QCOMPARE(w.table().value(w.table().rowCount() - 1, "BM").toString(), QStringLiteral("合计"));

        TFormKc007 statement(nullptr, f.db());
        setMarch(statement);
        RunReport(statement);
        QVERIFY(statement.table().rowCount() > 1);
        QCOMPARE(statement.table().value(0, "SPMC").toString(), QStringLiteral("合  计"));
        QCOMPARE(statement.table().value(0, "SPBM").toString(), QString());
    }
};

QTEST_MAIN(TestPurchaseReports)
#include "test_purchase_reports.moc"
