/*
 * Shows the fixed-asset register in a grid, filtered by a category tree, a department combo box
 * and a list of ticked use states. Every change of filter goes through reload(), which offers to
 * save pending edits first; when that save fails, the filter widgets are set back to the filter
 * that is loaded. m_restoring silences the change handlers while the code sets the widgets itself.
 * Inserting a row and importing both need a leaf category. The toolbar, context menu and keys lead
 * to save, import, export, column setup and the entry, parts, history and repair-order windows.
 */
#include "assets/TFormGDZC.h"

#include "ui_TFormGDZC.h"

#include "assets/PickListDelegate.h"
#include "assets/TFormGDZC_Input.h"
#include "assets/TFormGDZC_SubList.h"
#include "assets/TFormWXD.h"
#include "core/codes/CodeLists.h"
#include "core/codes/CodeTree.h"
#include "core/grid/ExportToExcel.h"
#include "core/ui/CodeTreeWidget.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/grid/TFormSetDisplayStyle.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/RightChecks.h"
#include "core/ui/SharedWindows.h"
#include "masterdata/ListNavigator.h"
#include "masterdata/PickerKeyFilter.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

TFormGDZC *FormGDZC = nullptr;
KG_REGISTER_MENU_CHILD(ZC_DJ, TFormGDZC, FormGDZC)

namespace {
const QString kWindowName = QStringLiteral("FormGDZC");
const QString kCategoryTable = QStringLiteral("BM_ZCLB");
const QString kTreeCaption = QStringLiteral("固定资产类别");

// Depth-first search for the node with that code, or null; only nodes already loaded into the tree
// can be found.
QTreeWidgetItem *findNode(QTreeWidgetItem *from, const QString &code)
{
    if (TreeItemCode(from) == code) return from;
    for (int i = 0; i < from->childCount(); ++i)
        if (QTreeWidgetItem *found = findNode(from->child(i), code)) return found;
    return nullptr;
}
} // namespace

// Without a connection the window works on the main one.
TFormGDZC::TFormGDZC(QWidget *parent) : TFormGDZC(parent, FormDM->MainConnection) {}

