// The supplier picker opened through its launcher on both engines: the
// tree without command nodes, enabled suppliers only, the filter in lower
// case, paging, new rows under a leaf category with the next code and the
// initials, the refused save, the silent save of a choice, the delete
// guard, the closing question and the page size kept.
#include "core/ui/CodeTreeWidget.h"
#include "core/ui/PickerLaunchers.h"
#include "core/grid/GridRoutines.h"
#include "masterdata/TFormChoiceGHS.h"
#include "support/PickerFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace {
template <class T> T *child(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
GridView *gridOf(QWidget *w) { return child<GridView>(w, "DBGridEh1"); }
QLineEdit *filterOf(QWidget *w) { return child<QLineEdit>(w, "Edit_FilterContent"); }
void click(QWidget *w, const char *name) { child<QAbstractButton>(w, name)->click(); }

QTreeWidgetItem *node(QWidget *w, const QString &code)
{
    QTreeWidgetItem *root = child<QTreeWidget>(w, "tv_lb")->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->data(0, Qt::UserRole).toString() == code) return root->child(i);
    return nullptr;
}
void selectNode(QWidget *w, const QString &code) { child<QTreeWidget>(w, "tv_lb")->setCurrentItem(node(w, code)); }

int findShown(GridView *grid, const QString &code)
{
    for (int r = 0; r < ShownRows(grid); ++r)
        if (ShownText(grid, r, QStringLiteral("BM")) == code) return r;
    return -1;
}
} // namespace

class TestChoiceGHS : public QObject {
    Q_OBJECT
private slots:
    void listFilterPaging_data() { AddEngineColumn(); }
    void listFilterPaging()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        const int enabled = fx.count(QStringLiteral("select count(*) from BM_GHS where QY_FLAG='T' and LB is not null"));
        WhenShown<TFormChoiceGHS>([&](TFormChoiceGHS *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("<<供货商>>选择"));
            const QList<QPair<const char *, QString>> buttons{
                {"tbSave", "保存[&S]"}, {"tbChoice", "选中[&O]"}, {"tbJP", "简拼[&J]"}, {"tbBL", "表栏[&B]"},
                {"tbHotKey", "热键[&H]"}, {"tbExit", "退出[&E]"}, {"CheckBox1", "双击选中"}, {"spFirst", "首页"},
                {"spPrior", "上页"}, {"spNext", "下页"}, {"spLast", "尾页"}};
            for (const auto &[name, text] : buttons) QCOMPARE(child<QAbstractButton>(dlg, name)->text(), text);
            QVERIFY(child<QCheckBox>(dlg, "CheckBox1")->isChecked());
            QCOMPARE(gridOf(dlg)->toolTip(), QStringLiteral("双击或+ => 选中；Ctrl+C => 复制 ；Ctrl+V => 粘贴"));
            QCOMPARE(child<QComboBox>(dlg, "ComboBox_FilterItems")->count(), 8);
            QCOMPARE(child<QLineEdit>(dlg, "Edit_PageSize")->text(), QStringLiteral("20"));
            auto *tree = child<QTreeWidget>(dlg, "tv_lb");
            QCOMPARE(tree->topLevelItemCount(), 1); // no command nodes
            QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("供货商类别"));
            QCOMPARE(tree->topLevelItem(0)->childCount(), 4);
            GridView *grid = gridOf(dlg);
            GridModel *m = grid->gridModel();
            QCOMPARE(m->column(m->columnIndex(QStringLiteral("MC"))).size, 60); // from the catalogue
            // Enabled suppliers with a category; 02003 is disabled.
            QCOMPARE(ShownRows(grid), enabled);
            QCOMPARE(findShown(grid, QStringLiteral("02003")), -1);

            // Lower-case initials; with paging the filter waits for Enter.
            filterOf(dlg)->setFocus();
            QTest::keyClicks(filterOf(dlg), QStringLiteral("szad"));
            QCOMPARE(ShownRows(grid), enabled);
            QTest::keyClick(filterOf(dlg), Qt::Key_Return);
            QCOMPARE(ShownRows(grid), 1);
            QCOMPARE(ShownText(grid, 0, QStringLiteral("BM")), QStringLiteral("03001"));
            QVERIFY(dlg->isVisible());
            // Changing the field clears the text; a category narrows the list.
            child<QComboBox>(dlg, "ComboBox_FilterItems")->setCurrentText(QStringLiteral("名称"));
            QVERIFY(filterOf(dlg)->text().isEmpty());
            selectNode(dlg, QStringLiteral("01"));
            QCOMPARE(ShownRows(grid), 3);

