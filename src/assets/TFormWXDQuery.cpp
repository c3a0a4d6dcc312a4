/*
 * Shows repair orders in a read-only grid for a date range, set directly or through the period
 * combo. tbHZClick reads the orders into m_orders, and print and export work from the grid. A
 * double click opens the order in a modal TFormWXD, then rereads the list and selects that order
 * again. FormWXDQuery points to the open list.
 */
#include "assets/TFormWXDQuery.h"

#include "ui_TFormWXDQuery.h"

#include "assets/RepairOrder.h"
#include "assets/TFormWXD.h"
#include "core/grid/ExportToExcel.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridView.h"
#include "core/ui/PeriodBoxes.h"
#include "core/print/ReportPrinting.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "masterdata/CachedListSave.h"

#include <QHeaderView>

TFormWXDQuery *FormWXDQuery = nullptr;
KG_REGISTER_MENU_CHILD(ZC_WXDCX, TFormWXDQuery, FormWXDQuery)

QStringList TFormWXDQuery::Periods()
{
    // The first entry is the one shown at start; no period is applied until the user picks
    // another.
    return {QStringLiteral("时段选择"), QStringLiteral("今天"), QStringLiteral("昨天"), QStringLiteral("上旬"),
            QStringLiteral("中旬"),     QStringLiteral("下旬"), QStringLiteral("本月"), QStringLiteral("上月"),
            QStringLiteral("今年")};
}

TFormWXDQuery::TFormWXDQuery(QWidget *parent) : TFormWXDQuery(parent, FormDM->MainConnection) {}

TFormWXDQuery::TFormWXDQuery(QWidget *parent, Db &db)
    : QWidget(parent), ui(std::make_unique<Ui::TFormWXDQuery>()), m_db(db)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormWXDQuery"));
    m_orders.setColumns({
        GridColumn::text(QStringLiteral("ID"), QStringLiteral("维修单号")).withWidth(130),
        GridColumn::date(QStringLiteral("RQ"), QStringLiteral("送修日期")).withWidth(85),
        GridColumn::text(QStringLiteral("SXR"), QStringLiteral("送修人")).withWidth(65),
        GridColumn::text(QStringLiteral("ZCBM"), QStringLiteral("固定资产编号")).withWidth(95),
        GridColumn::text(QStringLiteral("ZCMC"), QStringLiteral("固定资产名称")).withWidth(120),
        GridColumn::text(QStringLiteral("GZXX"), QStringLiteral("故障现象")).withWidth(150),
        GridColumn::text(QStringLiteral("PZWXR"), QStringLiteral("批准维修人")).withWidth(75),
        GridColumn::decimal(QStringLiteral("WXFY"), QStringLiteral("维修费用"), 2).withWidth(75),
        GridColumn::text(QStringLiteral("WXDWMC"), QStringLiteral("维修单位")).withWidth(170),
        GridColumn::text(QStringLiteral("GZYY"), QStringLiteral("故障原因")).withWidth(130),
        GridColumn::text(QStringLiteral("WXQK"), QStringLiteral("维修情况")).withWidth(130),
        GridColumn::text(QStringLiteral("XLWB"), QStringLiteral("修理完毕")).asCheckBox().withWidth(60),
    });
    GridView *g = ui->DBGridEh1;
    g->setGridModel(&m_orders);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->syncColumns();
    // The repair report takes the room the window has beyond the columns.
    g->horizontalHeader()->setSectionResizeMode(m_orders.columnIndex(QStringLiteral("WXQK")), QHeaderView::Stretch);

    ui->DateTimePicker1->setDate(Session().WorkDate);
    ui->DateTimePicker2->setDate(Session().WorkDate);
    ui->ComboBox_sd->addItems(Periods());
    // Set before the connect, so building the window never calls SetPeriod.
    ui->ComboBox_sd->setCurrentIndex(0);
    connect(ui->ComboBox_sd, &QComboBox::currentTextChanged, this, [this](const QString &period) {
        SetPeriod(period, ui->DateTimePicker1, ui->DateTimePicker2);
    });
    connect(ui->tbHZ, &QToolButton::clicked, this, &TFormWXDQuery::tbHZClick);
    connect(ui->tbPrint, &QToolButton::clicked, this, &TFormWXDQuery::tbPrintClick);
    connect(ui->tbDC, &QToolButton::clicked, this, &TFormWXDQuery::tbDCClick);
    connect(ui->tbExit, &QToolButton::clicked, this, &QWidget::close);
    connect(g, &QAbstractItemView::doubleClicked, this, &TFormWXDQuery::openOrder);
}

TFormWXDQuery::~TFormWXDQuery()
{
    // Cleared only when it still points here, so another instance's registration is kept.
    if (FormWXDQuery == this) FormWXDQuery = nullptr;
}

GridView *TFormWXDQuery::grid() const { return ui->DBGridEh1; }

void TFormWXDQuery::tbHZClick()
{
    RunGuarded(this, [this] {
        // m_shown is set only when the read succeeded, since it follows loadRows inside the
        // guarded call.
        m_orders.loadRows(ReadRepairOrders(m_db, ui->DateTimePicker1->date(), ui->DateTimePicker2->date()));
        m_shown = true;
    });
    GridView *g = ui->DBGridEh1;
    // When the read failed, the earlier rows stay and the first of them is still selected.
    if (g->model()->rowCount() > 0) g->setCurrentIndex(g->model()->index(0, 0));
}

void TFormWXDQuery::tbPrintClick()
{
    PrintDataSet(QStringLiteral("维修清册"),
                 QStringLiteral("制表日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), QString(), 0,
                 0, 0, 9, ui->DBGridEh1, this);
}

void TFormWXDQuery::tbDCClick() { ExportToExcel(ui->DBGridEh1, QStringLiteral("维修清册"), QStringLiteral("黑体"), 18, ExcelColumnsOf(m_orders)); }

void TFormWXDQuery::openOrder()
{
    GridView *g = ui->DBGridEh1;
    const int row = g->currentSourceRow();
    // A negative row means no current row, for example in an empty list.
    if (row < 0) return;
    const QString number = m_orders.value(row, QStringLiteral("ID")).toString();
    {
        // The form is destroyed at the end of this block, before the list is read again.
        const std::unique_ptr<TFormWXD> form = TFormWXD::CreateByID(this, number, m_db);
        form->exec();
    }
    // What the order window changed shows at once, on the same order.
    if (!m_shown) return;
    tbHZClick();
    for (int r = 0; r < m_orders.rowCount(); ++r)
        if (m_orders.value(r, QStringLiteral("ID")).toString() == number) g->setCurrentIndex(g->model()->index(g->viewRow(r), 0));
}
