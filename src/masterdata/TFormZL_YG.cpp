/*
 * Builds the employee window: the department tree read from BM_BM on the left, the EmployeeList
 * rows in the grid, and the navigator's insert and delete wired to insertRow and deleteRow.
 * Choosing a department asks about unsaved rows and then reloads the list for that node, while
 * deeper departments are read only when their node is clicked or expanded. Saving walks the rows
 * for missing values, then for login names that clash in the database, and writes only when both
 * checks pass. When the user asked to save before switching and the save fails, the previous
 * department is selected again.
 */
#include "masterdata/TFormZL_YG.h"
#include "ui_TFormZL_YG.h"

#include "core/codes/CodeTree.h"
#include "core/grid/ExportToExcel.h"
#include "core/ui/CodeTreeWidget.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/grid/TFormSetDisplayStyle.h"
#include "core/print/ReportPrinting.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "masterdata/CachedListSave.h"
#include "masterdata/GoodsEditing.h"
#include "masterdata/ListNavigator.h"
#include "masterdata/PickerKeyFilter.h"
#include "masterdata/SupplierList.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QTreeWidget>

TFormZL_YG *FormZL_YG = nullptr;
KG_REGISTER_MENU_CHILD(ZL_YG, TFormZL_YG, FormZL_YG)

namespace {
const QString kWindowName = QStringLiteral("FormZL_YG");
const QString kTreeTable = QStringLiteral("BM_BM");
// The rights editor's item in the main menu.
const QString kRightsItem = QStringLiteral("XT_QX");
} // namespace