TFormGDZC::TFormGDZC(QWidget *parent, Db &db)
    : QWidget(parent), ui(std::make_unique<Ui::TFormGDZC>()), m_db(db), m_assets(db)
{
    ui->setupUi(this);
    setObjectName(kWindowName);
    m_assets.setMessageOwner(this);
    GridView *g = ui->DBGridEh1;
    g->setGridModel(&m_assets.model());
    // A double click opens the entry form; typing edits the cell.
    g->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                       | QAbstractItemView::SelectedClicked);
    g->setContextMenuPolicy(Qt::ActionsContextMenu);
    g->addActions({ui->miBJ, ui->miJL, ui->miWXD});
    ui->Splitter1->setStretchFactor(1, 1);
    ui->Splitter1->setSizes({200, 900});
    ui->tv_lb->setMinimumWidth(150);

    // The use states in six columns, each ticked.
    QListWidget *states = ui->CheckListBox1;
    states->setFlow(QListView::LeftToRight);
    states->setWrapping(true);
    states->setResizeMode(QListView::Adjust);
    // One cell is 120 × 24; the fixed size below is derived from it.
    states->setGridSize(QSize(120, 24));

    // Order matters: the lists must be loaded before the location delegate takes their names, and
    // the filters before shownFilter() reads them.
    RunGuarded(this, [this, g] {
        m_assets.loadLists();
        ApplyGridLayout(g, m_db, Session().OperatorCode, kWindowName);
        const int location = m_assets.model().columnIndex(QStringLiteral("CFWZ"));
        g->setItemDelegateForColumn(location, new PickListDelegate(m_assets.locationNames(), g));
        loadFilters();
        LoadCodeTree(m_db, ui->tv_lb, kTreeCaption, TreeGoodsCategories, kCategoryTable);
        m_assets.load(shownFilter());
    });
    const int items = ui->CheckListBox1->count();
    states->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    states->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int frame = 2 * states->frameWidth() + 4;
    // Up to six cells across and one row per six states: 8 states give a width of 720 and a height
    // of 2 × 24 = 48, each plus the frame; no states still give one cell.
    states->setFixedSize(120 * std::clamp(items, 1, 6) + frame, 24 * std::max(1, (items + 5) / 6) + frame);

    connect(ui->tv_lb, &QTreeWidget::currentItemChanged, this, &TFormGDZC::nodeChosen);
    // A command node acts when clicked; a category's branch is read when its
    // node is clicked or opened.
    connect(ui->tv_lb, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const QString code = TreeItemCode(item);
        // Command nodes act only here; nodeChosen keeps the tree off them.
        if (code == kTreeAddNewCode || code == kTreeRefresh) commandNode(code);
        else loadBranch(item);
    });
    connect(ui->tv_lb, &QTreeWidget::itemExpanded, this, &TFormGDZC::loadBranch);
    connect(ui->DBLookupComboboxEh_SYBM, &QComboBox::currentIndexChanged, this, [this] {
        // Filled or restored by the code itself, the combo box and state list do not reload.
        if (!m_restoring) tv_lbChange();
    });
    connect(ui->CheckListBox1, &QListWidget::itemChanged, this, [this] {
        if (!m_restoring) tv_lbChange();
    });
    connect(ui->tbSave, &QToolButton::clicked, this, &TFormGDZC::tbSaveClick);
    connect(ui->tbImport, &QToolButton::clicked, this, &TFormGDZC::tbImportClick);
    connect(ui->tbDC, &QToolButton::clicked, this, &TFormGDZC::tbDCClick);
    connect(ui->tbBL, &QToolButton::clicked, this, &TFormGDZC::tbBLClick);
    connect(ui->tbExit, &QToolButton::clicked, this, &QWidget::close);
    connect(ui->BitBtn_BJ, &QPushButton::clicked, this, &TFormGDZC::openParts);
    connect(ui->BitBtn_JL, &QPushButton::clicked, this, &TFormGDZC::openHistory);
    connect(ui->BitBtn_WXD, &QPushButton::clicked, this, &TFormGDZC::openRepairOrder);
    connect(ui->miBJ, &QAction::triggered, this, &TFormGDZC::openParts);
    connect(ui->miJL, &QAction::triggered, this, &TFormGDZC::openHistory);
    connect(ui->miWXD, &QAction::triggered, this, &TFormGDZC::openRepairOrder);
    connect(g, &QAbstractItemView::doubleClicked, this, &TFormGDZC::openInput);
    ConnectNavigator(NavigatorButtonsOf(ui), g, [this] { RunGuarded(this, [this] { insertRow(); }); },
                     [this] { RunGuarded(this, [this] { deleteRow(); }); });
    // The spreadsheet import is a window of the reports; its button works
    // once that window is there.
    ui->tbImport->setEnabled(bool(SharedWindowRegistry().importData));
    new PickerKeyFilter(this, [this](QWidget *focus, QKeyEvent *e) { return handleKey(focus, e); });
    if (g->model()->rowCount() > 0) g->setCurrentIndex(g->model()->index(0, 0));
}

TFormGDZC::~TFormGDZC()
{
    // Clears the global pointer only when it points to this window.
    if (FormGDZC == this) FormGDZC = nullptr;
}

GridView *TFormGDZC::grid() const { return ui->DBGridEh1; }

QString TFormGDZC::departmentFilter() const
{
    const QVariant code = ui->DBLookupComboboxEh_SYBM->currentData();
    // No key, or an empty one, means every department ("%").
    return code.isValid() && !code.toString().isEmpty() ? code.toString() : QStringLiteral("%");
}

int TFormGDZC::currentRow() const { return ui->DBGridEh1->currentSourceRow(); }

void TFormGDZC::setCurrentRow(int row)
{
    GridView *g = ui->DBGridEh1;
    // A row the view does not show (negative) leaves the current cell where it is; otherwise the
    // current column is kept.
    const int view = g->viewRow(row);
    if (view < 0) return;
    const QModelIndex cur = g->currentIndex();
    g->setCurrentIndex(g->model()->index(view, cur.isValid() ? cur.column() : 0));
}

QString TFormGDZC::currentNumber() const
{
    const int row = currentRow();
    return row >= 0 ? m_assets.model().value(row, QStringLiteral("BM")).toString() : QString();
}

