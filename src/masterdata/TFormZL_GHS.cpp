#include "masterdata/TFormZL_GHS.h"

#include "ui_TFormZL_GHS.h"

#include "core/codes/CodeTree.h"
#include "core/grid/ExportToExcel.h"
#include "core/ui/RebuildJP.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/grid/TFormSetDisplayStyle.h"
#include "core/print/ReportPrinting.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/RightChecks.h"
#include "core/ui/SharedWindows.h"
#include "masterdata/GoodsEditing.h"
#include "masterdata/ListNavigator.h"
#include "masterdata/PagedListPanel.h"
#include "masterdata/PickerKeyFilter.h"
#include "masterdata/SupplierEditing.h"

#include <QCloseEvent>
#include <QKeyEvent>

TFormZL_GHS *FormZL_GHS = nullptr;
KG_REGISTER_MENU_CHILD(ZL_GHS, TFormZL_GHS, FormZL_GHS)

namespace {
const QString kWindowName = QStringLiteral("FormZL_GHS");
const QString kRootCaption = QStringLiteral("供货商类别");
} // namespace

TFormZL_GHS::TFormZL_GHS(QWidget *parent, Db &db)
    : QWidget(parent), ui(std::make_unique<Ui::TFormZL_GHS>()), m_db(db), m_list(db)
{
    ui->setupUi(this);
    setObjectName(kWindowName);
    m_list.setMessageOwner(this);
    GridView *grid = ui->DBGridEh1;
    grid->setGridModel(&m_list.model());
    // Disabled suppliers, when shown, in grey.
    grid->setItemDelegate(new GoodsCellDelegate(grid, {}));
    for (const char *hidden : {"SJ", "KHYH", "YHZH", "WEBSITE", "EMAIL", "BZ"})
        grid->setColumnVisible(m_list.model().columnIndex(QString::fromLatin1(hidden)), false);
    // A layout that cannot be read leaves the grid as it is.
    RunGuarded(this, [&] { ApplyGridLayout(grid, m_db, Session().OperatorCode, kWindowName); });
    ui->Splitter1->setStretchFactor(1, 1);
    ui->Splitter1->setSizes({220, 780});

    PagedListSpec spec;
    spec.windowName = kWindowName;
    spec.treeMode = TreeGoodsCategories;
    spec.treeTable = QStringLiteral("BM_GHSLB");
    spec.rootCaption = kRootCaption;
    spec.partnerFieldsType = 0;
    spec.defaultPageSize = 20;
    spec.load = [this](const PagedListQuery &q) {
        return m_list.load(SupplierList::QueryOf(q, ui->CheckBox1->isChecked()));
    };
    spec.beforeReload = [this] { return m_editing->saveBeforeReload(); };
    spec.commandNode = [this](const QString &command) { commandNode(command); };
    m_panel = new PagedListPanel(this, m_db, PagedListWidgetsOf(ui), spec);
    m_editing = new SupplierEditing(this, m_list, *m_panel, NavigatorButtonsOf(ui));

    connect(ui->tbSave, &QToolButton::clicked, this, [this] { save(); });
    connect(ui->tbImport, &QToolButton::clicked, this, &TFormZL_GHS::tbImportClick);
    connect(ui->tbDC, &QToolButton::clicked, this, &TFormZL_GHS::tbDCClick);
    connect(ui->tbPrint, &QToolButton::clicked, this, &TFormZL_GHS::tbPrintClick);
    connect(ui->tbJP, &QToolButton::clicked, this, [this] { m_editing->rebuildInitials(); });
    connect(ui->tbBL, &QToolButton::clicked, this, [this] { SetupGridColumns(ui->DBGridEh1, kWindowName); });
    connect(ui->tbExit, &QToolButton::clicked, this, &QWidget::close);
    connect(ui->CheckBox1, &QCheckBox::toggled, this, [this] { ShowGhsInfo(); });
    // The import window of a later part: its button works once it exists.
    ui->tbImport->setEnabled(bool(SharedWindowRegistry().importData));
    new PickerKeyFilter(this, [this](QWidget *focus, QKeyEvent *e) { return handleKey(focus, e); });

    // The root is selected: its list comes up.
    m_panel->reloadShown();
}

TFormZL_GHS::TFormZL_GHS(QWidget *parent) : TFormZL_GHS(parent, FormDM->MainConnection) {}

TFormZL_GHS::~TFormZL_GHS()
{
    if (FormZL_GHS == this) FormZL_GHS = nullptr;
}

GridView *TFormZL_GHS::grid() const { return ui->DBGridEh1; }

bool TFormZL_GHS::ShowGhsInfo() { return m_panel->reloadShown(); }

bool TFormZL_GHS::save() { return m_editing->save(); }

void TFormZL_GHS::commandNode(const QString &command)
{
    if (command == kTreeAddNewCode) {
        // The category window's menu right first: a refusal says so rather
        // than asking for nothing; the menu then opens the window.
        const QString item = QStringLiteral("ZL_GHSLB");
        if (CheckMenuItemRight(this, item, m_panel->rootCaption())) return;
        if (AskYesNo(QStringLiteral("您确信要新增类别吗?"))) RunMenuItem(item);
    } else if (command == kTreeRefresh) {
        if (AskYesNo(QStringLiteral("您确信要刷新列表吗?"))) RunGuarded(this, [this] { m_panel->reloadTree(); });
    }
}

void TFormZL_GHS::tbImportClick()
{
    const auto &import = SharedWindowRegistry().importData;
    if (!import) return;
    ui->DBGridEh1->postPendingEdit();
    // Imported rows are new rows of the selected category: refuse before the
    // import rather than in the middle of it.
    if (m_editing->refuseNewRows()) return;
    // Each row the import appends is a new supplier of the category.
    m_list.setImportCategory(m_panel->nodeCode());
    RunGuarded(this, [&] { import(this, QStringLiteral("WLDW"), ui->DBGridEh1); });
    m_list.setImportCategory(QString());
}

void TFormZL_GHS::tbDCClick()
{
    ExportToExcel(ui->DBGridEh1, windowTitle(), QStringLiteral("黑体"), 18, ExcelColumnsOf(m_list.model()));
}

void TFormZL_GHS::tbPrintClick() { PrintDataSet(windowTitle(), QString(), QString(), 0, 0, 1, 9, ui->DBGridEh1, this); }

bool TFormZL_GHS::FormCloseQuery()
{
    if (!HasUnsavedData(ui->DBGridEh1)) return true;
    return AskYesNo(QStringLiteral("数据没有保存，您确信要退出吗"));
}

void TFormZL_GHS::closeEvent(QCloseEvent *event)
{
    // Inside the main window the sub-window has asked already.
    if (!MdiSubWindowOf(this) && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_panel->savePageSize();
    event->accept();
}

bool TFormZL_GHS::handleKey(QWidget *focus, QKeyEvent *e)
{
    // Esc in an open cell editor cancels the edit; elsewhere it closes.
    const bool inCellEditor = focus != ui->DBGridEh1 && ui->DBGridEh1->isAncestorOf(focus);
    if (e->key() == Qt::Key_Escape && !inCellEditor) {
        close();
        return true;
    }
    if (focus == ui->DBGridEh1 && PasteIntoGrid(ui->DBGridEh1, e)) return true;
    if (focus == ui->Edit_FilterContent && IsEnterKey(e) && m_panel->query().pageSize > 0) {
        m_panel->reloadFirstPage();
        return true;
    }
    return EnterToTab(this, focus, e->key(), 0, e->modifiers());
}
