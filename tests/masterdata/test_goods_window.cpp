// The goods window on both engines, opened from the main menu: its tree
// (uncategorised and command nodes), lists per node and with or without
// disabled goods, the filter, the page size kept, new rows only under a
// leaf category, the delete guard, the save and its stop at an incomplete
// row, a reload that keeps unsaved rows when their save fails, the closing
// question; and the consistency check.
#include "app/FormMain.h"
#include "core/ui/CodeTreeWidget.h"
#include "core/grid/GridModel.h"
#include "core/ui/MdiChild.h"
#include "core/ui/MenuWindows.h"
#include "masterdata/PagedListPanel.h"
#include "masterdata/TFormCheckError.h"
#include "masterdata/TFormZL_SP.h"
#include "support/PickerFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace {
template <class T> T *child(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
void click(QWidget *w, const char *name) { child<QAbstractButton>(w, name)->click(); }
QTreeWidget *treeOf(QWidget *w) { return child<QTreeWidget>(w, "tv_lb"); }

QTreeWidgetItem *findNode(QTreeWidgetItem *from, const QString &code)
{
    if (TreeItemCode(from) == code) return from;
    for (int i = 0; i < from->childCount(); ++i)
        if (QTreeWidgetItem *hit = findNode(from->child(i), code)) return hit;
    return nullptr;
}
QTreeWidgetItem *node(QWidget *w, const QString &code)
{
    QTreeWidget *tree = treeOf(w);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (QTreeWidgetItem *hit = findNode(tree->topLevelItem(i), code)) return hit;
    return nullptr;
}
// Selects a node as the user does: a click opens its branch too.
void selectNode(QWidget *w, const QString &code)
{
    QTreeWidgetItem *item = node(w, code);
    QVERIFY2(item, qPrintable(code));
    treeOf(w)->setCurrentItem(item);
    emit treeOf(w)->itemClicked(item, 0);
}
QStringList shownCodes(GridView *grid)
{
    QStringList out;
    for (int r = 0; r < ShownRows(grid); ++r) out << ShownText(grid, r, QStringLiteral("BM"));
    return out;
}
} // namespace

class TestGoodsWindow : public QObject {
    Q_OBJECT
private slots:
    void treeAndLists_data() { AddEngineColumn(); }
    void treeAndLists()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        fx.db().exec(QStringLiteral("update BM_SP set LB=null where BM='040005'"));
        fx.db().exec(QStringLiteral("update BM_SP set LB='%' where BM='040006'"));
        fx.db().exec(QStringLiteral("update BM_SP set LB='09' where BM='040003'"));
        fx.db().exec(QStringLiteral("update BM_SP set QY_FLAG='F' where BM='040004'"));
        const int all = fx.count(QStringLiteral("select count(*) from BM_SP"));

        // Opened from the menu: a child window with its tab.
        TFormMain main;
        main.show();
        main.MenuItemClick(QStringLiteral("ZL_SPZL"));
        QVERIFY(FormZL_SP);
        TFormZL_SP *w = FormZL_SP;
        QCOMPARE(main.tabBar()->tabText(FormTabIndex(w)), QStringLiteral("物品资料"));
        const QList<QPair<const char *, QString>> texts{
            {"tbSave", "保存[&S]"},     {"tbImport", "导入[&I]"},  {"tbExport", "导出[&O]"},
            {"tbPrint", "打印[&P]"},    {"tbJP", "简拼[&K]"},      {"rbJC", "检测[&C]"},
            {"tbBL", "表栏[&M]"},       {"tbExit", "退出[&E]"},    {"sbCopy", "整行复制(&R)"},
            {"sbPaste", "整行粘贴(&N)"}, {"spPicture", "图片设置(&T)"}, {"spGHS", "供货商(&G)"},
            {"spFirst", "首页"},        {"spPrior", "上页"},       {"spNext", "下页"},
            {"spLast", "尾页"},         {"CheckBox1", "不显示停用物品"}};
        for (const auto &[name, text] : texts) QCOMPARE(child<QAbstractButton>(w, name)->text(), text);
        QVERIFY(child<QCheckBox>(w, "CheckBox1")->isChecked());
        QVERIFY(!child<QAbstractButton>(w, "sbPaste")->isEnabled());
        QCOMPARE(child<QLineEdit>(w, "Edit_PageSize")->toolTip(), QStringLiteral("值为[0]时不分页"));
        QCOMPARE(child<QComboBox>(w, "ComboBox_FilterItems")->count(), 9);

