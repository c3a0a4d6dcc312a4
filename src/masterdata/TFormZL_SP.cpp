/*
 * Builds the goods window around three pieces: GoodsRows holds the grid's rows, a PagedListPanel
 * drives the category tree, filter and paging and calls back into the spec's load, beforeReload
 * and commandNode, and GoodsEditing handles typing, save, copy and paste and the close check.
 * Every reload goes through the panel, which first runs beforeReload and then load with the node,
 * filter and page it shows. The panel and the editing object must both exist before the first
 * reloadShown at the end of the constructor, because beforeReload reaches through m_editing.
 */
#include "masterdata/TFormZL_SP.h"

#include "ui_TFormZL_SP.h"

#include "core/codes/CodeTree.h"
#include "core/grid/ExportToExcel.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridView.h"
#include "core/grid/TFormSetDisplayStyle.h"
#include "core/print/ReportPrinting.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/RightChecks.h"
#include "core/ui/PickerLaunchers.h"
#include "core/ui/SharedWindows.h"
#include "masterdata/CachedListSave.h"
#include "masterdata/GoodsEditing.h"
#include "masterdata/PagedListPanel.h"
#include "masterdata/PickerKeyFilter.h"
#include "masterdata/TFormCheckError.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

TFormZL_SP *FormZL_SP = nullptr;
KG_REGISTER_MENU_CHILD(ZL_SPZL, TFormZL_SP, FormZL_SP)

namespace {
const QString kWindowName = QStringLiteral("FormZL_SP");
} // namespace

TFormZL_SP::TFormZL_SP(QWidget *parent, Db &db)
    : QWidget(parent), ui(std::make_unique<Ui::TFormZL_SP>()), m_db(db), m_rows(db, GoodsRows::Kind::Window)
{
    ui->setupUi(this);
    setObjectName(kWindowName);
    setWindowTitle(GoodsRows::Term() + QStringLiteral("资料"));
    ui->CheckBox1->setText(QStringLiteral("不显示停用") + GoodsRows::Term());
    m_rows.setMessageOwner(this);
    GridView *grid = ui->DBGridEh1;
    grid->setGridModel(&m_rows.model());
    // A layout that cannot be read leaves the grid as it is.
    RunGuarded(this, [&] { ApplyGridLayout(grid, m_db, Session().OperatorCode, kWindowName); });
    ui->Splitter1->setStretchFactor(1, 1);
    ui->Splitter1->setSizes({220, 780});

    PagedListSpec spec;
    spec.windowName = kWindowName;
    spec.treeMode = TreeGoodsCategories;
    spec.load = [this](const PagedListQuery &q) {
        GoodsRows::Query g;
        g.node = q.node;
        // The check box is read at each load rather than stored, so the reload that its toggle
        // starts picks up the new state.
        g.enabledOnly = ui->CheckBox1->isChecked();
        g.filterField = q.filterField;
        g.filterText = q.filterText;
        g.page = q.page;
        g.pageSize = q.pageSize;
        return m_rows.load(g);
    };
    // The panel runs this before each reload, and its result is what ShowGoodsInfo hands back.
    spec.beforeReload = [this] { return m_editing->saveBeforeReload(); };
    spec.commandNode = [this](const QString &command) { commandNode(command); };
    m_panel = new PagedListPanel(this, m_db, PagedListWidgetsOf(ui), spec);
    // Made after the panel because it is given the panel; the panel's beforeReload reaches
    // m_editing only when it is called, and the first call comes at the end of the constructor.
    m_editing = new GoodsEditing(this, m_rows, *m_panel, NavigatorButtonsOf(ui), ui->sbCopy, ui->sbPaste);

    connect(ui->tbSave, &QToolButton::clicked, this, [this] { m_editing->save(); });
    connect(ui->tbImport, &QToolButton::clicked, this, &TFormZL_SP::tbImportClick);
    connect(ui->tbExport, &QToolButton::clicked, this, &TFormZL_SP::tbExportClick);
    connect(ui->tbPrint, &QToolButton::clicked, this, &TFormZL_SP::tbPrintClick);
    connect(ui->tbJP, &QToolButton::clicked, this, [this] { m_editing->rebuildInitials(); });
    connect(ui->rbJC, &QToolButton::clicked, this, &TFormZL_SP::rbJCClick);
    connect(ui->tbBL, &QToolButton::clicked, this, [this] { SetupGridColumns(ui->DBGridEh1, kWindowName); });
    connect(ui->tbExit, &QToolButton::clicked, this, &QWidget::close);
    connect(ui->CheckBox1, &QCheckBox::toggled, this, [this] { ShowGoodsInfo(); });
    connect(ui->spPicture, &QToolButton::clicked, this, [this] {
        const int row = ui->DBGridEh1->currentSourceRow();
        if (row >= 0) ShowSPPicture(m_rows.model().value(row, QStringLiteral("BM")).toString());
    });
    // Opens the goods-suppliers window for the current row with its name and code; nothing opens
    // without a current row that has a code, or while no such window is registered.
    connect(ui->spGHS, &QToolButton::clicked, this, [this] {
        const int row = ui->DBGridEh1->currentSourceRow();
        const QString code = m_rows.model().value(row, QStringLiteral("BM")).toString();
        const auto &window = SharedWindowRegistry().goodsSuppliers;
        if (row >= 0 && !code.isEmpty() && window)
            window(this, m_rows.model().value(row, QStringLiteral("MC")).toString(), code);
    });
    // Windows of later parts: their buttons work once the windows exist.
    ui->spGHS->setEnabled(bool(SharedWindowRegistry().goodsSuppliers));
    ui->tbImport->setEnabled(bool(SharedWindowRegistry().importData));
    ui->spPicture->setEnabled(bool(PickerWindowRegistry().showPicture));
    // Keys reaching the window pass through handleKey first; a true answer means the key has been
    // used.
    new PickerKeyFilter(this, [this](QWidget *focus, QKeyEvent *e) { return handleKey(focus, e); });

    // The root is selected: its list comes up.
    m_panel->reloadShown();
}

