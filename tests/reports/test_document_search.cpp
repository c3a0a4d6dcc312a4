// The document search: its kinds and their columns, the date range (both
// days whole), audit state, goods among the lines (each document once),
// warehouse prefix and the user's warehouse rights for every kind (a
// transfer by its issuing warehouse, a purchase order by none), the
// conditions forgotten with the kind, the document rights, the goods box
// and the double click that opens the document in its window.
#include "core/accountset/AccountSetCatalog.h"
#include "core/grid/GridView.h"
#include "core/kinds/KindRegistry.h"
#include "core/session/SessionState.h"
#include "core/ui/MdiChild.h"
#include "documents/kinds/TFormCG_RKD.h"
#include "reports/conditions/TFormCX_TJ.h"
#include "reports/frame/ReportFilters.h"
#include "reports/search/TFormCX_FindDJ.h"
#include "support/CoreTestSupport.h"
#include "support/PickerFixture.h"
#include "support/ReportWindowRuns.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>

namespace {
QDateTime at(int month, int day, int h = 9, int m = 0, int s = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(h, m, s));
}

QVariantMap warehouse(const char *code, const char *name, const char *remark = "")
{
    return {{"CKBM", code}, {"CKMC", name}, {"GHSMC", "甲公司"}, {"JBRMC", "张伟"}, {"ZDR", "李娜"}, {"BZ", remark}};
}

// Receipts around March: both boundary days count, the days around them not.
void addReceipts(ReportFixture &f)
{
    f.document("RKD", "R1", at(3, 1, 0), warehouse("0101", "钢材库"),
               {{"01010001", "2", "20"}, {"01010001", "3", "30"}, {"01010003", "1", "8"}});
    f.document("RKD", "R2", at(3, 31, 23, 59, 59), warehouse("02", "五金工具仓库"), {{"01010002", "4", "44"}}, false);
    f.document("RKD", "R3", at(4, 1, 0), warehouse("0101", "钢材库"), {{"01010001", "1", "10"}});
    f.document("RKD", "R4", at(2, 28, 23, 59, 59), warehouse("0101", "钢材库"), {{"01010001", "1", "10"}});
    f.document("RKD", "R5", at(3, 10), warehouse("0102", "辅料库", "急用"), {{"01010001", "5", "50"}});
    // The header totals as a save leaves them.
    f.db().exec(QStringLiteral("update RKD_ZB set ZSL=(select sum(SL) from RKD_MX M where M.ID=RKD_ZB.ID),"
                               "ZJE=(select sum(JE) from RKD_MX M where M.ID=RKD_ZB.ID)"));
}

void setMarch(TReportWindow &w)
{
    w.dateFrom()->setDate(QDate(2026, 3, 1));
    w.dateTo()->setDate(QDate(2026, 3, 31));
}

QStringList ids(TReportWindow &w)
{
    QStringList out;
    for (int v = 0; v < w.grid()->model()->rowCount(); ++v) out << Cell(w, w.grid()->sourceRow(v), "ID");
    return out;
}

QStringList search(TFormCX_FindDJ &w, const QString &table)
{
    if (!w.chooseKind(table)) return {QStringLiteral("no kind ") + table};
    RunReport(w);
    return ids(w);
}

QStringList shownTitles(TFormCX_FindDJ &w)
{
    QStringList titles;
    for (int c = 0; c < w.table().columnCount(); ++c)
        if (w.grid()->isColumnVisible(c)) titles << w.table().column(c).title;
    return titles;
}

// A main window's MDI area and tab bar for the document windows.
struct MainParts {
    QWidget main;
    QMdiArea *area = new QMdiArea(&main);
    QTabBar *tabs = new QTabBar(&main);
    MainParts()
    {
        tabs->addTab(QStringLiteral("导航窗口"));
        SetMainWindowParts(&main, area, tabs);
    }
    ~MainParts()
    {
        delete FormCG_RKD;
        SetMainWindowParts(nullptr, nullptr, nullptr);
    }
};

const QString kEveryRight = QStringLiteral("'DHD1','RKD1','RKD4','RKD5','DBD1'");
} // namespace

