#include "masterdata/TFormZL_GHS.h"

#include "ui_TFormZL_GHS.h"

#include "core/codes/CodeTree.h"
#include "core/ui/RebuildJP.h"
#include "core/excel/ExportToExcel.h"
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
#include "core/ui/SharedWindows.h"
#include "masterdata/GoodsEditing.h"
#include "masterdata/GoodsListPanel.h"
#include "masterdata/ListNavigator.h"
#include "masterdata/PickerKeyFilter.h"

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

    GoodsListSpec spec;
    spec.windowName = kWindowName;
    spec.treeMode = TreeGoodsCategories;
    spec.treeTable = QStringLiteral("BM_GHSLB");
    spec.rootCaption = kRootCaption;
    spec.partnerFieldsType = 0;
    spec.defaultPageSize = 20;
    spec.load = [this](const GoodsListQuery &q) {
        SupplierList::Query s;
        s.category = q.node;
        s.filterField = q.filterField;
        s.filterText = q.filterText;
        s.page = q.page;
        s.pageSize = q.pageSize;
        s.enabledOnly = ui->CheckBox1->isChecked();
        return m_list.load(s);
    };
    spec.beforeReload = [this] { return saveBeforeReload(); };
    spec.commandNode = [this](const QString &command) { commandNode(command); };
    m_panel = new GoodsListPanel(this, m_db, spec);

    connect(ui->tbSave, &QToolButton::clicked, this, [this] { save(); });
    connect(ui->tbImport, &QToolButton::clicked, this, &TFormZL_GHS::tbImportClick);
    connect(ui->tbDC, &QToolButton::clicked, this, &TFormZL_GHS::tbDCClick);
    connect(ui->tbPrint, &QToolButton::clicked, this, &TFormZL_GHS::tbPrintClick);
    connect(ui->tbJP, &QToolButton::clicked, this, &TFormZL_GHS::tbJPClick);
    connect(ui->tbBL, &QToolButton::clicked, this, [this] { SetupGridColumns(ui->DBGridEh1, kWindowName); });
    connect(ui->tbExit, &QToolButton::clicked, this, &QWidget::close);
    connect(ui->CheckBox1, &QCheckBox::toggled, this, [this] { ShowGhsInfo(); });
    ConnectNavigator(
        ui->DBNavigator1, grid, [this] { RunGuarded(this, [this] { insertRow(); }); },
        [this] { RunGuarded(this, [this] { deleteRow(); }); });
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

bool TFormZL_GHS::refuseIncompleteRow()
{
    return ShowMissingValue(this, ui->DBGridEh1, m_list.findMissing(ShownRowOrder(ui->DBGridEh1, m_list.model())));
}

bool TFormZL_GHS::save()
{
    ui->DBGridEh1->postPendingEdit();
    if (refuseIncompleteRow()) return false;
    const QString error = m_list.save();
    if (!error.isEmpty()) {
        ErrorBox(this, QStringLiteral("保存失败！"), error);
        return false;
    }
    MsgBox(this, QStringLiteral("保存成功！"));
    return true;
}

bool TFormZL_GHS::saveBeforeReload()
{
    if (!HasUnsavedData(ui->DBGridEh1)) return true;
    // No drops the rows; Yes keeps them only when they could be saved.
    if (!AskYesNo(QStringLiteral("数据没有保存，现在保存吗？"), QStringLiteral("提示："), true)) return true;
    return save();
}

void TFormZL_GHS::commandNode(const QString &command)
{
    if (command == kTreeAddNewCode) {
        // Through the menu, so that the category window's right applies.
        if (AskYesNo(QStringLiteral("您确信要新增类别吗?"))) RunMenuItem(QStringLiteral("ZL_GHSLB"));
    } else if (command == kTreeRefresh) {
        if (AskYesNo(QStringLiteral("您确信要刷新列表吗?"))) RunGuarded(this, [this] { m_panel->reloadTree(); });
    }
}

void TFormZL_GHS::insertRow()
{
    const bool isRoot = m_panel->nodeIsRoot();
    const QString caption = isRoot ? m_panel->rootCaption() : m_panel->nodeCaption();
    const QString refusal = SupplierList::InsertRefusal(isRoot, !isRoot && m_panel->nodeHasChildren(), caption);
    if (!refusal.isEmpty()) {
        MsgBox(this, refusal, QStringLiteral("提示："), MsgIcon::Warning);
        return;
    }
    const int row = m_list.addRow(m_panel->nodeCode());
    ui->DBGridEh1->setCurrentCell(row, QStringLiteral("MC"));
    ui->DBGridEh1->setFocus();
}

void TFormZL_GHS::deleteRow()
{
    const int row = ui->DBGridEh1->currentSourceRow();
    if (row >= 0) m_list.removeRow(row);
}

void TFormZL_GHS::tbImportClick()
{
    const auto &import = SharedWindowRegistry().importData;
    if (!import) return;
    ui->DBGridEh1->postPendingEdit();
    // Imported rows are new rows of the selected category: refuse before the
    // import rather than in the middle of it.
    const bool isRoot = m_panel->nodeIsRoot();
    const QString refusal = SupplierList::InsertRefusal(isRoot, !isRoot && m_panel->nodeHasChildren(),
                                                        isRoot ? m_panel->rootCaption() : m_panel->nodeCaption());
    if (!refusal.isEmpty()) {
        MsgBox(this, refusal, QStringLiteral("提示："), MsgIcon::Warning);
        return;
    }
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

void TFormZL_GHS::tbJPClick()
{
    GridView *grid = ui->DBGridEh1;
    grid->postPendingEdit();
    // The rebuild writes the whole cache: it stops where the save would.
    if (refuseIncompleteRow()) return;
    ListEditModel &model = m_list.model();
    const bool saved = RebuildJP(
        m_db, &model, model.columnIndex(QStringLiteral("MC")), model.columnIndex(QStringLiteral("JP")),
        [this] { m_list.writeChanges(m_db); }, grid);
    if (saved) m_list.changesWritten();
}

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
