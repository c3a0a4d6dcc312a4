// The purchase and issue journals: audited lines of a kind and its returns
// (negated) in date order with the footer; lines of goods without a category
// or no longer listed; conditions on the result's fields, the returns
// compared by their shown sign; warehouse rights; the supplier box; the
// document opened by a double click; printing.
#include "core/grid/GridView.h"
#include "core/reportui/ReportPreview.h"
#include "core/session/SessionState.h"
#include "core/ui/MdiChild.h"
#include "documents/kinds/TFormCG_THD.h"
#include "reports/conditions/TFormCX_TJ.h"
#include "reports/frame/ReportFilters.h"
#include "reports/journals/TFormCX_LSZ.h"
#include "support/PickerFixture.h"
#include "support/ReportWindowRuns.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

namespace {
QDateTime at(int month, int day, int h = 9, int m = 0) { return QDateTime(QDate(2026, month, day), QTime(h, m)); }

// The header of a document of either journal: warehouse, supplier or
// department and recipient, handler.
QVariantMap head(const char *warehouse, const char *warehouseName, const char *party = "01001",
                 const char *partyName = "上海宝联钢材贸易有限公司")
{
    return {{"CKBM", warehouse}, {"CKMC", warehouseName}, {"GHSBM", party}, {"GHSMC", partyName},
            {"JBRBM", "0101"},   {"JBRMC", "张伟"},       {"ZDR", "管理员"}, {"SHR", "管理员"}};
}

QVariantMap issueHead(const char *warehouse, const char *warehouseName)
{
    return {{"CKBM", warehouse}, {"CKMC", warehouseName}, {"BMBM", "0301"}, {"BMMC", "生产一部"},
            {"JSRBM", "030101"}, {"JSRMC", "李强"},        {"JBRBM", "0101"}, {"JBRMC", "张伟"}};
}

// The rows as the grid shows them, the fields joined by "|".
QStringList shown(TFormCX_LSZ &w, const QList<const char *> &fields)
{
    QStringList out;
    for (int v = 0; v < w.grid()->model()->rowCount(); ++v) {
        const int r = w.grid()->sourceRow(v);
        QStringList cells;
        for (const char *f : fields) cells << w.table().displayText(r, w.table().columnIndex(QString::fromLatin1(f)));
        out << cells.join(u'|');
    }
    return out;
}

void march(TFormCX_LSZ &w)
{
    w.dateFrom()->setDate(QDate(2026, 3, 1));
    w.dateTo()->setDate(QDate(2026, 3, 31));
}

// A main window's MDI area for the document a double click opens.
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
        delete FormCG_THD;
        SetMainWindowParts(nullptr, nullptr, nullptr);
    }
};

// One condition defined in the journal's condition dialog, as the user does:
// the item of that caption, a value on its page, 添加条件, 确定.
struct DialogCondition {
    QString caption;
    QString op;    // numbers: "=", "<", ">"
    QString value; // text, number, or "from..to" dates
};

void defineConditions(TFormCX_LSZ &w, const QVector<DialogCondition> &conditions)
{
    WhenShown<TFormCX_TJ>([conditions](TFormCX_TJ *dialog) {
        dialog->BitBtn1Click();
        auto *items = dialog->findChild<GridView *>(QStringLiteral("DBGridEh1"));
        for (const DialogCondition &c : conditions) {
            int at = -1;
            for (int i = 0; i < dialog->items().size(); ++i)
                if (dialog->items().at(i).caption == c.caption) at = i;
            QVERIFY2(at >= 0, qPrintable(c.caption));
            items->setCurrentIndex(items->model()->index(items->viewRow(at), 0));
            const QString page = dialog->findChild<QStackedWidget *>(QStringLiteral("Pc"))->currentWidget()->objectName();
            if (page == QLatin1String("TabString")) {
                dialog->findChild<QLineEdit *>(QStringLiteral("Edit_STR"))->setText(c.value);
            } else if (page == QLatin1String("TabNumeric")) {
                const char *radio = c.op == QLatin1String("<") ? "RadioButton2" : c.op == QLatin1String(">") ? "RadioButton3" : "RadioButton1";
                dialog->findChild<QRadioButton *>(QString::fromLatin1(radio))->setChecked(true);
                dialog->findChild<QLineEdit *>(QStringLiteral("Edit_NUM"))->setText(c.value);
            } else if (page == QLatin1String("TabDate")) {
                const QStringList days = c.value.split(QStringLiteral(".."));
                dialog->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"))->setDate(QDate::fromString(days[0], Qt::ISODate));
                dialog->findChild<QDateEdit *>(QStringLiteral("DateTimePicker2"))->setDate(QDate::fromString(days[1], Qt::ISODate));
            } else {
                QFAIL(qPrintable(QStringLiteral("page %1 for %2").arg(page, c.caption)));
            }
            dialog->BitBtn4Click();
        }
        dialog->BitBtn3Click();
    });
    w.tbTJClick();
}

