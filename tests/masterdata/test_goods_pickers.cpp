// The goods pickers through their launchers, on both engines: the list
// protocol (several ticked across pages in ticking order, the current row
// when nothing is ticked, single selection, the add-new mode that saves
// before it chooses, the right SPTZ), the stocked goods of one warehouse
// with and without negative stock, and the search among a document's lines
// with the counted quantities of a stocktake.
#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"
#include "core/session/SessionState.h"
#include "core/ui/PickerLaunchers.h"
#include "masterdata/PagedListPanel.h"
#include "masterdata/TFormChoiceSP.h"
#include "masterdata/TFormChoiceSP_KC.h"
#include "masterdata/TFormSearchSP.h"
#include "masterdata/TFormShowSP.h"
#include "support/PickerFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {
template <class T> T *child(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
void click(QWidget *w, const char *name) { child<QAbstractButton>(w, name)->click(); }
GridView *gridOf(QWidget *w) { return child<GridView>(w, "DBGridEh1"); }

void setPageSize(QWidget *w, int size)
{
    auto *edit = child<QLineEdit>(w, "Edit_PageSize");
    edit->setText(QString::number(size));
    emit edit->editingFinished();
}
// Ticks the item of a shown row by a click in its check column.
void tick(GridView *grid, int viewRow)
{
    emit grid->clicked(grid->model()->index(viewRow, grid->gridModel()->columnIndex(QStringLiteral("XZ"))));
}
QTreeWidgetItem *findNode(QTreeWidgetItem *from, const QString &code)
{
    if (from->data(0, Qt::UserRole).toString() == code) return from;
    for (int i = 0; i < from->childCount(); ++i)
        if (QTreeWidgetItem *hit = findNode(from->child(i), code)) return hit;
    return nullptr;
}
void selectNode(QWidget *w, const QString &code)
{
    auto *tree = child<QTreeWidget>(w, "tv_lb");
    QTreeWidgetItem *item = findNode(tree->topLevelItem(0), code);
    QVERIFY2(item, qPrintable(code));
    tree->setCurrentItem(item);
    emit tree->itemClicked(item, 0);
}
QStringList shownCodes(GridView *grid)
{
    QStringList out;
    for (int r = 0; r < ShownRows(grid); ++r) out << ShownText(grid, r, QStringLiteral("BM"));
    return out;
}

// The line grid of an open document: goods code and counted quantity.
struct DocumentLines {
    DocumentLines(const QStringList &codes)
    {
        GridColumn qty = GridColumn::decimal(QStringLiteral("SPSL"), QStringLiteral("实盘数量"), 2);
        qty.editable = true;
        model.setColumns({GridColumn::text(QStringLiteral("SPBM"), QStringLiteral("物品编码")), qty});
        QVector<DbRow> rows;
        for (const QString &c : codes) {
            DbRow r;
            r.append(QStringLiteral("SPBM"), c);
            r.append(QStringLiteral("SPSL"), QVariant());
            rows << r;
        }
        model.loadRows(rows);
        model.setSetTextHandler([](const GridColumn &, const QString &text, QVariant &value) {
            value = text;
            return true;
        });
        grid.setGridModel(&model);
    }
    GridModel model;
    GridView grid;
};
} // namespace

