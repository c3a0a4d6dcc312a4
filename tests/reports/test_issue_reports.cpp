// The issue reports: issues less issue returns by group and per goods item
// with the present stock and a ranking, the issue flow of one goods item
// with its goods filtered in memory; warehouse rights that neither a
// condition nor 全部 opens, goods without a category counted under "??",
// conditions on columns the returns lack or no table has.
#include "core/grid/GridSortProxy.h"
#include "core/grid/GridView.h"
#include "core/reportui/ReportPreview.h"
#include "core/session/SessionState.h"
#include "reports/conditions/TFormCX_TJ.h"
#include "reports/frame/ReportFilters.h"
#include "reports/issue/TFormLY101.h"
#include "reports/issue/TFormLY102.h"
#include "reports/issue/TFormLY103.h"
#include "support/PickerFixture.h"
#include "support/ReportWindowRuns.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>

namespace {
// Builds a timestamp in the fixed test year 2026, at 09:00 unless a time is given; the range edges
// below use 00:00:00 and 23:59:59.
QDateTime at(int month, int day, int h = 9, int m = 0, int s = 0) { return QDateTime(QDate(2026, month, day), QTime(h, m, s)); }

// Builds a document header with the department fixed to 04 生产部 and the handler fixed, so grouping
// by department always yields a single 04 row.
QVariantMap head(const char *warehouse, const char *warehouseName, const char *recipient, const char *recipientName)
{
    return {{"CKBM", warehouse}, {"CKMC", warehouseName}, {"BMBM", "04"},       {"BMMC", "生产部"},
            {"JSRBM", recipient}, {"JSRMC", recipientName}, {"JBRBM", "0301"}, {"JBRMC", "王芳"}};
}

// Seeds the issues and returns. In the March range, C3 (April) drops out, and so does C4, whose
// last argument false keeps it unaudited. Issues total 140+85+50=275, returns K1 40 + K2 50 = 90,
// net 185.
void addIssues(ReportFixture &f)
{
    f.document("CKD", "C1", at(3, 1, 0, 0), head("0101", "钢材库", "0401", "赵强"),
               {{"01010001", "5", "50"}, {"01010002", "9", "90"}});
    f.document("CKD", "C2", at(3, 31, 23, 59, 59), head("02", "五金工具仓库", "0402", "孙丽"),
               {{"02010001", "9", "45"}, {"01010001", "4", "40"}});
    f.document("CKD", "C3", at(4, 1, 0, 0), head("0101", "钢材库", "0401", "赵强"), {{"01010001", "100", "1000"}});
    f.document("CKD", "C4", at(3, 9), head("0101", "钢材库", "0401", "赵强"), {{"01010001", "7", "70"}}, false);
    f.document("CKD", "C5", at(3, 15), head("0101", "钢材库", "0403", "周敏"), {{"01010003", "5", "50"}});
    f.document("TKD", "K1", at(3, 10), head("0101", "钢材库", "0401", "赵强"), {{"01010002", "4", "40"}});
    f.document("TKD", "K2", at(3, 16), head("0101", "钢材库", "0403", "周敏"), {{"01010003", "5", "50"}});
}

// Reads rows in table order and joins the chosen fields with "|". Row 0 is the 合计 total row, whose
// code is empty.
QStringList rowsOf(TReportWindow &w, const QList<const char *> &fields)
{
    QStringList out;
    for (int r = 0; r < w.table().rowCount(); ++r) {
        QStringList cells;
        for (const char *f : fields) cells << w.table().displayText(r, w.table().columnIndex(QString::fromLatin1(f)));
        out << cells.join(u'|');
    }
    return out;
}

// Sets the range to 2026-03-01..2026-03-31, so C1 at 00:00 and C2 at 23:59:59 on the boundary days
// both fall inside.
void setMarch(TReportWindow &w)
{
    w.dateFrom()->setDate(QDate(2026, 3, 1));
    w.dateTo()->setDate(QDate(2026, 3, 31));
}

void group(QComboBox *box, const QString &text) { box->setCurrentIndex(box->findText(text)); }

// Replaces every kept condition with one row for this report key. The dialog is confirmed
// automatically when tbTJClick shows it, so the window takes up the condition text held in Z2.
void keepCondition(ReportFixture &f, TReportWindow &w, const QString &key, const QString &caption, const QString &text)
{
    f.db().exec(QStringLiteral("delete from GG_CXTJ"));
    f.db().exec(QStringLiteral("insert into GG_CXTJ(CZYBM,BB,XH,XM,FH,Z1,Z2) values(?,?,?,?,?,?,?)"),
                {Session().OperatorCode, key, 1, caption, "=", "x", text});
    // The handler must be registered before tbTJClick, because the dialog is shown inside that
    // call.
    WhenShown<TFormCX_TJ>([](TFormCX_TJ *dialog) { dialog->BitBtn3Click(); });
    w.tbTJClick();
}

// Walks the sort proxy's rows and maps each back to its source row, so the list follows the
// in-memory filter and the shown order, not the full goods table.
QStringList shownGoods(TFormLY103 &w)
{
    QStringList codes;
    GridSortProxy *proxy = w.goodsGrid()->sortProxy();
    for (int r = 0; r < proxy->rowCount(); ++r) codes << w.goods().value(w.goodsGrid()->sourceRow(r), "BM").toString();
    return codes;
}
} // namespace

