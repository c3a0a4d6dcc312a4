// The fixed-asset windows as a user drives them, on both engines: the
// register from the main menu (category tree, filters, new assets, save
// rules, questions), its entry form with the photo, the parts and history
// windows, the repair order (asset entry, save, print, prior/next,
// delete) and the list of repair orders.
#include "app/FormMain.h"
#include "assets/TFormGDZC.h"
#include "assets/TFormGDZC_Input.h"
#include "assets/TFormGDZC_SubList.h"
#include "assets/TFormWXD.h"
#include "assets/TFormWXDQuery.h"
#include "core/ui/CodeTreeWidget.h"
#include "core/grid/GridView.h"
#include "core/reportui/ReportPreview.h"
#include "core/session/Rights.h"
#include "core/session/SessionState.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/MenuWindows.h"
#include "support/AssetFixture.h"
#include "support/PickerFixture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {
// Looks up a descendant of w by object name and type, and stops the whole run with qFatal when
// none matches, so a renamed or retyped control fails at once instead of dereferencing null
// further down.
template <class T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

// Works for any QAbstractButton, so the same helper presses the forms' QPushButtons and
// QToolButtons by name.
void click(QWidget *w, const char *name) { child<QAbstractButton>(w, name)->click(); }

// Text typed into a line box and the box left.
void typeLine(QWidget *w, const char *name, const QString &text)
{
    QLineEdit *edit = child<QLineEdit>(w, name);
    edit->setText(text);
    // QLineEdit::setText does not emit textEdited, which only user edits raise, so the signal is
    // sent by hand; editingFinished then stands in for the focus leaving the box, which is when
    // the forms check and take the value.
    emit edit->textEdited(text);
    emit edit->editingFinished();
}

// Breadth-first walk over the items the tree already holds, matched by TreeItemCode; the first
// match in level order wins and nullptr means no item has that code. Sub-categories not yet loaded
// are not found (see treeBranchesOpenWhenExpanded, where children exist only after expanding), so
// callers reach a child through its parent first.
QTreeWidgetItem *node(QTreeWidget *tree, const QString &code)
{
    QList<QTreeWidgetItem *> open;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) open << tree->topLevelItem(i);
    while (!open.isEmpty()) {
        QTreeWidgetItem *item = open.takeFirst();
        if (TreeItemCode(item) == code) return item;
        for (int i = 0; i < item->childCount(); ++i) open << item->child(i);
    }
    return nullptr;
}

// Makes the node current without emitting itemClicked, as keyboard navigation would;
// registerFromTheMenu relies on this to show that command nodes do nothing unless clicked.
void choose(QTreeWidget *tree, const QString &code)
{
    QTreeWidgetItem *item = node(tree, code);
    if (!item) qFatal("no tree node %s", qPrintable(code));
    tree->setCurrentItem(item);
}

// A small solid-colour picture written as photo.jpg in the given folder; entryFormWithPhoto reads
// the same file back to compare it byte for byte with what is stored.
QString writeJpeg(const QString &folder)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    const QString path = folder + QStringLiteral("/photo.jpg");
    image.save(path, "JPG");
    return path;
}
} // namespace

// Each private slot is a test function; a slot ending in _data fills the engine column so its
// partner runs once per database engine, and cleanup runs after every one of them.
class TestAssetWindows : public QObject {
    Q_OBJECT
private slots:
    // The hooks set by tests capture locals by reference (the photo path, the page text); clearing
    // them after each test keeps a later test from calling into a finished test's stack.
    void cleanup()
    {
        SetFileDialogHook({});
        SetReportPreviewHook({});
    }

    // Each of the five menu codes must have a window registered behind it; QVERIFY2 reports the
    // failing code.
    void windowsBehindTheirMenuItems()
    {
        for (const char *item : {"ZC_DJ", "ZC_BJ", "ZC_JL", "ZC_WXD", "ZC_WXDCX"})
            QVERIFY2(HasMenuWindow(QString::fromLatin1(item)), item);
    }

    void registerFromTheMenu_data() { AddEngineColumn(); }
    void registerFromTheMenu()
    {
        KG_ENGINE(engine);
        // The repair order added for 01010001 is what makes the delete further down refuse that
        // asset.
        AssetFixture f(engine);
        f.addOrder(QStringLiteral("WX1"), QStringLiteral("01010001"), QStringLiteral("T"));
        TFormMain main;
        main.show();
        // Opening through the main menu sets the FormGDZC pointer and adds a tab whose title is
        // checked next.
        main.MenuItemClick(QStringLiteral("ZC_DJ"));
        TFormGDZC *w = FormGDZC;
        QVERIFY(w);
        QCOMPARE(main.tabBar()->tabText(FormTabIndex(w)), QStringLiteral("登记固定资产"));
        GridView *grid = w->grid();
        // At the root all five fixture assets are listed.
        QCOMPARE(ShownRows(grid), 5);
        auto *tree = child<QTreeWidget>(w, "tv_lb");
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("固定资产类别"));
        QCOMPARE(child<QListWidget>(w, "CheckListBox1")->count(), 4);
        QCOMPARE(child<QComboBox>(w, "DBLookupComboboxEh_SYBM")->currentText(), QStringLiteral("全部"));