class TestDocumentSearch : public QObject {
    Q_OBJECT
private slots:
    // The catalogue's kinds in its order; each kind its own columns;
    // the warehouse box only for kinds with one warehouse.
    void kindsAndColumns_data() { AddEngineColumn(); }
    void kindsAndColumns()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        TFormCX_FindDJ w(nullptr, f.db());
        QCOMPARE(w.windowTitle(), QStringLiteral("业务单据查找"));
        QStringList kinds;
        for (int r = 0; r < w.kindGrid()->model()->rowCount(); ++r)
            kinds << ShownText(w.kindGrid(), r, QStringLiteral("BillName"));
        // The registered kinds whose header table the catalogue names a
        // document type, in the catalogue's order, by that name.
        QStringList expected;
        for (const CatalogTable &t : AccountSetCatalog::Standard().tables)
            if (!t.billName.isEmpty() && FindKindFacts(t.tableName.section(u'_', 0, 0))) expected << t.billName;
        QCOMPARE(kinds, expected);
        QVERIFY(kinds.contains(QStringLiteral("采购入库单")));
        QCOMPARE(w.currentKind()->table, QStringLiteral("DHD_ZB"));
        QCOMPARE(shownTitles(w), (QStringList{"单据日期", "单据编号", "单据状态", "总数量", "总金额", "制单人", "审核人",
                                              "备注", "整单终止", "供货商", "经办人", "到货地点", "联系人", "联系电话",
                                              "合同号"}));
        QVERIFY(!w.warehouseBox()->isEnabled());
        QCOMPARE(w.grid()->frozenColumns(), 2);