        // The tree: categories, the uncategorised nodes, the command nodes.
        QTreeWidget *tree = treeOf(w);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("物品类别"));
        QStringList top;
        for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i) top << tree->topLevelItem(0)->child(i)->text(0);
        QCOMPARE(top.mid(0, 4), QStringList({"01.原材料", "02.五金工具", "03.劳保用品", "04.办公用品"}));
        QCOMPARE(QSet<QString>(top.begin() + 4, top.end()),
                 QSet<QString>({"??.请归类", "09.请归类", "@@.请归类"})); // the engines sort a null apart
        QCOMPARE(tree->topLevelItemCount(), 3);
        QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("新增类别"));
        QCOMPARE(tree->topLevelItem(2)->text(0), QStringLiteral("刷新列表"));

        // The root lists every enabled item, the uncategorised ones too;
        // unticking the box adds the disabled ones.
        GridView *grid = w->grid();
        QCOMPARE(ShownRows(grid), all - 1);
        child<QCheckBox>(w, "CheckBox1")->setChecked(false);
        QCOMPARE(ShownRows(grid), all);
        selectNode(w, QStringLiteral("??"));
        QCOMPARE(shownCodes(grid), QStringList({"040005"}));
        selectNode(w, QStringLiteral("@@"));
        QCOMPARE(shownCodes(grid), QStringList({"040006"}));
        selectNode(w, QStringLiteral("09"));
        QCOMPARE(shownCodes(grid), QStringList({"040003"}));
        // A category shows its sub-categories' goods too.
        selectNode(w, QStringLiteral("01"));
        QCOMPARE(ShownRows(grid), 8);
        QVERIFY(node(w, QStringLiteral("0101")));

        // Without paging the filter follows every keystroke (in lower case).
        selectNode(w, QStringLiteral("%"));
        auto *filter = child<QLineEdit>(w, "Edit_FilterContent");
        QTest::keyClicks(filter, QStringLiteral("ljtls"));
        QCOMPARE(shownCodes(grid), QStringList({"02030001", "02030002"}));
        // With paging it waits for Enter.
        auto *size = child<QLineEdit>(w, "Edit_PageSize");
        size->setText(QStringLiteral("1"));
        emit size->editingFinished();
        QCOMPARE(ShownRows(grid), 1);
        QCOMPARE(child<QLabel>(w, "lbPageTotal")->text(), QStringLiteral("第1页 共2页 记录总数：2"));
        click(w, "spNext");
        QCOMPARE(shownCodes(grid), QStringList({"02030002"}));
        filter->setFocus();
        QTest::keyClicks(filter, QStringLiteral("x"));
        QCOMPARE(shownCodes(grid), QStringList({"02030002"}));
        QTest::keyClick(filter, Qt::Key_Return);
        QCOMPARE(ShownRows(grid), 0);
        // The field list: changing it clears the text.
        child<QComboBox>(w, "ComboBox_FilterItems")->setCurrentIndex(2);
        QVERIFY(filter->text().isEmpty());

        // The page size is kept when the window closes.
        w->close();
        QVERIFY(!FormZL_SP);
        QCOMPARE(DefaultIni().readInteger(QStringLiteral("FormZL_SP"), QStringLiteral("PageSize"), 0), 1);
    }

    void editing_data() { AddEngineColumn(); }
    void editing()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        TFormZL_SP w(nullptr, fx.db());
        w.show();
        GridView *grid = w.grid();

        // New rows: refused at the root and above a leaf, made in a leaf.
        click(&w, "nbInsert");
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("请先在左侧窗口中选择具体的[物品类别]！"));
        selectNode(&w, QStringLiteral("02"));
        click(&w, "nbInsert");
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("请先在左侧窗口中选择[02.五金工具]的最下一级类别！"));
        const int shown = ShownRows(grid);
        selectNode(&w, QStringLiteral("0202"));
        grid->setCurrentCell(0, QStringLiteral("BM"));
        click(&w, "nbInsert");
        QCOMPARE(ShownRows(grid), 4);
        const int row = grid->currentIndex().row();
        QCOMPARE(ShownText(grid, row, QStringLiteral("BM")), QStringLiteral("02020004"));
        QCOMPARE(ShownText(grid, row, QStringLiteral("JLDW")), QStringLiteral("把"));
        QVERIFY(TypeInto(grid, row, QStringLiteral("MC"), QStringLiteral("深度尺")));
        QCOMPARE(ShownText(grid, row, QStringLiteral("JP")), QStringLiteral("SDC"));
        Q_UNUSED(shown);

        // A node change with the row unsaved: Yes (the default) saves; when
        // that fails the list, its rows and the node stay.
        grid->gridModel()->setValue(grid->sourceRow(row), QStringLiteral("BM"), QVariant());
        fx.msgs.clear();
        selectNode(&w, QStringLiteral("0201"));
        QCOMPARE(fx.msgs.seen().at(0).text, QStringLiteral("数据没有保存，现在保存吗？"));
        QCOMPARE(fx.msgs.seen().at(0).defaultButton, int(MB_Yes));
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("当前行的[物品编码]还没有填呢！"));
        QCOMPARE(TreeItemCode(treeOf(&w)->currentItem()), QStringLiteral("0202"));
        QCOMPARE(ShownRows(grid), 4);
        QCOMPARE(grid->currentIndex().row(), row);
        // The code typed, the save goes through.
        QVERIFY(TypeInto(grid, row, QStringLiteral("BM"), QStringLiteral("02020009")));
        click(&w, "tbSave");
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(fx.db().scalar(QStringLiteral("select MC from BM_SP where BM='02020009'")).toString(),
                 QStringLiteral("深度尺"));

        // A used item is not deleted; a free one is, at the save.
        grid->setCurrentCell(grid->sourceRow(0), QStringLiteral("BM"));
        QCOMPARE(ShownText(grid, 0, QStringLiteral("BM")), QStringLiteral("02020001"));
        click(&w, "nbDelete");
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("该[物品]在[库存]中已使用，不能删除！"));
        QCOMPARE(ShownRows(grid), 4);
        grid->setCurrentCell(grid->gridModel()->rowCount() - 1, QStringLiteral("BM"));
        click(&w, "nbDelete");
        QCOMPARE(ShownRows(grid), 3);

        // Closing with the deletion unsaved asks; No (the default) stays open.
        fx.msgs.clear();
        QVERIFY(!w.close());
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
        QCOMPARE(fx.msgs.seen().last().defaultButton, int(MB_No));
        click(&w, "tbSave");
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_SP where BM='02020009'")), 0);

        // Row copy and paste.
        click(&w, "sbCopy");
        QVERIFY(child<QAbstractButton>(&w, "sbPaste")->isEnabled());

        // The command nodes: the category window through the menu (its right
        // applies there), and the tree rebuilt.
        QStringList ran;
        SetMenuItemRunner([&](const QString &item) { ran << item; });
        fx.msgs.answer(MB_Yes);
        emit treeOf(&w)->itemClicked(treeOf(&w)->topLevelItem(1), 0);
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("您确信要新增类别吗?"));
        QCOMPARE(ran, QStringList({"ZL_SPLB"}));
        fx.db().exec(QStringLiteral("insert into BM_SPLB(BM,MC,FL,CC,QY_FLAG) values('05','备品备件','*',0,'T')"));
        fx.msgs.answer(MB_Yes);
        emit treeOf(&w)->itemClicked(treeOf(&w)->topLevelItem(2), 0);
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("您确信要刷新列表吗?"));
        QVERIFY(node(&w, QStringLiteral("05")));
        SetMenuItemRunner({});
    }

    // A click on another category whose change the refused save stops: the
    // tree stays on the category whose rows are shown, selection included.
    void refusedNodeChangeKeepsTheTreeOnTheNode_data() { AddEngineColumn(); }
    void refusedNodeChangeKeepsTheTreeOnTheNode()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        TFormZL_SP w(nullptr, fx.db());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        GridView *grid = w.grid();
        selectNode(&w, QStringLiteral("02"));
        selectNode(&w, QStringLiteral("0202"));
        grid->setCurrentCell(0, QStringLiteral("BM"));
        click(&w, "nbInsert");
        const int rows = ShownRows(grid);
        grid->gridModel()->setValue(grid->sourceRow(grid->currentIndex().row()), QStringLiteral("BM"), QVariant());
        QTreeWidget *tree = treeOf(&w);
        QTreeWidgetItem *shown = node(&w, QStringLiteral("0202"));
        QTreeWidgetItem *other = node(&w, QStringLiteral("01"));
        fx.msgs.clear();
        fx.msgs.answer(MB_Yes);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(other).center());
        QCoreApplication::processEvents();
        QCOMPARE(fx.msgs.lastText(), QStringLiteral("当前行的[物品编码]还没有填呢！"));
        QCOMPARE(tree->currentItem(), shown);
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>({shown}));
        QCOMPARE(ShownRows(grid), rows);
    }

    void unreadableAccountSet()
    {
        // A database without the goods tables: the window still opens (no
        // exception reaches the menu) and says what failed.
        TempHome home;
        QTemporaryDir dir;
        Db empty(QStringLiteral("empty"));
        OpenFreshDb(empty, DbEngine::SQLite, dir.path());
        MsgRecorder msgs;
        TFormZL_SP w(nullptr, empty);
        QVERIFY(msgs.sawText(QStringLiteral("读取失败！")));
        QCOMPARE(w.grid()->model()->rowCount(), 0);
    }

    void checkWindow_data() { AddEngineColumn(); }
    void checkWindow()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        fx.db().exec(QStringLiteral("insert into RKD_MX(ID,XH,SPBM,SPMC) values('R1',1,'X9001','幽灵螺丝')"));
        fx.db().exec(QStringLiteral("insert into RKD_MX(ID,XH,SPBM,SPMC) values('R1',2,'X9001','幽灵螺丝')"));
        fx.db().exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL) values('01','X9002',1)"));
        fx.db().exec(QStringLiteral("update BM_SP set TM='6900000000001' where BM in ('040001','040002')"));
        fx.db().exec(QStringLiteral("update BM_SP set TM='' where BM in ('040003','040004')"));
        // A table the catalogue lists that this account set lacks.
        fx.db().exec(QStringLiteral("drop table SP_BQDY"));
        TFormZL_SP w(nullptr, fx.db());
        WhenShown<TFormCheckError>([&](TFormCheckError *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("物品资料检测"));
            QCOMPARE(child<QAbstractButton>(dlg, "tbJC")->text(), QStringLiteral("检验[&J]"));
            QCOMPARE(child<QAbstractButton>(dlg, "tbPrint")->text(), QStringLiteral("打印[&P]"));
            QCOMPARE(child<QAbstractButton>(dlg, "tbExit")->text(), QStringLiteral("退出[&E]"));
            click(dlg, "tbJC");
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("检测完成！"));
            QCOMPARE(dlg->reportText().split(QLatin1Char('\n')),
                     QStringList({" ", "=>在[库存]有，在[物品编码表]不存在的物品：", "物品编码：X9002", " ",
                                  "=>在[采购入库单明细]有，在[物品编码表]不存在的物品：", "物品编码：X9001  物品名称：幽灵螺丝",
                                  " ", "=>在[物品编码表]中[条码]重复的物品：",
                                  "物品编码：040001  物品名称：A4复印纸  物品条码：6900000000001",
                                  "物品编码：040002  物品名称：中性笔  物品条码：6900000000001"}));
            click(dlg, "tbExit");
        });
        click(&w, "rbJC");
        // The check changed nothing.
        QCOMPARE(fx.count(QStringLiteral("select count(*) from RKD_MX")), 2);
    }
};

QTEST_MAIN(TestGoodsWindow)
#include "test_goods_window.moc"