void TFormGDZC::loadFilters()
{
    // Clearing and filling fire the change signals, which must not reload.
    m_restoring = true;
    QComboBox *dept = ui->DBLookupComboboxEh_SYBM;
    dept->clear();
    for (const DbRow &r : OpenDeptList(m_db, QStringLiteral("ALL")))
        dept->addItem(r.text(QStringLiteral("MC")), r.text(QStringLiteral("BM")));
    // Selects the "%" item if there is one, else the first.
    dept->setCurrentIndex(std::max(0, dept->findData(QStringLiteral("%"))));
    QListWidget *states = ui->CheckListBox1;
    states->clear();
    for (const DbRow &r : m_db.rows(QStringLiteral("select * from BM_SYZT order by BM"))) {
        auto *item = new QListWidgetItem(r.text(QStringLiteral("BM")) + QLatin1Char('.') + r.text(QStringLiteral("MC")), states);
        item->setData(Qt::UserRole, r.text(QStringLiteral("BM")));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Every state starts ticked, so the first load shows them all.
        item->setCheckState(Qt::Checked);
    }
    m_restoring = false;
}

AssetFilter TFormGDZC::shownFilter() const
{
    AssetFilter f;
    const QString code = TreeItemCode(ui->tv_lb->currentItem());
    // With no node, or a command node, current, the last loaded category is kept.
    f.category = code.isEmpty() || code == kTreeAddNewCode || code == kTreeRefresh ? m_category : code;
    f.department = departmentFilter();
    for (int i = 0; i < ui->CheckListBox1->count(); ++i) {
        const QListWidgetItem *item = ui->CheckListBox1->item(i);
        if (item->checkState() == Qt::Checked) f.states << item->data(Qt::UserRole).toString();
    }
    return f;
}