// The documents of the purchase journal's tests, all in March but R0 and R9.
void addPurchases(ReportFixture &f)
{
    f.document("RKD", "R0", at(2, 28, 23, 59), head("0101", "钢材库"), {{"01010001", "1", "5"}});
    // The first day from its first second; a return at the same moment comes
    // after the receipts, though its number sorts first.
    f.document("RKD", "R1", at(3, 1, 0, 0), head("0101", "钢材库"), {{"01010001", "10", "100"}, {"01010002", "5", "60"}});
    f.document("THD", "A1", at(3, 1, 0, 0), head("0101", "钢材库"), {{"01010001", "3", "30"}});
    f.document("RKD", "R2", at(3, 31, 23, 59), head("02", "五金工具仓库", "01002", "无锡华光铜业有限公司"),
               {{"01010001", "2", "24"}});
    f.document("RKD", "R3", at(3, 10), head("0101", "钢材库"), {{"01010001", "7", "70"}}, false);
    f.document("RKD", "R9", at(4, 1, 0, 0), head("0101", "钢材库"), {{"01010001", "100", "1000"}});
}
} // namespace

Q_DECLARE_METATYPE(QVector<DialogCondition>)

class TestJournals : public QObject {
    Q_OBJECT
private slots:
    // Both journals: the audited lines of both boundary days in order of
    // date, kind, number and line; the returns negated; the footer counts
    // the rows and sums receipts less returns; unaudited documents never.
    void linesInOrderWithFooter_data()
    {
        AddEngineColumn();
    }
    void linesInOrderWithFooter()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        const struct {
            bool purchase;
            QString title, mainCaption, returnCaption, party;
        } journals[] = {{true, "物品采购流水帐", "采购入库单", "采购退货单", "GHSMC"},
                        {false, "物品领用流水帐", "领用出库单", "领用退库单", "BMMC"}};
        for (const auto &j : journals) {
            const QString main = j.purchase ? QStringLiteral("RKD") : QStringLiteral("CKD");
            const QString ret = j.purchase ? QStringLiteral("THD") : QStringLiteral("TKD");
            const auto h = [&](const char *wh, const char *name) { return j.purchase ? head(wh, name) : issueHead(wh, name); };
            f.document(main, main + "0", at(2, 28, 23, 59), h("0101", "钢材库"), {{"01010001", "1", "5"}});
            f.document(main, main + "1", at(3, 1, 0, 0), h("0101", "钢材库"), {{"01010001", "10", "100"}, {"01010002", "5", "60"}});
            f.document(ret, "A" + ret, at(3, 1, 0, 0), h("0101", "钢材库"), {{"01010001", "3", "30"}});
            f.document(main, main + "2", at(3, 31, 23, 59), h("02", "五金工具仓库"), {{"01010001", "2", "24"}});
            f.document(main, main + "3", at(3, 10), h("0101", "钢材库"), {{"01010001", "7", "70"}}, false);
            f.document(main, main + "9", at(4, 1, 0, 0), h("0101", "钢材库"), {{"01010001", "100", "1000"}});

            std::unique_ptr<TFormCX_LSZ> w(j.purchase ? static_cast<TFormCX_LSZ *>(new TFormCX_LSZ_CG(nullptr, f.db()))
                                                      : new TFormCX_LSZ_LY(nullptr, f.db()));
            QCOMPARE(w->windowTitle(), j.title);
            QCOMPARE(w->dateFrom()->date(), QDate(2026, 3, 15));
            QCOMPARE(w->supplierEdit() != nullptr, j.purchase);
            march(*w);
            RunReport(*w);
            const QString party = j.purchase ? QStringLiteral("上海宝联钢材贸易有限公司") : QStringLiteral("生产一部");
            QCOMPARE(shown(*w, {"RQ", "DJLX", "DJID", "SPBM", "SL", "JE", "CKMC"}),
                     (QStringList{"2026-03-01|" + j.mainCaption + "|" + main + "1|01010001|10.00|100.00|钢材库",
                                  "2026-03-01|" + j.mainCaption + "|" + main + "1|01010002|5.00|60.00|钢材库",
                                  "2026-03-01|" + j.returnCaption + "|A" + ret + "|01010001|-3.00|-30.00|钢材库",
                                  "2026-03-31|" + j.mainCaption + "|" + main + "2|01010001|2.00|24.00|五金工具仓库"}));
            QCOMPARE(w->table().value(0, j.party).toString(), party);
            QCOMPARE(w->grid()->footerText(QStringLiteral("DJID")), QStringLiteral("合计(记录:4)"));
            QCOMPARE(w->grid()->footerText(QStringLiteral("SL")), QStringLiteral("14.00"));
            QCOMPARE(w->grid()->footerText(QStringLiteral("JE")), QStringLiteral("154.00"));
            // The category column is there, hidden; the goods term labels it.
            const int lb = w->table().columnIndex(QStringLiteral("SPLB"));
            QVERIFY(!w->grid()->isColumnVisible(lb));
            QCOMPARE(w->table().column(lb).title, QStringLiteral("物品类别"));
            QCOMPARE(w->table().value(0, QStringLiteral("SPLB")).toString(), QStringLiteral("钢材"));

            // The list print: the caption centred, landscape A3, the date it is printed.
            const ListPrintSpec p = w->listPrintSpec();
            QCOMPARE(p.title, j.title);
            QCOMPARE(p.titleAlign, 1);
            QVERIFY(p.landscape);
            QCOMPARE(p.paper, 8);
            QCOMPARE(p.footer, QStringLiteral("制表日期：") + QDate::currentDate().toString(Qt::ISODate));
        }
    }

    // Lines of goods without a category, with one the category list lacks,
    // or no longer in the goods list are listed like any other, their
    // category empty, and count in the footer.
    void goodsWithoutCategoryListed_data() { AddEngineColumn(); }
    void goodsWithoutCategoryListed()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        f.goods(QStringLiteral("X0000001"), QStringLiteral("未归类件"), QString());
        f.goods(QStringLiteral("X0000002"), QStringLiteral("错类件"), QStringLiteral("99"));
        f.document("RKD", "R1", at(3, 2), head("0101", "钢材库"),
                   {{"01010001", "1", "10"}, {"X0000001", "2", "20"}, {"X0000002", "3", "30"}, {"GONE0001", "4", "40"}});
        f.document("THD", "T1", at(3, 3), head("0101", "钢材库"), {{"X0000001", "1", "10"}});
        TFormCX_LSZ_CG w(nullptr, f.db());
        march(w);
        RunReport(w);
        QCOMPARE(shown(w, {"DJID", "SPBM", "SPLB", "SL"}),
                 (QStringList{"R1|01010001|钢材|1.00", "R1|X0000001||2.00", "R1|X0000002||3.00", "R1|GONE0001||4.00",
                              "T1|X0000001||-1.00"}));
        QCOMPARE(w.grid()->footerText(QStringLiteral("DJID")), QStringLiteral("合计(记录:5)"));
        QCOMPARE(w.grid()->footerText(QStringLiteral("JE")), QStringLiteral("90.00"));
    }

    // Conditions made in the dialog name the result's fields (DJID, SPLB,
    // the price, signed quantity and amount): each applies to the rows as
    // shown, so a return of 30.00 shows as -30.00 and is not "above 20".
    void conditionsOnResultFields_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QVector<DialogCondition>>("conditions");
        QTest::addColumn<QStringList>("rows"); // DJID|SPBM|JE
        const QStringList all{"R1|01010001|100.00", "R1|01010002|60.00", "A1|01010001|-30.00", "R2|01010001|24.00"};
        const struct {
            const char *name;
            QVector<DialogCondition> conditions;
            QStringList rows;
        } cases[] = {
            {"number", {{"单据编号", "", "R1"}}, {all[0], all[1]}},
            {"amount above", {{"金额", ">", "20"}}, {all[0], all[1], all[3]}},
            {"amount below", {{"金额", "<", "0"}}, {all[2]}},
            {"quantity below", {{"数量", "<", "0"}}, {all[2]}},
            {"price", {{"单价", ">", "10"}}, {all[1], all[3]}},
            {"category", {{"物品类别", "", "钢"}}, all},
            {"supplier", {{"供货商", "", "华光"}}, {all[3]}},
            {"goods code", {{"物品编码", "", "0002"}}, {all[1]}},
            {"dates", {{"单据日期", "", "2026-03-31..2026-04-30"}}, {all[3]}},
            {"two", {{"单据编号", "", "R"}, {"金额", "<", "50"}}, {all[3]}},
        };
        for (const auto &c : cases)
            for (const auto &[e, engineName] : {std::pair{DbEngine::SQLite, "sqlite"}, std::pair{DbEngine::PostgreSQL, "postgres"}})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromLatin1(c.name), QLatin1String(engineName))))
                    << int(e) << c.conditions << c.rows;
    }
    void conditionsOnResultFields()
    {
        KG_ENGINE(engine);
        QFETCH(QVector<DialogCondition>, conditions);
        QFETCH(QStringList, rows);
        ReportFixture f(engine);
        addPurchases(f);
        TFormCX_LSZ_CG w(nullptr, f.db());
        march(w);
        defineConditions(w, conditions);
        QCOMPARE(w.conditionList().size(), conditions.size() + (conditions.first().caption == "单据日期" ? 1 : 0));
        RunReport(w);
        QCOMPARE(f.msgs.count(), 0);
        QCOMPARE(shown(w, {"DJID", "SPBM", "JE"}), rows);
    }

    // A kept condition on a column the journal does not show is refused by
    // name, the table empty; the next run without it lists again.
    void conditionOnUnknownColumnRefused_data() { AddEngineColumn(); }
    void conditionOnUnknownColumnRefused()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addPurchases(f);
        TFormCX_LSZ_CG w(nullptr, f.db());
        march(w);
        f.db().exec(QStringLiteral("insert into GG_CXTJ(CZYBM,BB,XH,XM,FH,Z1,Z2) values(?,?,?,?,?,?,?)"),
                    {Session().OperatorCode, "LSZ_CG", 1, "备注", "包含", "x", "Z.BZ like '%x%'"});
        WhenShown<TFormCX_TJ>([](TFormCX_TJ *dialog) { dialog->BitBtn3Click(); });
        w.tbTJClick();
        RunReport(w);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("查询条件[备注]不能用于本报表！"));
        QCOMPARE(w.table().rowCount(), 0);
        defineConditions(w, {});
        RunReport(w);
        QCOMPARE(w.table().rowCount(), 4);
    }

    // A warehouse-limited user sees his warehouses' lines only: for 全部,
    // and for a chosen warehouse, whose sub-warehouses he has no right to.
    void warehouseRights_data() { AddEngineColumn(); }
    void warehouseRights()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        f.document("RKD", "R01", at(3, 2), head("01", "原材料仓库"), {{"01010001", "1", "10"}});
        f.document("RKD", "R0101", at(3, 3), head("0101", "钢材库"), {{"01010001", "1", "10"}});
        f.document("THD", "T02", at(3, 4), head("02", "五金工具仓库"), {{"01010001", "1", "10"}});
        const struct {
            QString rights, warehouse;
            QStringList ids;
        } cases[] = {{QString(), "%", {"R01", "R0101", "T02"}},
                     {QString(), "01", {"R01", "R0101"}},
                     {"'01'", "%", {"R01"}},
                     {"'01'", "01", {"R01"}},
                     {"'0101','02'", "%", {"R0101", "T02"}}};
        for (const auto &c : cases) {
            if (!c.rights.isEmpty()) f.loginAs(QStringLiteral("0101"), c.rights);
            TFormCX_LSZ_CG w(nullptr, f.db());
            march(w);
            SetFilterCode(w.warehouseBox(), c.warehouse);
            QCOMPARE(FilterCode(w.warehouseBox()), c.warehouse);
            RunReport(w);
            QStringList ids;
            for (const QString &row : shown(w, {"DJID"})) ids << row;
            QCOMPARE(ids, c.ids);
        }
    }

    // The supplier box: a typed code is looked up when the box is left and
    // limits the purchase journal; a code of no supplier is refused.
    void supplierBox_data() { AddEngineColumn(); }
    void supplierBox()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addPurchases(f);
        TFormCX_LSZ_CG w(nullptr, f.db());
        march(w);
        QLineEdit *box = w.supplierEdit();
        QTest::keyClicks(box, QStringLiteral("01002"));
        emit box->editingFinished();
        QCOMPARE(box->text(), QStringLiteral("01002"));
        QCOMPARE(w.supplierName()->text(), QStringLiteral("无锡华光铜业有限公司"));
        RunReport(w);
        QCOMPARE(shown(w, {"DJID"}), QStringList{"R2"});

        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("zzzz"));
        QVERIFY(w.supplierName()->text().isEmpty());
        emit box->editingFinished();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("无符合条件的供货商！"));
        QVERIFY(box->text().isEmpty());
        RunReport(w);
        QCOMPARE(w.table().rowCount(), 4);
    }

    // A double click opens the row's document in its window; a return its
    // return window, by the type and number shown.
    void doubleClickOpensDocument_data() { AddEngineColumn(); }
    void doubleClickOpensDocument()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addPurchases(f);
        MainParts parts;
        parts.main.resize(900, 600);
        parts.main.show();
        TFormCX_LSZ_CG w(nullptr, f.db());
        w.DBGridEh1DblClick(); // no result yet: nothing
        QVERIFY(!FormCG_THD);
        march(w);
        RunReport(w);
        w.grid()->setCurrentIndex(w.grid()->model()->index(2, 0));
        QCOMPARE(w.table().value(w.grid()->currentSourceRow(), QStringLiteral("DJID")).toString(), QStringLiteral("A1"));
        w.DBGridEh1DblClick();
        QVERIFY(FormCG_THD);
        QCOMPARE(FormCG_THD->BillNo(), QStringLiteral("A1"));
    }

    // The shipped templates print the lines, the range and the totals.
    void printing_data() { AddEngineColumn(); }
    void printing()
    {
        KG_ENGINE(engine);
        ReportFixture f(engine);
        addPurchases(f);
        QString page;
        SetReportPreviewHook([&](TReportPreview &p) { page = p.document().pageText(0); });
        for (const bool purchase : {true, false}) {
            std::unique_ptr<TFormCX_LSZ> w(purchase ? static_cast<TFormCX_LSZ *>(new TFormCX_LSZ_CG(nullptr, f.db()))
                                                    : new TFormCX_LSZ_LY(nullptr, f.db()));
            QVERIFY(w->printFormat().fileName.endsWith(QStringLiteral(".kgr")));
            page.clear();
            w->tbPrintClick(); // no result yet: nothing
            QVERIFY(page.isEmpty());
            march(*w);
            RunReport(*w);
            w->tbPrintClick();
            QVERIFY2(page.contains(QStringLiteral("日期范围：2026-03-01 至 2026-03-31")), qPrintable(page));
            if (purchase) {
                QVERIFY2(page.contains(QStringLiteral("采购退货单")), qPrintable(page));
                QVERIFY(page.contains(QStringLiteral("-30.00")));
                QVERIFY(page.contains(QStringLiteral("154.00")));
            }
        }
        SetReportPreviewHook({});
    }
};

QTEST_MAIN(TestJournals)
#include "test_journals.moc"