        // New assets only under a lowest-level category.
        QCOMPARE(w->insertRow(), -1);
        // At the root insertRow returns -1 and says a category must be chosen.
        QCOMPARE(f.msgs.lastText(), QStringLiteral("请先在左侧窗口中选择具体的[固定资产类别]！"));
        // Category 01 narrows the list to three assets, but as it has sub-categories a new asset
        // is still refused, with a message naming 01.
        choose(tree, QStringLiteral("01"));
        QCOMPARE(ShownRows(grid), 3);
        QCOMPARE(w->insertRow(), -1);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("请先在左侧窗口中选择[01.机器设备]的最下一级类别！"));
        // The command nodes are no categories: reached without a click
        // they do nothing and the tree stays on the list's category; a
        // click runs them (the category window's right: addCategoryNode).
        const int shown = f.msgs.count();
        // Made current without a click, the command node is undone: current item and shown
        // category both stay 01.
        choose(tree, kTreeAddNewCode);
        QCOMPARE(f.msgs.count(), shown);
        QCOMPARE(TreeItemCode(tree->currentItem()), QStringLiteral("01"));
        QCOMPARE(w->assetCategory(), QStringLiteral("01"));
        // A click on the refresh node runs it; the category goes back to % (all assets).
        emit tree->itemClicked(node(tree, kTreeRefresh), 0);
        QCOMPARE(w->assetCategory(), QStringLiteral("%"));
        // 01 is chosen first so its sub-categories are in the tree and node() can find 0101.
        choose(tree, QStringLiteral("01"));
        choose(tree, QStringLiteral("0101"));
        QCOMPARE(ShownRows(grid), 2);

        // The department filter shows its assets and gives new ones its code.
        auto *dept = child<QComboBox>(w, "DBLookupComboboxEh_SYBM");
        // No asset under 0101 belongs to 0402, so the list is empty; the new row still takes the
        // next code in the category (01010003 after 0001 and 0002) and 0402 from the filter.
        dept->setCurrentIndex(dept->findData(QStringLiteral("0402")));
        QCOMPARE(ShownRows(grid), 0);
        const int row = w->insertRow();
        QVERIFY(row >= 0);
        GridModel &m = w->assets().model();
        QCOMPARE(m.value(row, QStringLiteral("BM")).toString(), QStringLiteral("01010003"));
        QCOMPARE(m.value(row, QStringLiteral("SYBM")).toString(), QStringLiteral("0402"));
        QVERIFY(TypeInto(grid, 0, QStringLiteral("MC"), QStringLiteral("摇臂钻床")));
        // Clearing the department leaves a row that the save must refuse.
        QVERIFY(TypeInto(grid, 0, QStringLiteral("SYBM"), QString()));

        // The save names the first incomplete row and stays on it.
        f.msgs.clear();
        // tbSaveClick returns false, names the first empty required field and moves the current
        // cell to that field's column.
        QVERIFY(!w->tbSaveClick());
        QCOMPARE(f.msgs.lastText(), QStringLiteral("当前行[使用部门编码]还没有输！"));
        QCOMPARE(grid->currentIndex().column(), m.columnIndex(QStringLiteral("SYBM")));
        // Another filter asks first; a save that fails keeps list and filter.
        f.msgs.answer(MB_Yes);
        dept->setCurrentIndex(dept->findData(QStringLiteral("%")));
        QVERIFY(f.msgs.sawText(QStringLiteral("数据没有保存，现在保存吗？")));
        QCOMPARE(dept->currentData().toString(), QStringLiteral("0402"));
        QCOMPARE(ShownRows(grid), 1);
        // With the department filled the same save succeeds and the row is in GDZC_ZB.
        QVERIFY(TypeInto(grid, 0, QStringLiteral("SYBM"), QStringLiteral("0402")));
        QVERIFY(w->tbSaveClick());
        QCOMPARE(f.msgs.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(f.text(QStringLiteral("select MC from GDZC_ZB where BM='01010003'")), QStringLiteral("摇臂钻床"));

        // No lets the edits go.
        dept->setCurrentIndex(dept->findData(QStringLiteral("%")));
        // Back to all departments, 0101 shows its three assets, the new one included.
        QCOMPARE(ShownRows(grid), 3);
        QVERIFY(TypeInto(grid, 0, QStringLiteral("SYR"), QStringLiteral("王强")));
        // No for the save question raised by unticking the first state: the edited 使用人 is dropped
        // and the model has no pending changes.
        f.msgs.answer(MB_No);
        auto *states = child<QListWidget>(w, "CheckListBox1");
        states->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(ShownRows(grid), 0);
        QVERIFY(!m.hasPendingChanges());
        // With every state unticked the filter is lifted and all three rows are back.
        for (int i = 0; i < states->count(); ++i) states->item(i)->setCheckState(Qt::Unchecked);
        QCOMPARE(ShownRows(grid), 3); // no state ticked: every state

        // An asset with a repair order is not deleted.
        grid->setCurrentCell(0, QStringLiteral("BM"));
        // Yes confirms the delete, which is still refused because 01010001 has the order added at
        // the start; the row count does not change.
        f.msgs.answer(MB_Yes);
        w->deleteRow();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("固定资产[01010001]已有维修单，不能删除！"));
        QCOMPARE(ShownRows(grid), 3);

        // Closing with unsaved data asks; No keeps the window.
        QVERIFY(TypeInto(grid, 1, QStringLiteral("SYR"), QStringLiteral("王强")));
        // No to the close question makes queryClose return false and the FormGDZC pointer keeps
        // the same window.
        f.msgs.answer(MB_No);
        QVERIFY(!MdiSubWindowOf(w)->queryClose());
        QCOMPARE(f.msgs.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
        QCOMPARE(FormGDZC, w);
    }

    // The category tree shows the expand arrow only on categories with
    // enabled sub-categories, and opening one reads them without choosing
    // it: the list stays on the category it shows.
    void treeBranchesOpenWhenExpanded_data() { AddEngineColumn(); }
    void treeBranchesOpenWhenExpanded()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        // An extra sub-category 0201 with QY_FLAG 'F' is added, so 02 has only disabled children
        // and must show no arrow.
        f.db().exec(QStringLiteral("insert into BM_ZCLB(BM,MC,FL,QY_FLAG) values('0201','停用','02','F')"));
        TFormGDZC w(nullptr, f.db());
        auto *tree = child<QTreeWidget>(&w, "tv_lb");
        QTreeWidgetItem *root = tree->topLevelItem(0);
        QStringList shown;
        // No child items are loaded yet; each code gets a "+" when the item shows the expand
        // indicator, giving e.g. "01+" for the one category with enabled sub-categories.
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem *item = root->child(i);
            QCOMPARE(item->childCount(), 0);
            shown << TreeItemCode(item)
                         + (item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator ? QStringLiteral("+") : QString());
        }
        QCOMPARE(shown, QStringList({"01+", "02", "03", "04"}));
        const int rows = ShownRows(w.grid());
        // Expanding 01 creates its two children, yet the current item stays the root, the category
        // stays % and the row count is unchanged.
        node(tree, QStringLiteral("01"))->setExpanded(true);
        QCOMPARE(node(tree, QStringLiteral("01"))->childCount(), 2);
        QCOMPARE(tree->currentItem(), root);
        QCOMPARE(w.assetCategory(), QStringLiteral("%"));
        QCOMPARE(ShownRows(w.grid()), rows);
    }

    // 新增类别 checks the category window's menu right before it asks: a
    // user without it is told so and nothing is asked or opened; with it,
    // Yes opens the window through the menu.
    void addCategoryNode_data() { AddEngineColumn(); }
    void addCategoryNode()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        QStringList ran;
        // The runner records menu codes instead of opening windows, so the test can see which
        // window the command node would open.
        SetMenuItemRunner([&](const QString &item) { ran << item; });
        // QCOMPARE returns early on failure, so the guard is what puts runner, login name and menu
        // rights back for the tests that follow.
        const auto restore = qScopeGuard([] {
            SetMenuItemRunner({});
            Session().LoginName = QStringLiteral("admin");
            Session().MenuRights.clear();
        });
        TFormGDZC w(nullptr, f.db());
        auto *tree = child<QTreeWidget>(&w, "tv_lb");
        QTreeWidgetItem *addNew = node(tree, kTreeAddNewCode);
        // A user whose rights hold only ZC_DJ, the register itself, and not the category window.
        Session().LoginName = QStringLiteral("ZW");
        Session().MenuRights = MakeRightsString({QStringLiteral("ZC_DJ")});
        f.msgs.clear();
        // Without the right, exactly one message is shown, with its own caption, and no question
        // is asked and nothing is run.
        emit tree->itemClicked(addNew, 0);
        QCOMPARE(f.msgs.count(), 1);
        QCOMPARE(f.msgs.lastText(),
                 QStringLiteral("对不起，您没有[固定资产类别]操作权限！\r\r请在[系统维护->权限设置->菜单]中设置！"));
        QCOMPARE(f.msgs.lastCaption(), QStringLiteral("提示："));
        QVERIFY(ran.isEmpty());

        // With ZL_ZCLB added, the click asks first; No leaves the runner untouched.
        Session().MenuRights = MakeRightsString({QStringLiteral("ZC_DJ"), QStringLiteral("ZL_ZCLB")});
        f.msgs.clear();
        f.msgs.answer(MB_No);
        emit tree->itemClicked(addNew, 0);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("您确信要新增类别吗?"));
        QVERIFY(ran.isEmpty());
        // Yes runs ZL_ZCLB once through the menu and the tree ends on the root node (%).
        f.msgs.answer(MB_Yes);
        emit tree->itemClicked(addNew, 0);
        QCOMPARE(ran, QStringList({QStringLiteral("ZL_ZCLB")}));
        QCOMPARE(TreeItemCode(tree->currentItem()), QStringLiteral("%"));
    }

    // A click on another category whose change the refused save stops: the
    // tree stays on the category whose assets are shown, selection included.
    void refusedNodeChangeKeepsTheTreeOnTheNode_data() { AddEngineColumn(); }
    void refusedNodeChangeKeepsTheTreeOnTheNode()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        TFormGDZC w(nullptr, f.db());
        // The window is shown and waited for so the tree has real geometry for visualItemRect and
        // the mouse click.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *tree = child<QTreeWidget>(&w, "tv_lb");
        choose(tree, QStringLiteral("01"));
        choose(tree, QStringLiteral("0101"));
        // The new row has no department, so any save of it is refused.
        QVERIFY(w.insertRow() >= 0); // no department: the save refuses it
        const int rows = ShownRows(w.grid());
        QTreeWidgetItem *shown = node(tree, QStringLiteral("0101"));
        QTreeWidgetItem *other = node(tree, QStringLiteral("02"));
        f.msgs.clear();
        // Yes to the save question lets the save run and fail; the refused change must leave
        // current item, selection, shown category and rows on 0101.
        f.msgs.answer(MB_Yes);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(other).center());
        // Lets events posted by the click be handled before the checks.
        QCoreApplication::processEvents();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("当前行[使用部门编码]还没有输！"));
        QCOMPARE(tree->currentItem(), shown);
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>({shown}));
        QCOMPARE(w.assetCategory(), QStringLiteral("0101"));
        QCOMPARE(ShownRows(w.grid()), rows);
    }

    void entryFormWithPhoto_data() { AddEngineColumn(); }
    void entryFormWithPhoto()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        // The file's bytes are kept to compare with the PHOTO column after the save.
        const QString photo = writeJpeg(f.dir.path());
        QFile file(photo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Only a dialog asking for the JPG suffix gets the photo's path; any other request gets an
        // empty string.
        SetFileDialogHook([&](const FileDialogRequest &r) {
            return r.defaultSuffix == QLatin1String("JPG") ? photo : QString();
        });
        TFormGDZC w(nullptr, f.db());
        w.show();
        // A row without a category at the root: the form needs a category.
        f.db().exec(QStringLiteral("update GDZC_ZB set LB=null where BM='03000001'"));
        w.tv_lbChange();
        for (int r = 0; r < w.assets().model().rowCount(); ++r)
            if (w.assets().model().value(r, QStringLiteral("BM")).toString() == QLatin1String("03000001"))
                w.grid()->setCurrentCell(r, QStringLiteral("BM"));
        w.openInput();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("请先选择固定资产类别！"));
        f.db().exec(QStringLiteral("update GDZC_ZB set LB='03' where BM='03000001'"));
        w.tv_lbChange();

        // Row 0 is 01010001, whose fields are checked in the form.
        w.grid()->setCurrentCell(0, QStringLiteral("BM"));
        bool seen = false;
        // The callback drives the entry form while openInput shows it; seen proves it ran before
        // openInput returned.
        WhenShown<TFormGDZC_Input>([&](TFormGDZC_Input *form) {
            seen = true;
            QCOMPARE(child<QLineEdit>(form, "DBEdit1")->text(), QStringLiteral("01010001"));
            QCOMPARE(child<QLineEdit>(form, "DBEdit9")->text(), QStringLiteral("186000.00"));
            QCOMPARE(child<QComboBox>(form, "DBLookupComboBox_JLDW")->currentText(), QStringLiteral("台"));
            QCOMPARE(child<QDateEdit>(form, "DateTimePicker_RZRQ")->date(), QDate(2022, 3, 15));
            QCOMPARE(child<QLabel>(form, "Image1")->text(), QStringLiteral("无图片"));
            // Typed, not yet left: kept while other fields change, written
            // when the form moves on.
            child<QLineEdit>(form, "DBEdit3")->clear();
            // Typed keys without leaving the box: the database still has CK6140 after the form
            // closes and CK6150 only after tbSaveClick.
            QTest::keyClicks(child<QLineEdit>(form, "DBEdit3"), QStringLiteral("CK6150"));
            // Index 1 of 折旧方式 is stored as '02'.
            child<QComboBox>(form, "DBLookupComboBox_ZJFS")->setCurrentIndex(1);
            // 在修 follows the repair orders: not ticked by hand.
            QVERIFY(!child<QCheckBox>(form, "DBCheckBox_ZX")->isEnabled());
            child<QPlainTextEdit>(form, "DBMemo1")->setPlainText(QStringLiteral("二〇二二年大修"));
            child<QDateEdit>(form, "DateTimePicker_RZRQ")->setDate(QDate(2022, 4, 1));
            // A typed number checked like the grid's.
            typeLine(form, "DBEdit9", QStringLiteral("abc"));
            QCOMPARE(child<QLineEdit>(form, "DBEdit9")->text(), QStringLiteral("186000.00"));
            // BitBtn3 loads the picture through the file dialog hook, so the label now holds a
            // pixmap.
            click(form, "BitBtn3");
            QVERIFY(!child<QLabel>(form, "Image1")->pixmap().isNull());
            // The next row shows its own (empty) picture and its fields.
            click(form, "nbNext");
            QCOMPARE(form->row(), 1);
            QCOMPARE(child<QLineEdit>(form, "DBEdit1")->text(), QStringLiteral("01010002"));
            QVERIFY(child<QLabel>(form, "Image1")->pixmap().isNull());
            click(form, "nbPrior");
            QVERIFY(!child<QLabel>(form, "Image1")->pixmap().isNull());
            click(form, "BitBtn2");
        });
        w.openInput();
        QVERIFY(seen);
        GridModel &m = w.assets().model();
        // Closing the form leaves the edits pending in the register's model; nothing is written
        // yet.
        QVERIFY(m.hasPendingChanges());
        QCOMPARE(f.text(QStringLiteral("select XHGG from GDZC_ZB where BM='01010001'")), QStringLiteral("CK6140"));
        QVERIFY(w.tbSaveClick());
        const auto row = f.db().firstRow(QStringLiteral("select * from GDZC_ZB where BM='01010001'"));
        QCOMPARE(row->text(QStringLiteral("XHGG")), QStringLiteral("CK6150"));
        QCOMPARE(row->text(QStringLiteral("ZJFS")), QStringLiteral("02"));
        // ZX stays 'F' because the form cannot tick 在修.
        QCOMPARE(row->text(QStringLiteral("ZX")), QStringLiteral("F"));
        QCOMPARE(row->text(QStringLiteral("BZ")), QStringLiteral("二〇二二年大修"));
        QCOMPARE(ParseDbDateTime(row->value(QStringLiteral("RZRQ"))).date(), QDate(2022, 4, 1));
        QCOMPARE(row->value(QStringLiteral("PHOTO")).toByteArray(), bytes);

        // 增加 in the form at the root is refused; under a leaf it appends.
        WhenShown<TFormGDZC_Input>([&](TFormGDZC_Input *form) {
            // After the save the register is on the root node, so BitBtn1 is refused with a
            // message.
            click(form, "BitBtn1");
            QCOMPARE(f.msgs.lastText(), QStringLiteral("请先选择[固定资产类别]！"));
            click(form, "BitBtn2");
        });
        w.openInput();
        // Under leaf category 02 the new asset gets 02000002 (after 02000001) and today's date,
        // and the model ends with two rows.
        choose(child<QTreeWidget>(&w, "tv_lb"), QStringLiteral("02"));
        WhenShown<TFormGDZC_Input>([&](TFormGDZC_Input *form) {
            click(form, "BitBtn1");
            QCOMPARE(child<QLineEdit>(form, "DBEdit1")->text(), QStringLiteral("02000002"));
            QCOMPARE(child<QDateEdit>(form, "DateTimePicker_RZRQ")->date(), QDate::currentDate());
            click(form, "BitBtn2");
        });
        w.openInput();
        QCOMPARE(m.rowCount(), 2);
    }

    void partsAndHistoryWindows_data() { AddEngineColumn(); }
    void partsAndHistoryWindows()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        TFormMain main;
        bool seen = false;
        // The parts form is driven inside the callback while the menu window shows it.
        WhenShown<TFormGDZC_AddBJ>([&](TFormGDZC_AddBJ *form) {
            seen = true;
            QCOMPARE(form->windowTitle(), QStringLiteral("登记固定资产部件"));
            // Button_Get stays disabled until a save has been made.
            QVERIFY(!child<QToolButton>(form, "Button_Get")->isEnabled());
            // An unknown number gives a message and empties the box.
            typeLine(form, "Edit_ID", QStringLiteral("0199"));
            QCOMPARE(f.msgs.lastText(), QStringLiteral("该固定资产编号不存在！"));
            QVERIFY(child<QLineEdit>(form, "Edit_ID")->text().isEmpty());
            typeLine(form, "Edit_ID", QStringLiteral("01020001"));
            QCOMPARE(child<QLabel>(form, "ST_ZCMZ")->text(), QStringLiteral("电动单梁起重机"));
            form->insertRow();
            QVERIFY(TypeInto(form->grid(), 0, QStringLiteral("BJMC"), QStringLiteral("电动葫芦")));
            // Another number: the typed part is saved first when asked to.
            f.msgs.answer(MB_Yes);
            typeLine(form, "Edit_ID", QStringLiteral("01010001"));
            QVERIFY(f.msgs.sawText(QStringLiteral("数据没有保存，现在保存吗？")));
            QCOMPARE(f.text(QStringLiteral("select BJMC from GDZC_BJ where BM='01020001'")), QStringLiteral("电动葫芦"));
            QCOMPARE(child<QLabel>(form, "ST_ZCMZ")->text(), QStringLiteral("数控车床"));
            // After Button_Save, Button_Get is enabled.
            click(form, "Button_Save");
            QVERIFY(child<QToolButton>(form, "Button_Get")->isEnabled());
            form->reject();
        });
        // FindMenuWindow gives the opener for the menu code, called here with the main window as
        // parent.
        FindMenuWindow(QStringLiteral("ZC_BJ"))(&main);
        QVERIFY(seen);
        // The last asset number used in the parts form is kept in the ini under
        // Public/DefaultID_GDZC.
        QCOMPARE(DefaultIni().readString(QStringLiteral("Public"), QStringLiteral("DefaultID_GDZC")),
                 QStringLiteral("01010001"));

        // The history of an asset without records starts with one record,
        // so closing asks.
        TFormGDZC_AddJL history(nullptr, QStringLiteral("02000001"), f.db());
        // In the history window Button_Get is hidden, and an asset without records starts with one
        // blank row.
        QCOMPARE(history.windowTitle(), QStringLiteral("登记固定资产历史记录"));
        QVERIFY(!child<QToolButton>(&history, "Button_Get")->isVisibleTo(&history));
        QCOMPARE(ShownRows(history.grid()), 1);
        // No to the close question keeps the unsaved first record, which is then filled and saved
        // as XH 1.
        f.msgs.answer(MB_No);
        history.reject();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
        QVERIFY(TypeInto(history.grid(), 0, QStringLiteral("NR"), QStringLiteral("调入")));
        QVERIFY(history.tbSaveClick());
        QCOMPARE(f.text(QStringLiteral("select NR from GDZC_JL where BM='02000001' and XH=1")), QStringLiteral("调入"));
    }

    void repairOrderWindow_data() { AddEngineColumn(); }
    void repairOrderWindow()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        // From the register for an asset under repair: a new order without
        // the asset and without a message. Nothing entered: Esc closes it
        // unasked, wherever the focus is (送修人 has it first).
        f.db().exec(QStringLiteral("update GDZC_ZB set ZX='T' where BM='01010002'"));
        {
            // For an asset already under repair the order opens with an empty ZCBM and no message.
            const auto form = TFormWXD::Create(nullptr, QStringLiteral("01010002"), f.db());
            QVERIFY(form->order().isOpen());
            QVERIFY(form->order().text(QStringLiteral("ZCBM")).isEmpty());
            QCOMPARE(f.msgs.count(), 0);
            form->show();
            auto *giver = child<QComboBox>(form.get(), "DBComboBox_SXR");
            // An editable combo's line edit is a child of it, so focus may sit on the combo or
            // inside it.
            QVERIFY(form->focusWidget() == giver || giver->isAncestorOf(form->focusWidget()));
            // With nothing entered, Esc closes the order without a question.
            QTest::keyClick(form->focusWidget(), Qt::Key_Escape);
            QVERIFY(!form->isVisible());
            QCOMPARE(f.msgs.count(), 0);
        }
        // With an entry the question comes first.
        {
            // Once the memo has text, No to the Esc question keeps the window visible; Yes to
            // reject closes it.
            const auto form = TFormWXD::Create(nullptr, QStringLiteral("01010002"), f.db());
            form->show();
            child<QPlainTextEdit>(form.get(), "DBMemo1")->setPlainText(QStringLiteral("主轴异响"));
            f.msgs.answer(MB_No);
            QTest::keyClick(form->focusWidget(), Qt::Key_Escape);
            QVERIFY(form->isVisible());
            f.msgs.answer(MB_Yes);
            form->reject();
            QVERIFY(!form->isVisible());
        }
        QCOMPARE(f.msgs.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));

        const auto form = TFormWXD::Create(nullptr, QStringLiteral("01010001"), f.db());
        TFormWXD *w = form.get();
        QCOMPARE(w->windowTitle(), QStringLiteral("登记维修单"));
        // The first number is the repair prefix followed by 0001.
        QCOMPARE(child<QLineEdit>(w, "Edit_ID")->text(), kRepairPrefix + QStringLiteral("0001"));
        // The box takes every number the store holds (longer operator codes
        // make numbers longer than sixteen characters).
        QCOMPARE(child<QLineEdit>(w, "Edit_ID")->maxLength(), 30);
        // The order date starts at the fixture's work date.
        QCOMPARE(child<QDateEdit>(w, "DateTimePicker_RQ")->date(), kAssetWorkDate);
        QCOMPARE(child<QLineEdit>(w, "DBEdit1")->text(), QStringLiteral("数控车床"));
        QCOMPARE(child<QLineEdit>(w, "DBEdit2")->text(), QStringLiteral("机加车间"));
        // The finish date stays hidden until the finished box is ticked.
        QVERIFY(!child<QDateEdit>(w, "DateTimePicker_WBRQ")->isVisibleTo(w));
        QVERIFY(child<QComboBox>(w, "DBComboBox_SXR")->findText(QStringLiteral("赵磊")) >= 0);

        // Typed assets: unknown, then another one, then back.
        typeLine(w, "DBEdit_ZCBM", QStringLiteral("0199"));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("该固定资产不存在！"));
        QCOMPARE(f.msgs.seen().last().icon, MsgIcon::None);
        QCOMPARE(w->order().text(QStringLiteral("ZCBM")), QStringLiteral("01010001"));
        // 01010002 was marked under repair above, so it is refused too.
        typeLine(w, "DBEdit_ZCBM", QStringLiteral("01010002"));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("该固定资产已在维修！"));
        typeLine(w, "DBEdit_ZCBM", QStringLiteral("01010001"));
        // Save returns false and names the missing repair unit.
        QVERIFY(!w->Save());
        QCOMPARE(f.msgs.lastText(), QStringLiteral("还没有填写[维修单位]呢！"));
        auto *unit = child<QComboBox>(w, "DBLookupComboboxEh_WXDW");
        // The unit is picked by its code; its name appears in DBEdit3.
        unit->setCurrentIndex(unit->findData(QStringLiteral("01003")));
        QCOMPARE(child<QLineEdit>(w, "DBEdit3")->text(), QStringLiteral("苏州长城润滑油经营部"));
        // 350.5 is printed later as 350.50.
        typeLine(w, "DBEdit_WXFY", QStringLiteral("350.5"));
        child<QPlainTextEdit>(w, "DBMemo1")->setPlainText(QStringLiteral("主轴异响"));
        child<QComboBox>(w, "DBComboBox_SXR")->setEditText(QStringLiteral("赵磊"));
        // A successful save marks the asset under repair (ZX 'T') and stores the person chosen in
        // the giver combo.
        QVERIFY(w->Save());
        QCOMPARE(f.msgs.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(f.text(QStringLiteral("select ZX from GDZC_ZB where BM='01010001'")), QStringLiteral("T"));
        QCOMPARE(f.text(QStringLiteral("select SXR from WXD_ZB where ZCBM='01010001'")), QStringLiteral("赵磊"));

        // Printed with the shipped template.
        QString page;
        // The hook takes the text of page 0 instead of showing the preview.
        SetReportPreviewHook([&](TReportPreview &p) { page = p.document().pageText(0); });
        click(w, "tbPrint");
        QVERIFY2(page.contains(QStringLiteral("维修单")), qPrintable(page));
        QVERIFY(page.contains(kRepairPrefix + QStringLiteral("0001")));
        QVERIFY(page.contains(QStringLiteral("数控车床")));
        QVERIFY(page.contains(QStringLiteral("350.50")));
        QVERIFY(page.contains(QStringLiteral("主轴异响")));

        // Finished: the finish date shows and is stored.
        child<QCheckBox>(w, "DBCheckBox1")->setChecked(true);
        // Ticking the finished box shows the finish date.
        QVERIFY(child<QDateEdit>(w, "DateTimePicker_WBRQ")->isVisibleTo(w));
        child<QDateEdit>(w, "DateTimePicker_WBRQ")->setDate(QDate(2026, 3, 15));
        // With the order finished, the asset's ZX goes back to 'F'.
        QVERIFY(w->Save(1));
        QCOMPARE(f.text(QStringLiteral("select ZX from GDZC_ZB where BM='01010001'")), QStringLiteral("F"));

        // A second order, then back and forth as a user who sees only his
        // own documents: the orders carry no maker, and that is no error.
        click(w, "tbADD");
        QCOMPARE(child<QLineEdit>(w, "Edit_ID")->text(), kRepairPrefix + QStringLiteral("0002"));
        // A login with no other rights sees only its own documents; the saved order carries no
        // maker, and Ctrl+Up still goes back to 0001 without an error.
        Session().LoginName = QStringLiteral("ZW");
        Session().OtherRights.clear();
        QTest::keyClick(child<QLineEdit>(w, "Edit_ID"), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(child<QLineEdit>(w, "Edit_ID")->text(), kRepairPrefix + QStringLiteral("0001"));
        // The prior order shows as finished, with the stored finish date visible.
        QVERIFY(w->order().isFinished());
        QVERIFY(child<QDateEdit>(w, "DateTimePicker_WBRQ")->isVisibleTo(w));
        QCOMPARE(child<QDateEdit>(w, "DateTimePicker_WBRQ")->date(), QDate(2026, 3, 15));

        // tbHotKey lists the keys in a message with its own caption.
        click(w, "tbHotKey");
        QCOMPARE(f.msgs.lastText(), QStringLiteral("热键：[Ctrl+P=>单据格式][Ctrl+上箭头=>上一单号][Ctrl+下箭头=>下一单号]"));
        QCOMPARE(f.msgs.lastCaption(), QStringLiteral("热键提示："));

        // Deleted: the number box is cleared.
        f.msgs.answer(MB_Yes);
        click(w, "tbDelete");
        QCOMPARE(f.msgs.lastText(), QStringLiteral("删除成功！"));
        QVERIFY(child<QLineEdit>(w, "Edit_ID")->text().isEmpty());
        QCOMPARE(f.count(QStringLiteral("select count(*) from WXD_ZB")), 0);
    }

    // Another number left in the box of an order with entries asks as
    // closing does: No keeps the order as entered (one whose save would be
    // refused, without a repair unit) with its number; Yes lets it go for
    // the typed number. Nothing is saved either way.
    void repairOrderNumberAsksBeforeDroppingEntries()
    {
        // Runs on SQLite only, as it has no _data slot.
        AssetFixture f(DbEngine::SQLite);
        const auto form = TFormWXD::Create(nullptr, QStringLiteral("01010001"), f.db());
        TFormWXD *w = form.get();
        const QString first = kRepairPrefix + QStringLiteral("0001");
        child<QPlainTextEdit>(w, "DBMemo1")->setPlainText(QStringLiteral("主轴异响"));
        f.msgs.clear();

        // No to the question asked when another number is left in the box: exactly one question,
        // with No as default, and the order keeps its number, asset, memo and asset name.
        f.msgs.answer(MB_No);
        typeLine(w, "Edit_ID", QStringLiteral("WX9"));
        QCOMPARE(f.msgs.count(), 1);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
        QCOMPARE(f.msgs.seen().last().defaultButton, int(MB_No));
        QCOMPARE(child<QLineEdit>(w, "Edit_ID")->text(), first);
        QCOMPARE(w->order().number(), first);
        QCOMPARE(w->order().text(QStringLiteral("ZCBM")), QStringLiteral("01010001"));
        QCOMPARE(child<QPlainTextEdit>(w, "DBMemo1")->toPlainText(), QStringLiteral("主轴异响"));
        QCOMPARE(child<QLineEdit>(w, "DBEdit1")->text(), QStringLiteral("数控车床"));
        // Left again unchanged: no second question.
        emit child<QLineEdit>(w, "Edit_ID")->editingFinished();
        QCOMPARE(f.msgs.count(), 1);

        // Yes drops the entries and opens a new, empty order under WX9; nothing is written to
        // WXD_ZB.
        f.msgs.answer(MB_Yes);
        typeLine(w, "Edit_ID", QStringLiteral("WX9"));
        QCOMPARE(f.msgs.count(), 2);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
        QCOMPARE(w->order().number(), QStringLiteral("WX9"));
        QVERIFY(w->order().isNewBill());
        QVERIFY(w->order().text(QStringLiteral("ZCBM")).isEmpty());
        QVERIFY(child<QPlainTextEdit>(w, "DBMemo1")->toPlainText().isEmpty());
        QCOMPARE(f.count(QStringLiteral("select count(*) from WXD_ZB")), 0);

        // An order without entries goes unasked.
        click(w, "tbADD");
        QCOMPARE(f.msgs.count(), 2);
        QCOMPARE(child<QLineEdit>(w, "Edit_ID")->text(), first);

        // 新增 over entries asks to drop them (the window stays): No keeps
        // them, Yes gives a new order without them.
        child<QPlainTextEdit>(w, "DBMemo1")->setPlainText(QStringLiteral("主轴异响"));
        // Over entries 新增 asks with the 放弃 wording; No keeps the memo.
        f.msgs.answer(MB_No);
        click(w, "tbADD");
        QCOMPARE(f.msgs.count(), 3);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("数据还没有保存，您确信要放弃吗？"));
        QCOMPARE(child<QPlainTextEdit>(w, "DBMemo1")->toPlainText(), QStringLiteral("主轴异响"));
        // Yes gives a new order with the first number and an empty memo, still with nothing saved.
        f.msgs.answer(MB_Yes);
        click(w, "tbADD");
        QCOMPARE(f.msgs.count(), 4);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("数据还没有保存，您确信要放弃吗？"));
        QCOMPARE(child<QLineEdit>(w, "Edit_ID")->text(), first);
        QVERIFY(w->order().isNewBill());
        QVERIFY(child<QPlainTextEdit>(w, "DBMemo1")->toPlainText().isEmpty());
        QCOMPARE(f.count(QStringLiteral("select count(*) from WXD_ZB")), 0);
        // Yes answers any question the close raises.
        f.msgs.answer(MB_Yes);
        w->reject();
    }

    void orderList_data() { AddEngineColumn(); }
    void orderList()
    {
        KG_ENGINE(engine);
        AssetFixture f(engine);
        // WX2 is dated 2026-02-10, finished and costs 120.
        f.db().exec(QStringLiteral("insert into WXD_ZB(ID,RQ,ZCBM,ZCMC,WXFY,XLWB) values(?,?,?,?,?,?)"),
                    {QStringLiteral("WX2"), QDate(2026, 2, 10), QStringLiteral("01010001"), QStringLiteral("数控车床"),
                     Decimal(120).toVariant(), QStringLiteral("T")});
        // WX1 is dated on the work date at 15:30 and not finished.
        f.db().exec(QStringLiteral("insert into WXD_ZB(ID,RQ,ZCBM,ZCMC,XLWB) values(?,?,?,?,?)"),
                    {QStringLiteral("WX1"), QDateTime(kAssetWorkDate, QTime(15, 30)), QStringLiteral("02000001"),
                     QStringLiteral("台式计算机"), QStringLiteral("F")});
        TFormMain main;
        main.show();
        main.MenuItemClick(QStringLiteral("ZC_WXDCX"));
        TFormWXDQuery *w = FormWXDQuery;
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("维修单查询"));
        // The start date defaults to the work date, and only WX1 is listed; its time of day does
        // not drop it.
        QCOMPARE(child<QDateEdit>(w, "DateTimePicker1")->date(), kAssetWorkDate);
        click(w, "tbHZ");
        QCOMPARE(ShownRows(w->grid()), 1);
        QCOMPARE(ShownText(w->grid(), 0, QStringLiteral("ID")), QStringLiteral("WX1"));

        auto *periods = child<QComboBox>(w, "ComboBox_sd");
        // Choosing 今年 from the nine periods moves the start date to 2026-01-01, so both orders are
        // listed, WX1 in row 0 and WX2 in row 1.
        QCOMPARE(periods->count(), 9);
        periods->setCurrentText(QStringLiteral("今年"));
        QCOMPARE(child<QDateEdit>(w, "DateTimePicker1")->date(), QDate(2026, 1, 1));
        click(w, "tbHZ");
        QCOMPARE(ShownRows(w->grid()), 2);
        QCOMPARE(ShownText(w->grid(), 0, QStringLiteral("ID")), QStringLiteral("WX1"));
        // The cost of 120 shows with two decimals.
        QCOMPARE(w->orders().displayText(1, w->orders().columnIndex(QStringLiteral("WXFY"))), QStringLiteral("120.00"));

        QString page;
        SetReportPreviewHook([&](TReportPreview &p) { page = p.document().pageText(0); });
        click(w, "tbPrint");
        QVERIFY(page.contains(QStringLiteral("维修清册")));
        // The print's table date is the real current date, not the work date.
        QVERIFY(page.contains(QStringLiteral("制表日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        QVERIFY(page.contains(QStringLiteral("台式计算机")));

        // A double click opens the order.
        bool seen = false;
        // Row 1 is WX2; openOrder opens it with its cost and its finished box ticked, and the
        // callback closes it.
        w->grid()->setCurrentCell(1, QStringLiteral("ID"));
        WhenShown<TFormWXD>([&](TFormWXD *order) {
            seen = true;
            QCOMPARE(child<QLineEdit>(order, "Edit_ID")->text(), QStringLiteral("WX2"));
            QCOMPARE(child<QLineEdit>(order, "DBEdit_WXFY")->text(), QStringLiteral("120.00"));
            QVERIFY(child<QCheckBox>(order, "DBCheckBox1")->isChecked());
            order->reject();
        });
        w->openOrder();
        QVERIFY(seen);
    }
};

// QTEST_MAIN supplies main(); the .moc include follows because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestAssetWindows)
#include "test_asset_windows.moc"