TFormZL_YG::TFormZL_YG(QWidget *parent, Db &db)
    : QWidget(parent), ui(std::make_unique<Ui::TFormZL_YG>()), m_db(db), m_list(db)
{
    ui->setupUi(this);
    m_tree = ui->tv_bm;
    m_grid = ui->DBGridEh1;
    m_rights = ui->tbQX;
    m_list.setMessageOwner(this);
    connect(ui->tbSave, &QToolButton::clicked, this, [this] { save(); });
    connect(ui->tbDC, &QToolButton::clicked, this, &TFormZL_YG::tbDCClick);
    connect(ui->tbPrint, &QToolButton::clicked, this, &TFormZL_YG::tbPrintClick);
    connect(m_rights, &QToolButton::clicked, this, &TFormZL_YG::tbQXClick);
    connect(ui->tbSZBL, &QToolButton::clicked, this, [this] { SetupGridColumns(m_grid, kWindowName); });
    connect(ui->tbExit, &QToolButton::clicked, this, &QWidget::close);
    m_grid->setGridModel(&m_list.model());
    // Disabled employees in grey.
    m_grid->setItemDelegate(new GoodsCellDelegate(m_grid, {}));
    ui->Splitter1->setStretchFactor(1, 1);
    ui->Splitter1->setSizes({200, 800});

    // A layout that cannot be read leaves the grid as it is.
    RunGuarded(this, [&] { ApplyGridLayout(m_grid, m_db, Session().OperatorCode, kWindowName); });
    // Insert and delete run inside RunGuarded, so a database error while reading a department's
    // children or adding a row is reported instead of leaving the button's handler.
    ConnectNavigator(
        NavigatorButtonsOf(ui), m_grid, [this] { RunGuarded(this, [this] { insertRow(); }); },
        [this] { RunGuarded(this, [this] { deleteRow(); }); });
    // The rights editor is a window of its own part: the button works once
    // that window stands in the menu.
    m_rights->setEnabled(HasMenuWindow(kRightsItem));
    new PickerKeyFilter(this, [this](QWidget *focus, QKeyEvent *e) { return handleKey(focus, e); });

    // The choice lists and the tree are read before the first load, which uses the code "%"
    // because no department is chosen yet; a failure anywhere in this block skips the steps after
    // it.
    RunGuarded(this, [&] {
        m_list.loadChoices();
        LoadCodeTree(m_db, m_tree, QStringLiteral("所属部门"), TreeGoodsCategories, kTreeTable);
        // The command nodes of the tree have nothing to do here.
        for (int i = m_tree->topLevelItemCount() - 1; i > 0; --i) {
            const QString code = TreeItemCode(m_tree->topLevelItem(i));
            if (code == kTreeAddNewCode || code == kTreeRefresh) delete m_tree->takeTopLevelItem(i);
        }
        m_list.load(QStringLiteral("%"));
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TFormZL_YG::nodeChanged);
    const auto loadBranch = [this](QTreeWidgetItem *item) {
        // Only nodes below the root are read on demand, and never while the tree itself is being
        // loaded.
        if (item && item->parent() && !IsTreeLoading(m_tree))
            RunGuarded(this, [&] { LoadCodeTreeChildren(m_db, m_tree, TreeItemCode(item), kTreeTable, 1, false, item); });
    };
    // A branch is read when its node is clicked or opened.
    connect(m_tree, &QTreeWidget::itemClicked, this, loadBranch);
    connect(m_tree, &QTreeWidget::itemExpanded, this, loadBranch);
}

TFormZL_YG::TFormZL_YG(QWidget *parent) : TFormZL_YG(parent, FormDM->MainConnection) {}

TFormZL_YG::~TFormZL_YG()
{
    if (FormZL_YG == this) FormZL_YG = nullptr;
}

void TFormZL_YG::nodeChanged(QTreeWidgetItem *item, QTreeWidgetItem *previous)
{
    // Selection changes made while the tree is being loaded are ignored.
    if (!item || IsTreeLoading(m_tree)) return;
    if (HasUnsavedData(m_grid)) {
        // Answering no lets the load below replace the unsaved rows.
        const bool keep = AskYesNo(QStringLiteral("数据没有保存，现在保存吗？"), QStringLiteral("提示："), true);
        // Rows the user wanted kept stay with their department when they
        // could not be saved.
        if (keep && !save()) {
            // The blocker keeps the reverted selection from calling nodeChanged again.
            const QSignalBlocker block(m_tree);
            m_tree->setCurrentItem(previous);
            return;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Inside RunGuarded, so the cursor is still restored on the next line when the load fails.
    RunGuarded(this, [&] { m_list.load(TreeItemCode(item)); });
    QApplication::restoreOverrideCursor();
}

void TFormZL_YG::insertRow()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node) return;
    const bool isRoot = node->parent() == nullptr;
    // Children are read first because the tree loads them lazily: without this step a department
    // that was never opened would count as having none.
    if (!isRoot) LoadCodeTreeChildren(m_db, m_tree, TreeItemCode(node), kTreeTable, 1, false, node);
    // The refusal depends on whether the node is the root, whether it has sub-departments, and its
    // caption; an empty text means the row may be added.
    const QString refusal = SupplierList::InsertRefusal(isRoot, node->childCount() > 0, node->text(0));
    if (!refusal.isEmpty()) {
        MsgBox(this, refusal, QStringLiteral("提示："), MsgIcon::Warning);
        return;
    }
    // The new row takes the selected department's code, and the cursor goes to its name cell.
    const int row = m_list.addRow(TreeItemCode(node));
    m_grid->setCurrentCell(row, QStringLiteral("MC"));
    m_grid->setFocus();
}

void TFormZL_YG::deleteRow()
{
    const int row = m_grid->currentSourceRow();
    if (row >= 0) m_list.removeRow(row);
}

bool TFormZL_YG::save()
{
    m_grid->postPendingEdit();
    // The rows are walked in the order shown, so the missing value reported is the topmost one on
    // screen.
    const MissingValue missing = m_list.findMissing(ShownRowOrder(m_grid, m_list.model()));
    if (ShowMissingValue(this, m_grid, missing, QStringLiteral("当前行[") + missing.label + QStringLiteral("]还没有填呢！")))
        return false;
    EmployeeList::Clash clash;
    // The clash check reads the database, and an error there ends the save with false.
    if (!RunGuarded(this, [&] { clash = m_list.findLoginClash(m_db); })) return false;
    if (clash.found()) {
        // The cursor goes to the clashing login name so the user can change it there.
        m_grid->setCurrentCell(clash.row, QStringLiteral("DLMC"));
        MsgBox(this, clash.text, QStringLiteral("提示："), MsgIcon::Warning);
        m_grid->setFocus();
        return false;
    }
    const QString error = m_list.save();
    if (!error.isEmpty()) {
        ErrorBox(this, QStringLiteral("保存失败！"), error);
        return false;
    }
    MsgBox(this, QStringLiteral("保存成功！"));
    return true;
}

void TFormZL_YG::tbDCClick() { ExportToExcel(m_grid, windowTitle(), QStringLiteral("黑体"), 18, ExcelColumnsOf(m_list.model())); }

void TFormZL_YG::tbPrintClick() { PrintDataSet(windowTitle(), QString(), QString(), 0, 0, 1, 9, m_grid, this); }

void TFormZL_YG::tbQXClick()
{
    // The menu item is checked again at the click, because the button's enabled state was decided
    // only once, at construction.
    if (HasMenuWindow(kRightsItem)) RunMenuItem(kRightsItem);
}

bool TFormZL_YG::FormCloseQuery()
{
    // When nothing is unsaved the window closes without asking.
    if (!HasUnsavedData(m_grid)) return true;
    return AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"));
}

void TFormZL_YG::closeEvent(QCloseEvent *event)
{
    // Inside the main window the sub-window has asked already.
    if (!MdiSubWindowOf(this) && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool TFormZL_YG::handleKey(QWidget *focus, QKeyEvent *e)
{
    // Esc in an open cell editor cancels the edit; elsewhere it closes.
    const bool inCellEditor = focus != m_grid && m_grid->isAncestorOf(focus);
    if (e->key() == Qt::Key_Escape && !inCellEditor) {
        close();
        return true;
    }
    // In the grid a paste that PasteIntoGrid takes uses up the key; every other key goes on
    // unhandled.
    if (focus == m_grid && PasteIntoGrid(m_grid, e)) return true;
    return false;
}
