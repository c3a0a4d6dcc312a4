/*
 * Lists the assets of the category chosen in the code tree and of the chosen department, lets rows
 * be ticked for printing, stores the ticks, and prints the ticked rows as cards through the ZCKP
 * bill template. m_cards owns the grid model and the database work; the window only drives
 * loading, saving and printing. Changing the tree node or the department reloads the list and
 * clears 全选. Printing saves the ticks first and stops if that save fails.
 */
#include "assets/TFormGDZC_KPPrint.h"

#include "ui_TFormGDZC_KPPrint.h"

#include "core/codes/CodeLists.h"
#include "core/grid/GridView.h"
#include "core/print/PrintFormatSetup.h"
#include "core/print/ReportPrinting.h"
#include "core/report/Report.h"
#include "core/report/ReportData.h"
#include "core/session/DataModule.h"
#include "core/ui/CodeTreeWidget.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "masterdata/CachedListSave.h"
#include "reports/frame/ReportFilters.h"

#include <QApplication>

// Pointer to the open window; the destructor clears it only while it still points at that window.
TFormGDZC_KPPrint *FormGDZC_KPPrint = nullptr;
KG_REGISTER_MENU_CHILD(ZC_KP, TFormGDZC_KPPrint, FormGDZC_KPPrint)

namespace {
const QString kCardFormat = QStringLiteral("ZCKP");
const QString kCategoryTable = QStringLiteral("BM_ZCLB");
} // namespace

// Without a connection given, the main connection is used.
TFormGDZC_KPPrint::TFormGDZC_KPPrint(QWidget *parent) : TFormGDZC_KPPrint(parent, FormDM->MainConnection) {}

TFormGDZC_KPPrint::TFormGDZC_KPPrint(QWidget *parent, Db &db)
    : QWidget(parent), ui(std::make_unique<Ui::TFormGDZC_KPPrint>()), m_db(db), m_cards(db)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormGDZC_KPPrint"));
    GridView *g = ui->DBGridEh1;
    g->setGridModel(&m_cards.model());
    // Only the tick is edited, by a click on its box.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->syncColumns();
    ui->Splitter1->setStretchFactor(1, 1);
    // The tree pane starts 200 wide and the list 800, and any extra width goes to the list.
    ui->Splitter1->setSizes({200, 800});

    // All four reads run in one guarded block, so a failure in one skips every read after it.
    RunGuarded(this, [this] {
        GetPrintFormat();
        FillFilterBox(ui->DBLookupComboboxEh_BM, OpenDeptList(m_db, QStringLiteral("ALL")));
        LoadCodeTree(m_db, ui->tv_lb, QStringLiteral("固定资产类别"), TreeEnabledRows, kCategoryTable);
        listAssets();
    });

    connect(ui->tv_lb, &QTreeWidget::currentItemChanged, this, [this] {
        if (!IsTreeLoading(ui->tv_lb)) nodeChosen();
    });
    // Clicking or expanding a node loads its children from BM_ZCLB and opens it. Signals raised
    // while the tree is loading are ignored.
    const auto loadBranch = [this](QTreeWidgetItem *item) {
        if (!item || IsTreeLoading(ui->tv_lb)) return;
        RunGuarded(this, [&] {
            LoadCodeTreeChildren(m_db, ui->tv_lb, TreeItemCode(item), kCategoryTable, TreeEnabledRows, false, item);
        });
        item->setExpanded(true);
    };
    connect(ui->tv_lb, &QTreeWidget::itemClicked, this, loadBranch);
    connect(ui->tv_lb, &QTreeWidget::itemExpanded, this, loadBranch);
    connect(ui->DBLookupComboboxEh_BM, &QComboBox::currentIndexChanged, this, &TFormGDZC_KPPrint::nodeChosen);
    // Wait cursor while the tick of every listed row is set or cleared.
    connect(ui->CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cards.tickAll(on);
        QApplication::restoreOverrideCursor();
    });
    connect(ui->tbSave, &QToolButton::clicked, this, [this] { tbSaveClick(); });
    connect(ui->tbPrint, &QToolButton::clicked, this, &TFormGDZC_KPPrint::tbPrintClick);
    connect(ui->tbPrintFormat, &QToolButton::clicked, this, &TFormGDZC_KPPrint::tbPrintFormatClick);
    connect(ui->tbExit, &QToolButton::clicked, this, &QWidget::close);
    new WindowKeyHandler(this, {});
}