class TestGoodsPickers : public QObject {
    Q_OBJECT
private slots:
    void severalAcrossPages_data() { AddEngineColumn(); }
    void severalAcrossPages()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        fx.db().exec(QStringLiteral("update BM_SP set QY_FLAG='F' where BM='01010002'"));
        fx.db().exec(QStringLiteral("update BM_SP set LB=null where BM='01010003'"));
        const int offered = fx.count(QStringLiteral("select count(*) from BM_SP")) - 2;
        QStringList ticked;
        WhenShown<TFormChoiceSP>([&](TFormChoiceSP *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("<<物品资料>>选择"));
            QVERIFY(dlg->windowState() & Qt::WindowMaximized);
            const QList<QPair<const char *, QString>> texts{
                {"tbSave", "保存[&S]"},   {"tbChoice", "选中[&O]"},   {"tbJP", "简拼[&J]"},
                {"tbBL", "表栏[&B]"},     {"tbHotKey", "热键[&H]"},   {"tbExit", "退出[&E]"},
                {"spChoiceAll", "全选(&C)"}, {"spRemoveALL", "全撤(&R)"}, {"sbCopy", "整行复制(&F)"},
                {"sbPaste", "整行粘贴(&N)"}, {"CheckBox1", "双击选中"}};
            for (const auto &[name, text] : texts) QCOMPARE(child<QAbstractButton>(dlg, name)->text(), text);
            QCOMPARE(gridOf(dlg)->toolTip(), QStringLiteral("双击或+ => 选中；Ctrl+C => 复制 ；Ctrl+V => 粘贴"));
            auto *tree = child<QTreeWidget>(dlg, "tv_lb");
            QCOMPARE(tree->topLevelItemCount(), 1); // no uncategorised or command nodes
            QCOMPARE(tree->topLevelItem(0)->childCount(), 4);
            GridView *grid = gridOf(dlg);
            QVERIFY(!grid->isColumnHidden(grid->gridModel()->columnIndex(QStringLiteral("XZ"))));
            // Enabled goods with a category only, the root included.
            QCOMPARE(ShownRows(grid), offered);
            QVERIFY(!shownCodes(grid).contains(QStringLiteral("01010002")));
            QVERIFY(!shownCodes(grid).contains(QStringLiteral("01010003")));

            // Three ticked on page 1, two on page 2: the ticks survive paging.
            setPageSize(dlg, 5);
            QCOMPARE(child<QLabel>(dlg, "lbPageTotal")->text(),
                     QStringLiteral("第1页 共%1页 记录总数：%2").arg((offered + 4) / 5).arg(offered));
            for (int r : {3, 0, 4}) {
                tick(grid, r);
                ticked << ShownText(grid, r, QStringLiteral("BM"));
            }
            QCOMPARE(ShownText(grid, 3, QStringLiteral("XZ")), QStringLiteral("T"));
            // A second click unticks.
            tick(grid, 1);
            tick(grid, 1);
            QCOMPARE(ShownText(grid, 1, QStringLiteral("XZ")), QStringLiteral("F"));
            click(dlg, "spNext");
            for (int r : {2, 1}) {
                tick(grid, r);
                ticked << ShownText(grid, r, QStringLiteral("BM"));
            }
            click(dlg, "spPrior");
            QCOMPARE(ShownText(grid, 0, QStringLiteral("XZ")), QStringLiteral("T"));
            QVERIFY(!grid->gridModel()->hasPendingChanges()); // ticks are no edits
            // The current row is not added to ticked codes.
            grid->setCurrentCell(grid->sourceRow(2), QStringLiteral("MC"));
            click(dlg, "tbChoice");
            QVERIFY(!dlg->isVisible());
        });
        QStringList list;
        QVERIFY(ChoiceSP(list));
        QCOMPARE(list, ticked);

        // Nothing ticked: the current row; 全选 and 全撤 act on the page.
        WhenShown<TFormChoiceSP>([&](TFormChoiceSP *dlg) {
            GridView *grid = gridOf(dlg);
            setPageSize(dlg, 4);
            click(dlg, "spChoiceAll");
            QCOMPARE(dlg->chooser().chosen().size(), 4);
            click(dlg, "spRemoveALL");
            QVERIFY(dlg->chooser().chosen().isEmpty());
            grid->setCurrentCell(grid->sourceRow(2), QStringLiteral("MC"));
            ticked = {ShownText(grid, 2, QStringLiteral("BM"))};
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Plus); // "+" chooses
            QVERIFY(!dlg->isVisible());
        });
        list.clear();
        QVERIFY(ChoiceSP(list));
        QCOMPARE(list, ticked);
        QCOMPARE(DefaultIni().readInteger(QStringLiteral("FormChoiceSP"), QStringLiteral("PageSize"), 0), 4);

        // Cancelled: false, and the caller's list as it was.
        WhenShown<TFormChoiceSP>([&](TFormChoiceSP *dlg) {
            tick(gridOf(dlg), 0);
            click(dlg, "tbExit");
        });
        list = QStringList{QStringLiteral("x")};
        QVERIFY(!ChoiceSP(list));
        QCOMPARE(list, QStringList({"x"}));
    }

    void singleSelection_data() { AddEngineColumn(); }
    void singleSelection()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        QString expected;
        WhenShown<TFormChoiceSP>([&](TFormChoiceSP *dlg) {
            QVERIFY(dlg->singleSelection());
            GridView *grid = gridOf(dlg);
            QVERIFY(grid->isColumnHidden(grid->gridModel()->columnIndex(QStringLiteral("XZ"))));
            QVERIFY(!child<QAbstractButton>(dlg, "spChoiceAll")->isEnabled());
            QVERIFY(!child<QAbstractButton>(dlg, "spRemoveALL")->isEnabled());
            // Double-click chooses only while "双击选中" is ticked.
            child<QCheckBox>(dlg, "CheckBox1")->setChecked(false);
            emit grid->doubleClicked(grid->model()->index(1, 2));
            QVERIFY(dlg->isVisible());
            // Enter in the filter without paging chooses the row it leads to.
            auto *filter = child<QLineEdit>(dlg, "Edit_FilterContent");
            filter->setFocus();
            QTest::keyClicks(filter, QStringLiteral("fhyj"));
            QCOMPARE(ShownRows(grid), 1);
            expected = ShownText(grid, 0, QStringLiteral("BM"));
            QTest::keyClick(filter, Qt::Key_Return);
            QVERIFY(!dlg->isVisible());
        });
        QStringList list{QStringLiteral("0"), QStringLiteral("0")};
        QVERIFY(ChoiceSP(list));
        QCOMPARE(list, QStringList({expected}));
        QCOMPARE(expected, QStringLiteral("030003"));
    }

    void addNewMode_data() { AddEngineColumn(); }
    void addNewMode()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        // A user without the right to change goods: nothing is saved and the
        // window stays; closing then asks about the unsaved item.
        Session().LoginName = QStringLiteral("zw");
        Session().OtherRights = QString();
        WhenShown<TFormChoiceSP>([&](TFormChoiceSP *dlg) {
            QVERIFY(dlg->addNewMode());
            QVERIFY(!child<QWidget>(dlg, "Panel_Footer")->isVisibleTo(dlg));
            GridView *grid = gridOf(dlg);
            QCOMPARE(ShownRows(grid), 0);
            selectNode(dlg, QStringLiteral("03"));
            QCOMPARE(ShownRows(grid), 0); // a category shows nothing in this mode
            click(dlg, "nbInsert");
            QCOMPARE(ShownRows(grid), 1);
            QVERIFY(TypeInto(grid, 0, QStringLiteral("MC"), QStringLiteral("防寒手套")));
            click(dlg, "tbChoice");
            QVERIFY(fx.msgs.lastText().startsWith(QStringLiteral("对不起，您没有[物品资料调整权]！")));
            QVERIFY(dlg->isVisible());
            // A node change keeps the unsaved item when its save is refused.
            selectNode(dlg, QStringLiteral("04"));
            QCOMPARE(ShownRows(grid), 1);
            QCOMPARE(child<QTreeWidget>(dlg, "tv_lb")->currentItem()->data(0, Qt::UserRole).toString(),
                     QStringLiteral("03"));
            fx.msgs.clear();
            fx.msgs.answer(MB_Yes);
            click(dlg, "tbExit");
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
            QVERIFY(!dlg->isVisible());
        });
        QStringList list{QStringLiteral("1"), QStringLiteral("0")};
        QVERIFY(!ChoiceSP(list));
        QCOMPARE(fx.count(QStringLiteral("select count(*) from BM_SP where MC='防寒手套'")), 0);

        // With the right: the new item is saved, then chosen as the only code.
        Session().LoginName = QStringLiteral("admin");
        WhenShown<TFormChoiceSP>([&](TFormChoiceSP *dlg) {
            selectNode(dlg, QStringLiteral("03"));
            click(dlg, "nbInsert");
            QVERIFY(TypeInto(gridOf(dlg), 0, QStringLiteral("MC"), QStringLiteral("防寒手套")));
            fx.msgs.clear();
            click(dlg, "tbChoice");
            QCOMPARE(fx.msgs.count(), 0); // saved without "保存成功！"
            QVERIFY(!dlg->isVisible());
        });
        QVERIFY(ChoiceSP(list));
        QCOMPARE(list, QStringList({"030006"}));
        QCOMPARE(fx.db().scalar(QStringLiteral("select MC from BM_SP where BM='030006'")).toString(),
                 QStringLiteral("防寒手套"));
    }

    void stockedGoods_data() { AddEngineColumn(); }
    void stockedGoods()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        fx.db().exec(QStringLiteral("update KC_KCDTB set KCSL=0 where CKBM='0101' and SPBM='01020002'"));
        fx.db().exec(QStringLiteral("update BM_SP set QY_FLAG='F' where BM='01010004'"));
        // Without negative stock: goods with a quantity above zero there.
        Session().AllowNegativeStock = false;
        WhenShown<TFormChoiceSP_KC>([&](TFormChoiceSP_KC *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("<<物品资料>>选择"));
            QVERIFY(!child<QWidget>(dlg, "tbSave"));
            QVERIFY(!child<QWidget>(dlg, "nbInsert"));
            QVERIFY(!child<QWidget>(dlg, "CheckBox1"));
            QCOMPARE(gridOf(dlg)->toolTip(), QStringLiteral("双击或+ => 选中"));
            GridView *grid = gridOf(dlg);
            QCOMPARE(shownCodes(grid), QStringList({"01010001", "01010002", "01010003", "01020001"}));
            QCOMPARE(grid->gridModel()->displayText(grid->sourceRow(0), grid->gridModel()->columnIndex(QStringLiteral("SL"))),
                     QStringLiteral("1200.00"));
            QVERIFY(!(grid->model()->flags(grid->model()->index(0, 3)) & Qt::ItemIsEditable));
            // Paged by two: the second page after the first page's last code.
            setPageSize(dlg, 2);
            click(dlg, "spNext");
            QCOMPARE(shownCodes(grid), QStringList({"01010003", "01020001"}));
            QCOMPARE(child<QLabel>(dlg, "lbPageTotal")->text(), QStringLiteral("第2页 共2页 记录总数：4"));
            tick(grid, 1);
            click(dlg, "spFirst");
            tick(grid, 0);
            // A double-click always chooses here.
            emit grid->doubleClicked(grid->model()->index(1, 3));
            QVERIFY(!dlg->isVisible());
        });
        QStringList list{QStringLiteral("0101")};
        QVERIFY(ChoiceSP_KC(list));
        QCOMPARE(list, QStringList({"01020001", "01010001"}));

        // With negative stock: every enabled item of the category, the
        // quantity empty where the warehouse holds none.
        Session().AllowNegativeStock = true;
        WhenShown<TFormChoiceSP_KC>([&](TFormChoiceSP_KC *dlg) {
            GridView *grid = gridOf(dlg);
            setPageSize(dlg, 0);
            selectNode(dlg, QStringLiteral("01"));
            QCOMPARE(shownCodes(grid), QStringList({"01010001", "01010002", "01010003", "01020001", "01020002",
                                                    "01030001", "01030002"}));
            GridModel *m = grid->gridModel();
            const int sl = m->columnIndex(QStringLiteral("SL"));
            QCOMPARE(m->displayText(grid->sourceRow(4), sl), QStringLiteral("0.00"));
            QVERIFY(m->value(grid->sourceRow(5), sl).isNull());
            // Single selection: exactly the current row.
            QVERIFY(grid->isColumnHidden(m->columnIndex(QStringLiteral("XZ"))));
            grid->setCurrentCell(grid->sourceRow(6), QStringLiteral("MC"));
            click(dlg, "tbChoice");
        });
        list = QStringList{QStringLiteral("0101"), QStringLiteral("0")};
        QVERIFY(ChoiceSP_KC(list));
        QCOMPARE(list, QStringList({"01030002"}));
    }

    void searchLines_data() { AddEngineColumn(); }
    void searchLines()
    {
        KG_ENGINE(engine);
        PickerFixture fx(engine);
        DocumentLines doc({"040001", "040002", "02030001", "040003", "040004", "040005", "02030001", "040006"});
        // Three searches for a code on lines 3 and 7: line 3, line 7, then the
        // question whether to start again (No, the default).
        WhenShown<TFormSearchSP>([&](TFormSearchSP *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("搜索物品"));
            QVERIFY(!child<QWidget>(dlg, "DBEdit_SPSL")->isVisibleTo(dlg));
            auto *code = child<QLineEdit>(dlg, "Edit_SPBM");
            auto *search = child<QPushButton>(dlg, "BitBtn1");
            search->click();
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("请先选择物品！"));
            code->setText(QStringLiteral("02030001"));
            emit code->editingFinished();
            QCOMPARE(child<QLabel>(dlg, "stSPMC")->text(), QStringLiteral("六角头螺栓"));
            search->click();
            QCOMPARE(doc.grid.currentIndex().row(), 2);
            QCOMPARE(search->text(), QStringLiteral("搜索下一处[&N]"));
            search->click();
            QCOMPARE(doc.grid.currentIndex().row(), 6);
            fx.msgs.clear();
            search->click();
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("已到结尾，没有搜索到该物品。是否从开始处搜索？"));
            QCOMPARE(fx.msgs.seen().last().defaultButton, int(MB_No));
            // Yes starts again at the first line.
            fx.msgs.answer(MB_Yes);
            search->click();
            QCOMPARE(doc.grid.currentIndex().row(), 2);
            // A code on no line.
            code->setText(QStringLiteral("01010001"));
            emit code->textEdited(code->text());
            QCOMPARE(search->text(), QStringLiteral("从开始处搜索[&S]"));
            emit code->editingFinished();
            search->click();
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("没有搜索到该物品！"));
            QVERIFY(code->text().isEmpty());
            // Nothing matches: a warning, the box emptied.
            code->setText(QStringLiteral("nothing"));
            emit code->editingFinished();
            QCOMPARE(fx.msgs.lastText(), QStringLiteral("无符合条件的物品！"));
            QVERIFY(code->text().isEmpty());
            child<QPushButton>(dlg, "BitBtn2")->click();
        });
        SearchSP(&doc.grid, 0);

        // The stocktake: initials that match two goods show the chooser; a
        // cancel leaves the box as typed; a choice goes to its line, where the
        // counted quantity is typed.
        WhenShown<TFormSearchSP>([&](TFormSearchSP *dlg) {
            auto *code = child<QLineEdit>(dlg, "Edit_SPBM");
            auto *quantity = child<QLineEdit>(dlg, "DBEdit_SPSL");
            QVERIFY(quantity->isVisibleTo(dlg));
            QVERIFY(!quantity->isEnabled());
            code->setText(QStringLiteral("ljtls"));
            WhenShown<TFormShowSP>([&](TFormShowSP *show) {
                QCOMPARE(show->windowTitle(), QStringLiteral("<<物品资料>>选择"));
                QCOMPARE(ShownRows(show->grid()), 2);
                show->reject();
            });
            emit code->editingFinished();
            QCOMPARE(code->text(), QStringLiteral("ljtls"));
            WhenShown<TFormShowSP>([&](TFormShowSP *show) {
                show->grid()->setCurrentCell(0, QString());
                show->accept();
            });
            emit code->editingFinished();
            QCOMPARE(code->text(), QStringLiteral("02030001"));
            QCOMPARE(doc.grid.currentIndex().row(), 2);
            QVERIFY(quantity->isEnabled());
            quantity->setText(QStringLiteral("36"));
            emit quantity->editingFinished();
            QCOMPARE(doc.model.value(2, QStringLiteral("SPSL")).toString(), QStringLiteral("36"));
            child<QPushButton>(dlg, "BitBtn2")->click();
        });
        SearchSP(&doc.grid, 1);
    }
};

QTEST_MAIN(TestGoodsPickers)
#include "test_goods_pickers.moc"