class TestIssueReports : public QObject {
    Q_OBJECT
private slots:
    // By recipient: returns against issues; one whose returns equal his
    // issues shows both and an empty net.
    void byGroup_data() { AddEngineColumn(); }
    // Recipient totals: 赵强 140−40=100; 孙丽 85 with no returns, so TKJE is empty; 周敏 50−50=0, shown
    // as an empty net rather than 0.00.
    void byGroup()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addIssues(f);
        TFormLY101 w(nullptr, f.db());
        // With no choice made, the report groups by department.
        QCOMPARE(w.groupBox()->currentText(), QStringLiteral("部门"));
        setMarch(w);
        RunReport(w);
        QCOMPARE(rowsOf(w, {"BM", "MC", "LYJE", "TKJE", "SLJE"}), (QStringList{"|合计|275.00|90.00|185.00", "04|生产部|275.00|90.00|185.00"}));
        group(w.groupBox(), "领用人");
        RunReport(w);
        QCOMPARE(rowsOf(w, {"BM", "MC", "LYJE", "TKJE", "SLJE"}),
                 (QStringList{"|合计|275.00|90.00|185.00", "0401|赵强|140.00|40.00|100.00", "0402|孙丽|85.00||85.00", "0403|周敏|50.00|50.00|"}));
        // Both the print title and the 名称 value given to the report engine follow the chosen
        // grouping.
        QCOMPARE(w.listPrintSpec().title, QStringLiteral("领用开单汇总表-领用人"));
        QCOMPARE(w.frReport1GetValue("名称").toString(), QStringLiteral("领用人"));