void TFormGDZC::showFilter(const AssetFilter &filter)
{
    m_restoring = true;
    // A category whose node is not loaded leaves the tree where it is.
    if (QTreeWidgetItem *root = ui->tv_lb->topLevelItem(0))
        if (QTreeWidgetItem *node = findNode(root, filter.category)) KeepTreeOnNode(ui->tv_lb, node);
    ui->DBLookupComboboxEh_SYBM->setCurrentIndex(std::max(0, ui->DBLookupComboboxEh_SYBM->findData(filter.department)));
    for (int i = 0; i < ui->CheckListBox1->count(); ++i) {
        QListWidgetItem *item = ui->CheckListBox1->item(i);
        item->setCheckState(filter.states.contains(item->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
    }
    m_restoring = false;
}

void TFormGDZC::nodeChosen(QTreeWidgetItem *item, QTreeWidgetItem *previous)
{
    // Building the tree also moves its current item; that must not reload.
    if (!item || IsTreeLoading(ui->tv_lb) || m_restoring) return;
    const QString code = TreeItemCode(item);
    if (code == kTreeAddNewCode || code == kTreeRefresh) {
        // A command, never a category: the list stays on its category (a
        // click runs the command).
        KeepTreeOnNode(ui->tv_lb, previous);
        return;
    }
    loadBranch(item);
    tv_lbChange();
}

void TFormGDZC::loadBranch(QTreeWidgetItem *item)
{
    // The root has no parent and is not loaded here; each other node gets its children read when
    // chosen or opened.
    if (!item || !item->parent() || IsTreeLoading(ui->tv_lb) || m_restoring) return;
    RunGuarded(this, [&] { LoadCodeTreeChildren(m_db, ui->tv_lb, TreeItemCode(item), kCategoryTable, 1, false, item); });
}

void TFormGDZC::commandNode(const QString &command)
{
    if (command == kTreeAddNewCode) {
        // The category window's menu right first: a refusal says so rather
        // than asking for nothing; the menu then opens the window.
        const QString item = QStringLiteral("ZL_ZCLB");
        // A true result means the right was refused and already reported.
        if (CheckMenuItemRight(this, item, kTreeCaption)) return;
        if (AskYesNo(QStringLiteral("您确信要新增类别吗?"))) RunMenuItem(item);
        return;
    }
    // A new tree, then the list of its root.
    RunGuarded(this, [this] { LoadCodeTree(m_db, ui->tv_lb, kTreeCaption, TreeGoodsCategories, kCategoryTable); });
    // When the reload is refused or fails, the widgets go back to the filter that is loaded.
    if (!tv_lbChange()) showFilter(m_assets.filter());
}

bool TFormGDZC::tv_lbChange() { return reload(shownFilter()); }

bool TFormGDZC::reload(const AssetFilter &filter)
{
    GridView *g = ui->DBGridEh1;
    // Answering No goes on to load the new filter.
    if (HasUnsavedData(g)) {
        const int answer = MsgBox(this, QStringLiteral("数据没有保存，现在保存吗？"), QStringLiteral("提示："),
                                  MsgIcon::Question, MB_Yes | MB_No, MB_Yes);
        // A save that fails keeps the list and its edits where they were.
        if (answer == MB_Yes && !tbSaveClick()) {
            showFilter(m_assets.filter());
            return false;
        }
    }
    // Set before the load: new rows and imports take this category.
    m_category = filter.category;
    // RunGuarded returns false instead of throwing, so the cursor is always restored.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = RunGuarded(this, [&] { m_assets.load(filter); });
    QApplication::restoreOverrideCursor();
    if (ok && g->model()->rowCount() > 0) g->setCurrentIndex(g->model()->index(0, 0));
    return ok;
}

bool TFormGDZC::refuseNewRows()
{
    const QTreeWidgetItem *node = ui->tv_lb->currentItem();
    const QString caption = node ? node->text(0) : QString();
    // "%" is the root: no category chosen yet.
    if (m_category == QLatin1String("%")) {
        MsgBox(this, QStringLiteral("请先在左侧窗口中选择具体的[") + caption + QStringLiteral("]！"), QStringLiteral("提示："),
               MsgIcon::Warning);
        return true;
    }
    // New assets go only into a category without children.
    if (m_assets.categoryHasChildren(m_category)) {
        MsgBox(this, QStringLiteral("请先在左侧窗口中选择[") + caption + QStringLiteral("]的最下一级类别！"),
               QStringLiteral("提示："), MsgIcon::Warning);
        return true;
    }
    return false;
}

int TFormGDZC::insertRow()
{
    GridView *g = ui->DBGridEh1;
    // The grid's open cell editor is posted first, so the new row does not leave an edit behind.
    g->postPendingEdit();
    if (refuseNewRows()) return -1;
    const int row = m_assets.addRow(m_category, departmentFilter());
    g->setCurrentCell(row, QStringLiteral("MC"));
    g->setFocus();
    return row;
}

void TFormGDZC::deleteRow()
{
    GridView *g = ui->DBGridEh1;
    g->postPendingEdit();
    const int row = currentRow();
    if (row < 0) return;
    if (!AskYesNo(QStringLiteral("您确信要删除当前行固定资产吗？"))) return;
    // An empty text means the row was removed; otherwise it tells why not.
    const QString refused = m_assets.removeRow(row);
    if (!refused.isEmpty()) MsgBox(this, refused, QStringLiteral("提示："), MsgIcon::Warning);
}

bool TFormGDZC::tbSaveClick()
{
    GridView *g = ui->DBGridEh1;
    g->postPendingEdit();
    const int current = currentRow();
    // Rows are checked in the order shown, so the cell selected is the first gap the user sees.
    const MissingValue missing = m_assets.findMissing(ShownRowOrder(g, m_assets.model()));
    if (missing.found()) {
        g->setCurrentCell(missing.row, missing.field);
        MsgBox(this, AssetRegister::MissingText(missing.label), QStringLiteral("提示："), MsgIcon::Warning);
        g->setFocus();
        return false;
    }
    const QString error = m_assets.save();
    if (!error.isEmpty()) {
        MsgBox(this, QStringLiteral("保存失败！原因：") + error, QStringLiteral("提示："), MsgIcon::None);
        return false;
    }
    // Clamped to the last row in case the row count shrank.
    setCurrentRow(std::min(current, m_assets.model().rowCount() - 1));
    MsgBox(this, QStringLiteral("保存成功！"));
    return true;
}

void TFormGDZC::tbImportClick()
{
    const auto &import = SharedWindowRegistry().importData;
    if (!import) return;
    GridView *g = ui->DBGridEh1;
    g->postPendingEdit();
    // Imported rows are new assets of the selected leaf category, made as
    // rows inserted by hand: refused before the import, not in its middle.
    bool refused = true;
    // Stops when the check throws or refuses.
    if (!RunGuarded(this, [&] { refused = refuseNewRows(); }) || refused) return;
    const QString department = departmentFilter();
    GridModel &rows = m_assets.model();
    // Each imported row is made as an inserted row of the chosen category and department; the
    // maker is reset afterwards so other imports do not use it.
    rows.setImportRowMaker([this, department](QString &) { return m_assets.addRow(m_category, department); });
    RunGuarded(this, [&] { import(this, QStringLiteral("ZL_GDZC"), g); });
    rows.setImportRowMaker({});
}

void TFormGDZC::tbDCClick()
{
    ui->DBGridEh1->postPendingEdit();
    ExportToExcel(ui->DBGridEh1, QStringLiteral("固定资产清册"), QStringLiteral("黑体"), 18, ExcelColumnsOf(m_assets.model()));
}

void TFormGDZC::tbBLClick() { SetupGridColumns(ui->DBGridEh1, kWindowName); }

void TFormGDZC::openInput()
{
    GridView *g = ui->DBGridEh1;
    g->postPendingEdit();
    const int row = currentRow();
    const bool rowHasCategory = row >= 0 && !m_assets.model().value(row, QStringLiteral("LB")).toString().isEmpty();
    // The form needs a category, either on the row or chosen in the tree.
    if (!rowHasCategory && m_category == QLatin1String("%")) {
        MsgBox(this, QStringLiteral("请先选择固定资产类别！"), QStringLiteral("提示："), MsgIcon::Warning);
        return;
    }
    TFormGDZC_Input form(this);
    form.exec();
    g->setFocus();
}

void TFormGDZC::openParts()
{
    ui->DBGridEh1->postPendingEdit();
    TFormGDZC_AddBJ form(this, currentNumber(), m_db);
    form.exec();
}

void TFormGDZC::openHistory()
{
    ui->DBGridEh1->postPendingEdit();
    TFormGDZC_AddJL form(this, currentNumber(), m_db);
    form.exec();
}

void TFormGDZC::openRepairOrder()
{
    GridView *g = ui->DBGridEh1;
    g->postPendingEdit();
    const QString number = currentNumber();
    {
        // The form is destroyed before the list is read again.
        const std::unique_ptr<TFormWXD> form = TFormWXD::Create(this, number, m_db);
        form->exec();
    }
    // The order may have changed the asset's under-repair mark: a list
    // without edits is read again to show it.
    if (m_assets.model().hasPendingChanges()) return;
    RunGuarded(this, [this] { m_assets.load(m_assets.filter()); });
    // The asset's row is selected again after the read.
    for (int r = 0; r < m_assets.model().rowCount(); ++r)
        if (m_assets.model().value(r, QStringLiteral("BM")).toString() == number) setCurrentRow(r);
}

bool TFormGDZC::handleKey(QWidget *focus, QKeyEvent *e)
{
    GridView *g = ui->DBGridEh1;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Ctrl+Enter opens the entry form from any control.
    if (ctrl && IsEnterKey(e)) {
        openInput();
        return true;
    }
    if (focus == g) {
        // In the grid, Insert adds a row and Ctrl+Delete deletes one.
        if (e->key() == Qt::Key_Insert && !ctrl) {
            RunGuarded(this, [this] { insertRow(); });
            return true;
        }
        if (e->key() == Qt::Key_Delete && ctrl) {
            RunGuarded(this, [this] { deleteRow(); });
            return true;
        }
        if (PasteIntoGrid(g, e)) return true;
    }
    // Any other key goes to EnterToTab with the focused control.
    return EnterToTab(this, focus, e->key(), 0, e->modifiers());
}

bool TFormGDZC::FormCloseQuery()
{
    // With nothing unsaved the window closes without asking.
    if (!HasUnsavedData(ui->DBGridEh1)) return true;
    return AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"));
}