            // Paging by three, from the root.
            selectNode(dlg, QStringLiteral("%"));
            child<QTreeWidget>(dlg, "tv_lb")->setCurrentItem(child<QTreeWidget>(dlg, "tv_lb")->topLevelItem(0));
            auto *size = child<QLineEdit>(dlg, "Edit_PageSize");
            size->setText(QStringLiteral("3"));
            emit size->editingFinished();
            QCOMPARE(ShownRows(grid), 3);
            QCOMPARE(dlg->pageCount(), (enabled + 2) / 3);
            QCOMPARE(child<QLabel>(dlg, "lbPageTotal")->text(),
                     QStringLiteral("第1页 共%1页 记录总数：%2").arg(dlg->pageCount()).arg(enabled));
            QVERIFY(!child<QAbstractButton>(dlg, "spPrior")->isEnabled());
            click(dlg, "spNext");
            QCOMPARE(ShownText(grid, 0, QStringLiteral("BM")), QStringLiteral("02001"));
            click(dlg, "spLast");
            QVERIFY(!child<QAbstractButton>(dlg, "spNext")->isEnabled());
            // Without paging the filter follows every keystroke.
            size->setText(QStringLiteral("0"));
            emit size->editingFinished();
            QCOMPARE(ShownRows(grid), enabled);
            child<QComboBox>(dlg, "ComboBox_FilterItems")->setCurrentText(QStringLiteral("全部"));
            QTest::keyClicks(filterOf(dlg), QStringLiteral("wxhg"));
            QCOMPARE(ShownRows(grid), 1);
            // Enter with a filter and no paging chooses.
            QTest::keyClick(filterOf(dlg), Qt::Key_Return);
            QVERIFY(!dlg->isVisible());
        });
        QString code, name;
        QVERIFY(ChoiceGHS(code, name));
        QCOMPARE(code, QStringLiteral("01002"));
        QCOMPARE(name, QStringLiteral("无锡华光铜业有限公司"));
        // The page size is kept for the next time.
        QCOMPARE(DefaultIni().readInteger(QStringLiteral("FormChoiceGHS"), QStringLiteral("PageSize"), 20), 0);
    }

    void newSupplierSavedByChoosing_data() { AddEngineColumn(); }
    void newSupplierSavedByChoosing()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        fx.db().exec(QStringLiteral("update GG_TB_MX set KD=10 where TableName='BM_GHS' and MC='JP'"));
        WhenShown<TFormChoiceGHS>([&](TFormChoiceGHS *dlg) {
            GridView *grid = gridOf(dlg);
            // Not under the root.
            click(dlg, "nbInsert");
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("请先在左侧窗口中选择具体的[供货商类别]！"));
            QCOMPARE(grid->gridModel()->rowCount(), dlg->list().model().rowCount());
            QVERIFY(!HasUnsavedData(&dlg->list().model()));

            // Under 02: after 02003 (disabled, still counted).
            selectNode(dlg, QStringLiteral("02"));
            click(dlg, "nbInsert");
            int row = grid->currentIndex().row();
            QCOMPARE(ShownText(grid, row, QStringLiteral("BM")), QStringLiteral("02004"));
            QCOMPARE(ShownText(grid, row, QStringLiteral("LB")), QStringLiteral("02"));
            QCOMPARE(ShownText(grid, row, QStringLiteral("QY_FLAG")), QStringLiteral("T"));
            QVERIFY(TypeInto(grid, row, QStringLiteral("MC"), QStringLiteral("苏州精工刀具厂")));
            QCOMPARE(ShownText(grid, row, QStringLiteral("JP")), QStringLiteral("SZJGDJC"));
            // The next new row continues the serial.
            click(dlg, "nbInsert");
            const int second = grid->currentIndex().row();
            QCOMPARE(ShownText(grid, second, QStringLiteral("BM")), QStringLiteral("02005"));
            // Initials longer than their column are cut to its width.
            QVERIFY(TypeInto(grid, second, QStringLiteral("MC"), QStringLiteral("北京华夏物资贸易有限责任公司")));
            QCOMPARE(ShownText(grid, second, QStringLiteral("JP")), QStringLiteral("BJHXWZMYYX"));
            // Without a category, then without a code too.
            QVERIFY(TypeInto(grid, second, QStringLiteral("LB"), QString()));
            fx.msgs.clear();
            click(dlg, "tbSave");
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("当前行的[类别]还没有填呢！"));
            // The cursor waits in the cell the message names.
            QCOMPARE(grid->currentIndex().row(), second);
            QCOMPARE(grid->currentIndex().column(), grid->gridModel()->columnIndex(QStringLiteral("LB")));
            QVERIFY(TypeInto(grid, second, QStringLiteral("BM"), QString()));
            click(dlg, "tbSave");
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("当前行的[编码]还没有填呢！"));
            QCOMPARE(grid->currentIndex().row(), second);
            QCOMPARE(grid->currentIndex().column(), grid->gridModel()->columnIndex(QStringLiteral("BM")));
            QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_GHS where BM like '0200%' and BM > '02003'")), 0);
            // A choice on the refused row saves silently, fails, stays open.
            const int before = fx.msgs.count();
            click(dlg, "tbChoice");
            QVERIFY(dlg->isVisible());
            QCOMPARE(fx.msgs.count(), before + 1);
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("当前行的[编码]还没有填呢！"));
            click(dlg, "nbDelete");
            // Choosing the new row saves it without "保存成功！" and returns it.
            row = findShown(grid, QStringLiteral("02004"));
            grid->setCurrentIndex(grid->model()->index(row, 1));
            fx.msgs.clear();
            click(dlg, "tbChoice");
            QVERIFY(!fx.msgs.sawText(QStringLiteral("保存成功！")));
            QVERIFY(!dlg->isVisible());
        });
        QString code = QStringLiteral("x"), name = QStringLiteral("y");
        QVERIFY(ChoiceGHS(code, name));
        QCOMPARE(code, QStringLiteral("02004"));
        QCOMPARE(name, QStringLiteral("苏州精工刀具厂"));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_GHS where BM='02004' and LB='02' and JP='SZJGDJC' "
                                         "and QY_FLAG='T'")),
                 1);
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_GHS where BM='02005'")), 0);
    }

    void guardsAndQuestions_data() { AddEngineColumn(); }
    void guardsAndQuestions()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        fx.db().exec(QStringLiteral("insert into RKD_ZB(ID,GHSBM) values('RK-TEST-1','01001')"));
        fx.db().exec(QStringLiteral("insert into BM_GHSLB(BM,MC,FL,CC,QY_FLAG) values('1001','本地零星','10',1,'T')"));
        WhenShown<TFormChoiceGHS>([&](TFormChoiceGHS *dlg) {
            GridView *grid = gridOf(dlg);
            // A supplier that a document names can be neither deleted nor
            // given another code.
            int row = findShown(grid, QStringLiteral("01001"));
            grid->setCurrentIndex(grid->model()->index(row, 1));
            click(dlg, "nbDelete");
            QVERIFY(fx.msgs.lastText().startsWith(QStringLiteral("该[供货商]在[")));
            QVERIFY(fx.msgs.lastText().endsWith(QStringLiteral("]中已使用，不能删除！")));
            QVERIFY(findShown(grid, QStringLiteral("01001")) >= 0);
            QVERIFY(!TypeInto(grid, row, QStringLiteral("BM"), QStringLiteral("01009")));
            QVERIFY(fx.msgs.lastText().endsWith(QStringLiteral("]中已使用，不能修改编码！")));
            // A typed code of another supplier is refused; an unused one may
            // be recoded.
            row = findShown(grid, QStringLiteral("01003"));
            QVERIFY(!TypeInto(grid, row, QStringLiteral("BM"), QStringLiteral("01002")));
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("该编码已存在!"));

            // A supplier removed while unused, then named by a document saved
            // elsewhere, is not deleted: the save fails and rolls back.
            row = findShown(grid, QStringLiteral("01002"));
            grid->setCurrentIndex(grid->model()->index(row, 1));
            click(dlg, "nbDelete");
            QCOMPARE(findShown(grid, QStringLiteral("01002")), -1);
            row = findShown(grid, QStringLiteral("01003"));
            QVERIFY(TypeInto(grid, row, QStringLiteral("MC"), QStringLiteral("苏州长城润滑油商行")));
            fx.db().exec(QStringLiteral("insert into RKD_ZB(ID,GHSBM) values('RK-TEST-2','01002')"));
            click(dlg, "tbSave");
            QVERIFY(fx.msgs.lastText().startsWith(QStringLiteral("保存失败！原因：该[供货商]在[")));
            QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_GHS where BM='01002'")), 1);
            QCOMPARE(fx.db().scalar(QStringLiteral("select MC from BM_GHS where BM='01003'")).toString(),
                     QStringLiteral("苏州长城润滑油经营部"));

            // Answered No, a reload drops the cached changes.
            fx.msgs.answer(MB_No);
            selectNode(dlg, QStringLiteral("10"));
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("数据没有保存，现在保存吗？"));
            QVERIFY(!HasUnsavedData(&dlg->list().model()));
            // New suppliers only under a category without sub-categories.
            click(dlg, "nbInsert");
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("请先在左侧窗口中选择[10.其他供货商]的最下一级类别！"));
            QTreeWidgetItem *sub = node(dlg, QStringLiteral("10"))->child(0);
            QVERIFY(sub);
            child<QTreeWidget>(dlg, "tv_lb")->setCurrentItem(sub);
            QCOMPARE(ShownRows(grid), 0);
            click(dlg, "nbInsert");
            QCOMPARE(ShownText(grid, grid->currentIndex().row(), QStringLiteral("BM")), QStringLiteral("1001001"));
            click(dlg, "nbDelete");

            // A reload whose save is refused keeps the rows and the node.
            selectNode(dlg, QStringLiteral("03"));
            click(dlg, "nbInsert");
            row = grid->currentIndex().row();
            QVERIFY(TypeInto(grid, row, QStringLiteral("BM"), QString()));
            fx.msgs.clear();
            fx.msgs.answer(MB_Yes);
            selectNode(dlg, QStringLiteral("02"));
            QCOMPARE(fx.msgs.seen().first().text, QStringLiteral("数据没有保存，现在保存吗？"));
            QCOMPARE(fx.msgs.seen().first().defaultButton, int(MB_Yes));
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("当前行的[编码]还没有填呢！"));
            QCOMPARE(TreeItemCode(child<QTreeWidget>(dlg, "tv_lb")->currentItem()), QStringLiteral("03"));
            QCOMPARE(dlg->query().category, QStringLiteral("03"));
            QVERIFY(HasUnsavedData(&dlg->list().model()));

            // Closing with unsaved rows asks; No keeps the window open.
            fx.msgs.clear();
            fx.msgs.answer(MB_No);
            QTest::keyClick(filterOf(dlg), Qt::Key_Escape);
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
            QCOMPARE(fx.msgs.seen().last().defaultButton, int(MB_No));
            QVERIFY(dlg->isVisible());
            // Keys: F2 the grid, F3 the tree, F1 the filter.
            QTest::keyClick(filterOf(dlg), Qt::Key_F2);
            QCOMPARE(QApplication::focusWidget(), grid);
            QTest::keyClick(grid, Qt::Key_F3);
            QCOMPARE(QApplication::focusWidget(), child<QWidget>(dlg, "tv_lb"));
            QTest::keyClick(child<QWidget>(dlg, "tv_lb"), Qt::Key_F1);
            QCOMPARE(QApplication::focusWidget(), filterOf(dlg));
            click(dlg, "tbHotKey");
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("[F1过滤][F2明细][F3供货商类别]"));
            QCOMPARE(fx.msgs.lastCaption(), QStringLiteral("[热键]提示："));
            fx.msgs.answer(MB_Yes);
            click(dlg, "tbExit");
            QVERIFY(!dlg->isVisible());
        });
        QString code = QStringLiteral("x"), name = QStringLiteral("y");
        QVERIFY(!ChoiceGHS(code, name));
        QCOMPARE(code, QStringLiteral("x"));
        QCOMPARE(name, QStringLiteral("y"));
    }

    // Another workstation changed a supplier after the picker read it: the
    // picker's save and its initials rebuild both fail naming it, write
    // nothing and keep the typed value.
    void supplierChangedElsewhereIsNotOverwritten_data() { AddEngineColumn(); }
    void supplierChangedElsewhereIsNotOverwritten()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        Db other(QStringLiteral("other_workstation"));
        OpenSecondConnection(other, fx.db());
        WhenShown<TFormChoiceGHS>([&](TFormChoiceGHS *dlg) {
            GridView *grid = gridOf(dlg);
            const int row = findShown(grid, QStringLiteral("01001"));
            QVERIFY(TypeInto(grid, row, QStringLiteral("DH"), QStringLiteral("021-11111111")));
            other.exec(QStringLiteral("update BM_GHS set DH='021-22222222' where BM='01001'"));
            click(dlg, "tbSave");
            QVERIFY2(fx.msgs.lastText().startsWith(QStringLiteral("保存失败！原因：要修改的记录[01001]已被其他用户修改或删除")),
                     qPrintable(fx.msgs.lastText()));
            fx.msgs.answer(MB_Yes);
            click(dlg, "tbJP");
            QVERIFY2(fx.msgs.lastText().startsWith(QStringLiteral("生成简拼失败！原因：要修改的记录[01001]")),
                     qPrintable(fx.msgs.lastText()));
            QCOMPARE(other.scalar(QStringLiteral("select DH from BM_GHS where BM='01001'")).toString(),
                     QStringLiteral("021-22222222"));
            QVERIFY(HasUnsavedData(&dlg->list().model()));
            QCOMPARE(ShownText(grid, row, QStringLiteral("DH")), QStringLiteral("021-11111111"));
            fx.msgs.answer(MB_Yes);
            click(dlg, "tbExit");
        });
        QString code, name;
        QVERIFY(!ChoiceGHS(code, name));
    }
};

QTEST_MAIN(TestChoiceGHS)
#include "test_choice_ghs.moc"