TFormZL_SP::TFormZL_SP(QWidget *parent) : TFormZL_SP(parent, FormDM->MainConnection) {}

TFormZL_SP::~TFormZL_SP()
{
    // The global pointer is cleared only while it still names this window, so another instance
    // stored there is left alone.
    if (FormZL_SP == this) FormZL_SP = nullptr;
}

GridView *TFormZL_SP::grid() const { return ui->DBGridEh1; }

bool TFormZL_SP::ShowGoodsInfo() { return m_panel->reloadShown(); }

void TFormZL_SP::commandNode(const QString &command)
{
    if (command == kTreeAddNewCode) {
        // The category window's menu right first: a refusal says so rather
        // than asking for nothing; the menu then opens the window.
        const QString item = QStringLiteral("ZL_SPLB");
        if (CheckMenuItemRight(this, item, m_panel->rootCaption())) return;
        if (AskYesNo(QStringLiteral("您确信要新增类别吗?"))) RunMenuItem(item);
    } else if (command == kTreeRefresh) {
        if (AskYesNo(QStringLiteral("您确信要刷新列表吗?"))) RunGuarded(this, [this] { m_panel->reloadTree(); });
    }
}

void TFormZL_SP::tbImportClick()
{
    const auto &import = SharedWindowRegistry().importData;
    if (!import) return;
    // Commits the cell being typed, so that row is in the model before the import adds to it.
    ui->DBGridEh1->postPendingEdit();
    // Imported rows skip the rule of new rows: the sheet gives their codes,
    // the selected category (none at the root) becomes theirs.
    m_rows.setImportMode(true, m_panel->nodeIsRoot() ? QString() : m_panel->nodeCode());
    import(this, QStringLiteral("ZL_SP"), ui->DBGridEh1);
    // Back to normal, so rows added by hand afterwards fall under the rule of new rows again.
    m_rows.setImportMode(false);
}

void TFormZL_SP::tbExportClick()
{
    // Every row of the list, also those not scrolled to yet.
    RunGuarded(this, [this] { m_rows.model().fetchAllRows(); });
    ExportToExcel(ui->DBGridEh1, windowTitle(), QStringLiteral("黑体"), 18, ExcelColumnsOf(m_rows.model()));
}

void TFormZL_SP::tbPrintClick()
{
    // Like export, print first fetches every row so the printout covers the whole list.
    RunGuarded(this, [this] { m_rows.model().fetchAllRows(); });
    PrintDataSet(windowTitle(), QString(), QString(), 0, 0, 1, 8, ui->DBGridEh1->model(), this);
}

void TFormZL_SP::rbJCClick()
{
    TFormCheckError check(this, m_db);
    check.exec();
}

// The order matters: Esc is decided first, then keys in the grid go to GoodsEditing, then Enter in
// the filter box, and whatever is left falls to EnterToTab.
bool TFormZL_SP::handleKey(QWidget *focus, QKeyEvent *e)
{
    // Esc in an open cell editor cancels the edit; elsewhere it closes.
    const bool inCellEditor = focus != ui->DBGridEh1 && ui->DBGridEh1->isAncestorOf(focus);
    if (e->key() == Qt::Key_Escape && !inCellEditor) {
        close();
        return true;
    }
    if (focus == ui->DBGridEh1 && m_editing->gridKey(e)) return true;
    // Enter in the filter box reloads from page one only when paging is on; with a page size of 0
    // the key falls through to EnterToTab and moves the focus instead.
    if (focus == ui->Edit_FilterContent && IsEnterKey(e) && m_panel->query().pageSize > 0) {
        m_panel->reloadFirstPage();
        return true;
    }
    return EnterToTab(this, focus, e->key(), 0, e->modifiers());
}

void TFormZL_SP::closeEvent(QCloseEvent *event)
{
    // Commits the cell being typed first, so mayClose counts it among the unsaved rows.
    ui->DBGridEh1->postPendingEdit();
    if (!m_editing->mayClose()) {
        event->ignore();
        return;
    }
    // The page size is stored only when the close goes ahead.
    m_panel->savePageSize();
    event->accept();
}
