/*
 * Builds a read-only dialog that lists the goods missing from a stocktake. The constructor sets up
 * the columns, the category box and the saved grid layout, and loads no rows. Pressing 汇总 reads
 * the category and location-prefix filters, passes them with the warehouse, number and mode to
 * Stocktake::uncountedGoods, and loads the result into m_rows, which the grid displays. Export and
 * print both read the grid, so they output whatever the last 汇总 loaded, or an empty list before
 * the first one.
 */
#include "documents/kinds/TFormKC_LPMX.h"
#include "ui_TFormKC_LPMX.h"

#include "core/codes/CodeLists.h"
#include "core/grid/ExportToExcel.h"
#include "core/grid/GridExport.h"
#include "core/grid/FieldFormat.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridView.h"
#include "core/print/ReportPrinting.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/ToolButtons.h"
#include "documents/kinds/StocktakeRules.h"
#include "masterdata/CachedListSave.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {
// Goods code, barcode and name carry goods roles, SX04 is kept but hidden, and the stock quantity,
// average cost and stock amount show two decimals.
QVector<GridColumn> uncountedColumns()
{
    auto goods = [](const QString &field, GoodsRole role, int width) {
        return GridColumn::text(field).withGoodsRole(role).withWidth(width);
    };
    return {goods(QStringLiteral("BM"), GoodsRole::Code, 110),
            goods(QStringLiteral("TM"), GoodsRole::Barcode, 120),
            goods(QStringLiteral("MC"), GoodsRole::Name, 180),
            GridColumn::text(QStringLiteral("SX01")).withWidth(90),
            GridColumn::text(QStringLiteral("SX02")).withWidth(70),
            GridColumn::text(QStringLiteral("SX03")).withWidth(70),
            GridColumn::text(QStringLiteral("SX04")).withWidth(70).asHidden(),
            GridColumn::text(QStringLiteral("JLDW"), QStringLiteral("单位")).withWidth(44),
            GridColumn::decimal(QStringLiteral("KCSL"), QStringLiteral("库存数量"), 2).withWidth(80),
            GridColumn::decimal(QStringLiteral("CBJJ"), QStringLiteral("成本均价"), 2).withWidth(80),
            GridColumn::decimal(QStringLiteral("KCJE"), QStringLiteral("库存金额"), 2).withWidth(90),
            GridColumn::text(QStringLiteral("HWBH"), QStringLiteral("货位编号")).withWidth(80)};
}
} // namespace

// A null db falls back to the main connection of FormDM; m_db is a reference, so that connection
// must outlive the dialog.
TFormKC_LPMX::TFormKC_LPMX(QWidget *owner, int mode, const QString &warehouseCode, const QString &stocktakeNo, Db *db)
    : QDialog(owner), ui(std::make_unique<Ui::TFormKC_LPMX>()), m_db(db ? *db : FormDM->MainConnection), m_mode(mode),
      m_warehouse(warehouseCode), m_number(stocktakeNo)
{
    ui->setupUi(this);
    m_grid = ui->DBGridEh1;
    m_category = ui->DBLookupComboboxEh_LB;
    m_location = ui->LabeledEdit1;
    // An empty session goods term falls back to 物品, so the title reads e.g. 漏盘物品明细表.
    const QString term = Session().GoodsTerm.isEmpty() ? QStringLiteral("物品") : Session().GoodsTerm;
    setWindowTitle(QStringLiteral("漏盘") + term + QStringLiteral("明细表"));
    QToolBar *bar = ui->ToolBar1;
    // Adds a named button with text and icon to the toolbar and connects its click to the given
    // member slot of this dialog.
    const auto tool = [this, bar](const char *name, const QString &text, QStyle::StandardPixmap icon, auto slot) {
        connect(AddToolButton(bar, QString::fromLatin1(name), text, icon), &QToolButton::clicked, this, slot);
    };
    tool("tbHZ", QStringLiteral("汇总[&H]"), QStyle::SP_BrowserReload, &TFormKC_LPMX::tbHZClick);
    tool("tbDC", QStringLiteral("导出[&O]"), QStyle::SP_DialogOpenButton, &TFormKC_LPMX::tbDCClick);
    tool("tbPrint", QStringLiteral("打印[&P]"), QStyle::SP_FileDialogDetailedView, &TFormKC_LPMX::tbPrintClick);
    // Exit rejects the dialog, which ends the exec() of whoever opened it.
    tool("tbExit", QStringLiteral("退出[&E]"), QStyle::SP_DialogCloseButton, &QDialog::reject);

    m_rows.setColumns(uncountedColumns());
    // The category list, the field formats and the saved layout all read the database, so they run
    // inside RunGuarded.
    RunGuarded(this, [&] {
        // Each category shows its MC and stores its BM as item data; tbHZClick passes that data on
        // as the category filter.
        for (const DbRow &r : IndentTreeList(m_db, QStringLiteral("select * from BM_SPLB where QY_FLAG='T' order by BM"),
                                             QStringLiteral("ALL")))
            m_category->addItem(r.text(QStringLiteral("MC")), r.text(QStringLiteral("BM")));
        SetFieldsFormat(m_rows, m_db);
        m_grid->setGridModel(&m_rows);
        ApplyGridLayout(m_grid, m_db, Session().OperatorCode, QString());
    });
    // Selects the item whose data is "%"; when none has it, findData gives -1 and qMax turns it
    // into the first item.
    m_category->setCurrentIndex(qMax(0, m_category->findData(QStringLiteral("%"))));
    // The key handler is given a callback that ignores every key code.
    new WindowKeyHandler(this, [](int) {});
}

TFormKC_LPMX::~TFormKC_LPMX() = default;

void TFormKC_LPMX::tbHZClick()
{
    Stocktake::StockFilter filter;
    filter.category = m_category->currentData().toString();
    // The location is trimmed, so a prefix typed with stray spaces still matches.
    filter.locationPrefix = m_location->text().trimmed();
    RunGuarded(this, [&] {
        // Mode 1 checks against the warehouse's preparation sheet, and any other mode checks
        // against the stored lines of stocktake m_number.
        m_rows.loadRows(Stocktake::uncountedGoods(m_db, m_mode == 1, m_warehouse, m_number, filter));
    });
}

void TFormKC_LPMX::tbDCClick()
{
    // The export takes the grid as shown, titled with the window title in 黑体 at size 18.
    ExportToExcel(m_grid, windowTitle(), QStringLiteral("黑体"), 18, ExcelColumnsOf(m_rows));
}

void TFormKC_LPMX::tbPrintClick()
{
    // The print date is the session work date, or today when the session has none.
    const QDate work = Session().WorkDate.isValid() ? Session().WorkDate : QDate::currentDate();
    PrintDataSet(windowTitle(), QString(), QStringLiteral("制表日期：") + work.toString(QStringLiteral("yyyy-MM-dd")), 0, 0,
                 0, 9, m_grid, this);
}