TFormGDZC_KPPrint::~TFormGDZC_KPPrint()
{
    // Cleared only if it still points here, so a newer window's pointer is left alone.
    if (FormGDZC_KPPrint == this) FormGDZC_KPPrint = nullptr;
}

GridView *TFormGDZC_KPPrint::grid() const { return ui->DBGridEh1; }

QString TFormGDZC_KPPrint::departmentFilter() const { return FilterCode(ui->DBLookupComboboxEh_BM); }

void TFormGDZC_KPPrint::GetPrintFormat()
{
    // m_format is refreshed from the stored ZCKP format, with the present file name and preview
    // flag passed along.
    m_format = GetBillPrintFormat(kCardFormat, m_format.fileName, m_format.preview);
}

void TFormGDZC_KPPrint::nodeChosen()
{
    RunGuarded(this, [this] { listAssets(); });
}

void TFormGDZC_KPPrint::listAssets()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // No current item gives an empty code, which is loaded as "%", the same as the root.
    const QString code = TreeItemCode(ui->tv_lb->currentItem());
    // The cursor is restored even when load throws; the exception still goes on to the caller's
    // guard.
    try {
        m_cards.load(code.isEmpty() ? QStringLiteral("%") : code, departmentFilter());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // A new list starts without 全选; clearing it clears every tick listed.
    ui->CheckBox1->setChecked(false);
    GridView *g = ui->DBGridEh1;
    // Selects the first row so the grid has a current cell.
    if (g->model()->rowCount() > 0) g->setCurrentIndex(g->model()->index(0, 0));
}

bool TFormGDZC_KPPrint::tbSaveClick(bool silent)
{
    // save returns an error text, which is empty on success.
    const QString error = m_cards.save();
    if (!error.isEmpty()) {
        MsgBox(this, QStringLiteral("保存失败！原因：") + error, QStringLiteral("提示："), MsgIcon::Warning);
        return false;
    }
    if (!silent) MsgBox(this, QStringLiteral("保存成功！"));
    return true;
}

void TFormGDZC_KPPrint::tbPrintClick()
{
    // The ticks are stored without the success message; a failed save stops the print.
    if (!tbSaveClick(true)) return;
    RunGuarded(this, [this] {
        // The format is read again here, so a choice changed since the window opened is used.
        const PrintFormat format = GetBillPrintFormat(kCardFormat, m_format.fileName, m_format.preview);
        if (format.fileName.isEmpty()) {
            MsgBox(this, QStringLiteral("没有找到[固定资产卡片]的打印格式！"), QStringLiteral("提示："), MsgIcon::Warning);
            return;
        }
        Report report;
        QString error;
        if (!report.load(format.fileName, &error)) {
            ErrorBox(this, QStringLiteral("打印失败！"), error);
            return;
        }
        // Only the ticked rows go to the report, together with a lookup of the asset code names.
        const DbRowsSource cards(m_cards.ticked());
        const AssetCodeNames names(m_db);
        SetUpCardReport(report, &cards, &names);
        // Completion is reported only when PrintPrepared returns true.
        if (PrintPrepared(report.prepare(), format, this)) MsgBox(this, QStringLiteral("打印完成！"));
    });
}

void TFormGDZC_KPPrint::tbPrintFormatClick()
{
    // The format is read again after setup, so the next print uses the new choice.
    SetupPrintFormat(QStringLiteral("DJ"), kCardFormat, this);
    RunGuarded(this, [this] { GetPrintFormat(); });
}