        const struct {
            const char *table;
            bool byWarehouse;
            QStringList own;
        } cases[] = {{"RKD_ZB", true, {"仓库", "供货商", "经办人"}},
                     {"CKD_ZB", true, {"仓库", "领用部门", "领用人", "经办人", "归还期限", "归还期至", "退库单号"}},
                     {"TKD_ZB", true, {"仓库", "退库部门", "退库人"}},
                     {"DBD_ZB", false, {"调出仓库", "调入仓库", "经办人"}},
                     {"PDD_ZB", true, {"仓库", "经办人"}}};
        for (const auto &c : cases) {
            SetFilterCode(w.warehouseBox(), QStringLiteral("02"));
            QVERIFY(w.chooseKind(QString::fromLatin1(c.table)));
            QCOMPARE(shownTitles(w).mid(8), c.own);
            QCOMPARE(w.warehouseBox()->isEnabled(), c.byWarehouse);
            QCOMPARE(FilterCode(w.warehouseBox()), c.byWarehouse ? QStringLiteral("02") : QStringLiteral("%"));
            QVERIFY(w.goodsEdit()->isEnabled());
        }
    }

    // Both boundary days whole; audited and unaudited, of every maker; each
    // document once however many of its lines carry the goods; a warehouse
    // with those below it; the footer counts and sums the rows.
    void filters_data() { AddEngineColumn(); }
    void filters()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addReceipts(f);
        TFormCX_FindDJ w(nullptr, f.db());
        setMarch(w);
        QCOMPARE(search(w, "RKD_ZB"), (QStringList{"R1", "R5", "R2"}));
        QCOMPARE(Cell(w, 0, "SHMC"), QStringLiteral("已审核"));
        QCOMPARE(Cell(w, 2, "SHMC"), QStringLiteral("待审核"));
        QCOMPARE(Cell(w, 0, "CKMC"), QStringLiteral("钢材库"));
        QCOMPARE(w.grid()->footerText(QStringLiteral("ID")), QStringLiteral("合计(记录:3)"));
        QCOMPARE(w.grid()->footerText(QStringLiteral("ZJE")), QStringLiteral("152.00"));

        const struct {
            AuditFilter state;
            QString warehouse;
            QString goods;
            QStringList found;
        } cases[] = {
            {AuditFilter::Audited, "%", "", {"R1", "R5"}},
            {AuditFilter::Pending, "%", "", {"R2"}},
            {AuditFilter::All, "%", "01010001", {"R1", "R5"}},
            {AuditFilter::All, "%", "01010003", {"R1"}},
            {AuditFilter::All, "%", "09999999", {}},
            {AuditFilter::All, "01", "", {"R1", "R5"}},
            {AuditFilter::All, "0101", "", {"R1"}},
            {AuditFilter::Pending, "01", "", {}},
        };
        for (const auto &c : cases) {
            w.stateButton(c.state)->setChecked(true);
            SetFilterCode(w.warehouseBox(), c.warehouse);
            w.goodsEdit()->setText(c.goods);
            RunReport(w);
            QCOMPARE(ids(w), c.found);
        }
        QCOMPARE(f.msgs.count(), 0);
    }

    // The conditions of the dialog (items from the listed columns) narrow
    // the search; choosing another kind forgets them.
    void conditionsForgottenWithTheKind_data() { AddEngineColumn(); }
    void conditionsForgottenWithTheKind()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addReceipts(f);
        TFormCX_FindDJ w(nullptr, f.db());
        setMarch(w);
        QVERIFY(w.chooseKind(QStringLiteral("RKD_ZB")));
        bool offered = false;
        WhenShown<TFormCX_TJ>([&offered](TFormCX_TJ *dialog) {
            int at = -1;
            for (int i = 0; i < dialog->items().size(); ++i)
                if (dialog->items().at(i).caption == QStringLiteral("备注")) at = i;
            offered = at >= 0;
            if (!offered) return;
            auto *items = dialog->findChild<GridView *>(QStringLiteral("DBGridEh1"));
            items->setCurrentIndex(items->model()->index(items->viewRow(at), 0));
            dialog->findChild<QLineEdit *>(QStringLiteral("Edit_STR"))->setText(QStringLiteral("急"));
            dialog->BitBtn4Click();
            dialog->BitBtn3Click();
        });
        w.tbTJClick();
        QVERIFY(offered);
        RunReport(w);
        QCOMPARE(ids(w), QStringList{"R5"});
        QVERIFY(w.chooseKind(QStringLiteral("THD_ZB")));
        QCOMPARE(w.table().rowCount(), 0);
        QVERIFY(w.conditionText().isEmpty());
        QCOMPARE(search(w, "RKD_ZB"), (QStringList{"R1", "R5", "R2"}));
    }

    // A user limited to some warehouses lists only their documents, for 全部
    // and for a warehouse whose sub-warehouses he may not see; transfers by
    // their issuing warehouse (they used to come without any rights
    // clause); purchase orders, which have no warehouse, all. Without any
    // warehouse right he lists none of the kinds with warehouses.
    void warehouseRights_data() { AddEngineColumn(); }
    void warehouseRights()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addReceipts(f);
        f.transfer("T1", at(3, 5), "0101", "02", {{"01010001", "1", "10"}});
        f.transfer("T2", at(3, 6), "02", "0101", {{"01010001", "1", "10"}}, false);
        f.transfer("T3", at(3, 7), "03", "02", {{"01010001", "1", "10"}});
        f.document("DHD", "D1", at(3, 8), {{"GHSBM", "001"}, {"GHSMC", "甲公司"}}, {{"01010001", "1", "10", "0", "1"}});

        const struct {
            QString rights;
            QStringList receipts, receiptsOf01, transfers, orders;
        } cases[] = {
            {"'0101'", {"R1"}, {}, {"T1"}, {"D1"}},
            // "01" offered, its sub-warehouse 0102 not granted.
            {"'01','0101','02'", {"R1", "R2"}, {"R1"}, {"T1", "T2"}, {"D1"}},
            {"", {}, {}, {}, {"D1"}},
        };
        for (const auto &c : cases) {
            f.loginAs(QStringLiteral("040101"), c.rights);
            Session().BillRights = kEveryRight;
            TFormCX_FindDJ w(nullptr, f.db());
            setMarch(w);
            QCOMPARE(search(w, "RKD_ZB"), c.receipts);
            SetFilterCode(w.warehouseBox(), QStringLiteral("01"));
            QCOMPARE(FilterCode(w.warehouseBox()) == QStringLiteral("01"), !c.receiptsOf01.isEmpty());
            if (!c.receiptsOf01.isEmpty()) {
                RunReport(w);
                QCOMPARE(ids(w), c.receiptsOf01);
            }
            QCOMPARE(search(w, "DBD_ZB"), c.transfers);
            QCOMPARE(search(w, "DHD_ZB"), c.orders);
            QCOMPARE(f.msgs.count(), 0);
        }
        // The administrator: everything.
        Session().LoginName = QStringLiteral("admin");
        TFormCX_FindDJ w(nullptr, f.db());
        setMarch(w);
        QCOMPARE(search(w, "DBD_ZB"), (QStringList{"T1", "T2", "T3"}));
        QCOMPARE(search(w, "RKD_ZB"), (QStringList{"R1", "R5", "R2"}));
    }

    // See, Print and Export are the kind's document rights: a refusal says
    // so and nothing else happens.
    void documentRights_data() { AddEngineColumn(); }
    void documentRights()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addReceipts(f);
        f.loginAs(QStringLiteral("040101"), QStringLiteral("'0101'"));
        Session().BillRights = QStringLiteral("'DHD1','DHD4','DHD5'");
        TFormCX_FindDJ w(nullptr, f.db());
        setMarch(w);
        QCOMPARE(search(w, "RKD_ZB"), QStringList{});
        QCOMPARE(f.msgs.count(), 1);
        QCOMPARE(f.msgs.lastText(),
                 QStringLiteral("对不起，您没有该单据的[查看权]！\r\r请在[系统维护->权限设置->单据]中设置！"));
        w.tbPrintClick();
        QCOMPARE(f.msgs.lastText(),
                 QStringLiteral("对不起，您没有该单据的[打印权]！\r\r请在[系统维护->权限设置->单据]中设置！"));
        w.tbDCClick();
        QCOMPARE(f.msgs.lastText(),
                 QStringLiteral("对不起，您没有该单据的[导出权]！\r\r请在[系统维护->权限设置->单据]中设置！"));
        QCOMPARE(f.msgs.count(), 3);
    }

    // The goods box: a code names its goods; when left, a barcode or a part
    // of the name does too; a text that names none is kept with a warning
    // and then finds no document.
    void goodsBox_data() { AddEngineColumn(); }
    void goodsBox()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addReceipts(f);
        TFormCX_FindDJ w(nullptr, f.db());
        setMarch(w);
        QVERIFY(w.chooseKind(QStringLiteral("RKD_ZB")));
        const QString term = Session().GoodsTerm;
        const auto typeAndLeave = [&](const QString &text) {
            w.goodsEdit()->setText(text);
            emit w.goodsEdit()->textEdited(text);
            emit w.goodsEdit()->editingFinished();
        };
        const struct {
            QString typed, code, name;
        } cases[] = {{"01010003", "01010003", "Q235钢板"},
                     {"6901234500028", "01010002", "45#圆钢"},
                     {"q235", "01010003", "Q235钢板"}};
        for (const auto &c : cases) {
            typeAndLeave(c.typed);
            QCOMPARE(w.goodsEdit()->text(), c.code);
            QCOMPARE(w.goodsName()->text(), c.name);
        }
        QCOMPARE(f.msgs.count(), 0);
        RunReport(w);
        QCOMPARE(ids(w), QStringList{"R1"});
        // The next searches run the same statement kept prepared: each reads
        // anew, so a line another workstation changed since shows, and
        // another goods item finds its own documents.
        {
            Db other(QStringLiteral("document_search_other"));
            OpenSecondConnection(other, f.db());
            other.exec(QStringLiteral("update RKD_MX set SPBM='01010003' where ID='R5'"));
        }
        RunReport(w);
        QCOMPARE(ids(w), (QStringList{"R1", "R5"}));
        w.goodsEdit()->setText(QStringLiteral("01010002"));
        RunReport(w);
        QCOMPARE(ids(w), QStringList{"R2"});

        typeAndLeave(QStringLiteral("没有这种"));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("无符合条件的") + term + QStringLiteral("！"));
        QCOMPARE(w.goodsEdit()->text(), QStringLiteral("没有这种"));
        QVERIFY(w.goodsName()->text().isEmpty());
        RunReport(w);
        QCOMPARE(ids(w), QStringList{});
    }

    // A double click on a row opens that document in its own window.
    void doubleClickOpensTheDocument()
    {
        ReportFixture f(DbEngine::SQLite);
        addReceipts(f);
        MainParts parts;
        TFormCX_FindDJ w(nullptr, f.db());
        setMarch(w);
        QCOMPARE(search(w, "RKD_ZB"), (QStringList{"R1", "R5", "R2"}));
        w.grid()->setCurrentCell(1, QStringLiteral("ID"));
        w.DBGridEh2DblClick();
        QVERIFY(FormCG_RKD);
        QCOMPARE(FormCG_RKD->BillNo(), QStringLiteral("R5"));
        // The number is one of the two columns kept in view: a double
        // click there opens its document as well.
        w.resize(1000, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *frozen = w.grid()->findChild<QTableView *>(QStringLiteral("frozenColumns"));
        QVERIFY(frozen && frozen->isVisible());
        const QRect cell = frozen->visualRect(frozen->model()->index(2, w.table().columnIndex(QStringLiteral("ID"))));
        // A double click as the mouse gives it: press, release, then the
        // second press.
        QTest::mousePress(frozen->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(frozen->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(frozen->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(FormCG_RKD->BillNo(), QStringLiteral("R2"));
        QCOMPARE(f.msgs.count(), 0);
    }
};

QTEST_MAIN(TestDocumentSearch)
#include "test_document_search.moc"