        // Goods without a category count under "??".
        f.goods(QStringLiteral("99990001"), QStringLiteral("无类别件"), QString());
        // C6 adds 7.00 to the issues only, giving 275+7=282 and 185+7=192. Category 0101 holds
        // 50+40+90+50=230 of issues, less 90 of returns, leaving 140.
        f.document("CKD", "C6", at(3, 20), head("0101", "钢材库", "0401", "赵强"), {{"99990001", "1", "7"}});
        group(w.groupBox(), "类别");
        RunReport(w);
        QCOMPARE(rowsOf(w, {"BM", "MC", "LYJE", "TKJE", "SLJE"}),
                 (QStringList{"|合计|282.00|90.00|192.00", "0101|钢材|230.00|90.00|140.00", "0201|刀具|45.00||45.00", "??|请归类|7.00||7.00"}));
    }

    // A condition naming a warehouse does not open others than the user's.
    void conditionKeepsWarehouseRights_data() { AddEngineColumn(); }
    void conditionKeepsWarehouseRights()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addIssues(f);
        // Logs in as a user whose warehouse rights are the quoted list '0101', written in SQL list
        // form.
        f.loginAs(QStringLiteral("040101"), QStringLiteral("'0101'"));
        TFormLY101 w(nullptr, f.db());
        setMarch(w);
        group(w.groupBox(), "仓库");
        keepCondition(f, w, QStringLiteral("LY_101"), QStringLiteral("仓库"), QStringLiteral("Z.CKBM = '02'"));
        RunReport(w);
        // The condition asks for warehouse 02, which the user has no right to, so only the empty
        // total row remains.
        QCOMPARE(w.table().rowCount(), 1);
        keepCondition(f, w, QStringLiteral("LY_101"), QStringLiteral("仓库"), QStringLiteral("Z.CKBM = '0101'"));
        RunReport(w);
        // Warehouse 0101 holds C1 140 + C5 50 = 190 of issues and all 90 of returns; C2 sits in
        // warehouse 02 and stays out.
        QCOMPARE(rowsOf(w, {"BM", "LYJE", "TKJE"}), (QStringList{"|190.00|90.00", "0101|190.00|90.00"}));
    }

    // The loan period only issues have: returns are left out, no error; a
    // result name refuses the run.
    void conditionsOnMissingColumns_data() { AddEngineColumn(); }
    void conditionsOnMissingColumns()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addIssues(f);
        // Only issues carry GHQX. Setting it on C5 leaves the condition able to match a single
        // issue.
        f.db().exec(QStringLiteral("update CKD_ZB set GHQX=5 where ID='C5'"));
        TFormLY102 w(nullptr, f.db());
        setMarch(w);
        keepCondition(f, w, QStringLiteral("LY_102"), QStringLiteral("归还期限(天)"), QStringLiteral("Z.GHQX = 5"));
        RunReport(w);
        // The condition must run without any message even though the returns lack the column.
        QVERIFY2(f.msgs.count() == 0, qPrintable(f.msgs.lastText()));
        QCOMPARE(rowsOf(w, {"SPBM", "LYSL", "TKSL", "SLSL"}), (QStringList{"|5.00||5.00", "01010003|5.00||5.00"}));
        // 名次 is the ranking, a result field, so it cannot serve as a query condition.
        keepCondition(f, w, QStringLiteral("LY_102"), QStringLiteral("名次"), QStringLiteral("IsMC = 1"));
        RunReport(w);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("查询条件[名次]不能用于本报表！"));
        QCOMPARE(w.table().rowCount(), 0);
    }

    // Per goods item with the stock of the warehouses chosen (全部: the
    // user's, not every warehouse), and the rankings.
    void perGoodsStockAndRanking_data() { AddEngineColumn(); }
    void perGoodsStockAndRanking()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addIssues(f);
        // Empties the stock table, so KCSL comes only from the three stock rows seeded here.
        f.db().exec(QStringLiteral("delete from KC_KCDTB"));
        f.stock("0101", "01010001", "10", "100");
        f.stock("02", "01010001", "5", "50");
        // Stock alone does not list a goods item; rows come only from issues or returns.
        f.stock("02", "02010002", "8", "80"); // stock but no issues: not listed
        TFormLY102 w(nullptr, f.db());
        QVERIFY(w.rankingButton(Ranking::None)->isChecked());
        setMarch(w);
        RunReport(w);
        const QList<const char *> fields{"SPBM", "LYSL", "LYJE", "TKSL", "SLSL", "SLJE", "KCSL", "IsMC"};
        // 01010001 issued 5+4=9 with stock 10+5=15 summed over both warehouses. 01010002 issued 9
        // less 4 returned, leaving 5. 01010003 issued 5 less 5, leaving an empty net.
        QCOMPARE(rowsOf(w, fields),
                 (QStringList{"|32.00|275.00|9.00|23.00|185.00||", "01010001|9.00|90.00||9.00|90.00|15.00|", "01010002|9.00|90.00|4.00|5.00|50.00||",
                              "01010003|5.00|50.00|5.00||||", "02010001|9.00|45.00||9.00|45.00||"}));
        QCOMPARE(w.listPrintSpec().header, QStringLiteral("开单日期:2026-03-01至2026-03-31"));

        // By quantity: equal nets in code order, the empty net last.
        w.rankingButton(Ranking::Quantity)->setChecked(true);
        QCOMPARE(rowsOf(w, {"SPBM", "SLSL", "IsMC"}),
                 (QStringList{"|23.00|", "01010001|9.00|1", "02010001|9.00|2", "01010002|5.00|3", "01010003||4"}));
        w.rankingButton(Ranking::Amount)->setChecked(true);
        // Ranked by amount: 90, then 50, then 45; the empty net ranks last.
        QCOMPARE(rowsOf(w, {"SPBM", "IsMC"}), (QStringList{"|", "01010001|1", "01010002|2", "02010001|3", "01010003|4"}));
        // No ranking: code order, the last ranks kept.
        w.rankingButton(Ranking::None)->setChecked(true);
        // Returning to no ranking restores code order but keeps the amount ranks from the last
        // ranking.
        QCOMPARE(rowsOf(w, {"SPBM", "IsMC"}), (QStringList{"|", "01010001|1", "01010002|2", "01010003|4", "02010001|3"}));

        // A user of one warehouse: 全部 sums only his warehouses' stock.
        f.loginAs(QStringLiteral("040101"), QStringLiteral("'0101'"));
        TFormLY102 limited(nullptr, f.db());
        setMarch(limited);
        RunReport(limited);
        // Row 0 is the total, so at(1) is the first goods row. Only C1's 5 is in warehouse 0101,
        // and only that warehouse's stock of 10 counts.
        QCOMPARE(rowsOf(limited, {"SPBM", "LYSL", "KCSL"}).at(1), QStringLiteral("01010001|5.00|10.00"));
        // A chosen department.
        limited.deptBox()->setCurrentIndex(limited.deptBox()->findData(QStringLiteral("01")));
        // Department 01 has no issues here (all use 04), so only the total row is left.
        RunReport(limited);
        QCOMPARE(limited.table().rowCount(), 1);
    }

    // The issue flow: all goods filtered in memory by the field chosen; the
    // lines of the current one, newest first, in the user's warehouses.
    void issueFlow_data() { AddEngineColumn(); }
    void issueFlow()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addIssues(f);
        f.db().exec(QStringLiteral("update BM_SP set HWBH='X-77' where BM='01010002'"));
        f.db().exec(QStringLiteral("update BM_SP set SX04='Z77' where BM='02010001'"));
        TFormLY103 w(nullptr, f.db());
        QCOMPARE(w.windowTitle(), QStringLiteral("物品领用流向表"));
        QCOMPARE(w.filterFieldBox()->currentText(), QStringLiteral("全部"));
        // Ten fields can be chosen, 全部 among them.
        QCOMPARE(w.filterFieldBox()->count(), 10);
        const int all = f.count(QStringLiteral("select count(*) from BM_SP"));
        // With no filter text, every goods item is shown.
        QCOMPARE(shownGoods(w).size(), all);

        w.filterTextEdit()->setText(QStringLiteral("77"));
        // "77" under 全部 matches HWBH X-77 of 01010002 and SX04 Z77 of 02010001.
        QCOMPARE(shownGoods(w), (QStringList{"01010002", "02010001"}));
        w.filterFieldBox()->setCurrentIndex(w.filterFieldBox()->findText(QStringLiteral("编码")));
        // Choosing another field clears the filter text, so all goods show again.
        QVERIFY(w.filterTextEdit()->text().isEmpty());
        QCOMPARE(shownGoods(w).size(), all);
        w.filterTextEdit()->setText(QStringLiteral("77"));
        QVERIFY(shownGoods(w).isEmpty());
        w.filterFieldBox()->setCurrentIndex(w.filterFieldBox()->findText(QStringLiteral("产地")));
        // The match ignores case: "z7" finds Z77.
        w.filterTextEdit()->setText(QStringLiteral("z7"));
        QCOMPARE(shownGoods(w), QStringList{"02010001"});
        w.filterFieldBox()->setCurrentIndex(0);
        // Index 0 is 全部. "x_7" matches X-77, so here the underscore stands for any one character.
        w.filterTextEdit()->setText(QStringLiteral("x_7"));
        QCOMPARE(shownGoods(w), QStringList{"01010002"});

        w.filterTextEdit()->setText(QStringLiteral("01010001"));
        // Filtering down to one code makes it the current goods item whose flow is reported.
        QCOMPARE(w.currentGoodsCode(), QStringLiteral("01010001"));
        setMarch(w);
        RunReport(w);
        // C2 (3/31) comes before C1 (3/1), newest first. C4 is unaudited and C3 falls in April, so
        // neither appears.
        QCOMPARE(rowsOf(w, {"ID", "CKMC", "BMMC", "JSRMC", "SL"}),
                 (QStringList{"C2|五金工具仓库|生产部|孙丽|4.00", "C1|钢材库|生产部|赵强|5.00"}));
        // Dates are shown with slashes.
        QCOMPARE(rowsOf(w, {"RQ"}).first(), QStringLiteral("2026/03/31"));
        f.loginAs(QStringLiteral("040101"), QStringLiteral("'0101'"));
        // The new login takes effect on this run of the same window, leaving only C1 in warehouse
        // 0101.
        RunReport(w);
        QCOMPARE(w.table().rowCount(), 1);
        // All goods filtered away: no lines.
        w.filterTextEdit()->setText(QStringLiteral("没有这种"));
        // Once the filter hides every goods item, the run yields no lines.
        RunReport(w);
        QCOMPARE(w.table().rowCount(), 0);
    }

    void printing_data() { AddEngineColumn(); }
    void printing()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addIssues(f);
        QString page;
        // Captures the text of the first preview page each time a report is printed.
        SetReportPreviewHook([&](TReportPreview &p) { page = p.document().pageText(0); });
        TFormLY102 w(nullptr, f.db());
        QVERIFY(w.printFormat().fileName.endsWith(QStringLiteral(".kgr")));
        setMarch(w);
        RunReport(w);
        w.tbPrintClick();
        QVERIFY2(page.contains(QStringLiteral("领用开单明细表")), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("高速钢麻花钻")));
        // 185 is the March net amount of all issues less returns.
        QVERIFY(page.contains(QStringLiteral("185")));
        TFormLY101 g(nullptr, f.db());
        QVERIFY(g.printFormat().fileName.endsWith(QStringLiteral(".kgr")));
        setMarch(g);
        RunReport(g);
        page.clear();
        g.tbPrintClick();
        QVERIFY2(page.contains(QStringLiteral("汇总方式：部门")), qPrintable(page));
        // Clears the hook so later tests do not write to the captured local.
        SetReportPreviewHook({});
    }
};

QTEST_MAIN(TestIssueReports)
#include "test_issue_reports.moc"
