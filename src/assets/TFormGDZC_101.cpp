/*
 * Lists the assets that match the condition panel, with a totals row, and shows the parts and
 * history of the asset under the cursor on two more tab pages. prepareRun builds the list
 * statement from the panel, keeps the department text for the print header, marks the list as
 * shown and empties both detail models. completeRun appends the totals row. showDetails refills
 * both detail models whenever the current row changes or a run finishes. Print and export work on
 * the list while page 0 is open or before any run, and on the open detail page otherwise.
 */
#include "assets/TFormGDZC_101.h"

#include "assets/AssetConditionPanel.h"
#include "assets/AssetList.h"
#include "assets/AssetQueries.h"
#include "core/grid/ExportToExcel.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridView.h"
#include "core/print/ReportPrinting.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"

#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

TFormGDZC_101 *FormGDZC_101 = nullptr;
KG_REGISTER_MENU_CHILD(ZC_GDZCCX, TFormGDZC_101, FormGDZC_101)

namespace {
// Builds a tab page that holds a read-only grid on the given model, with no margins around it. The
// grid is returned so that print and export can reach it through pageGrid.
GridView *addPage(QTabWidget *pages, const QString &pageName, const QString &gridName, const QString &caption,
                  GridModel *model)
{
    auto *page = new QWidget(pages);
    page->setObjectName(pageName);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new GridView(page);
    grid->setObjectName(gridName);
    grid->setGridModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->syncColumns();
    layout->addWidget(grid);
    pages->addTab(page, caption);
    return grid;
}
} // namespace

TFormGDZC_101::TFormGDZC_101(QWidget *parent, Db &db) : TReportWindow(parent, db)
{
    beginReport({.formName = QStringLiteral("FormGDZC_101"),
                 .caption = QStringLiteral("固定资产查询"),
                 .buttons = {QStringLiteral("tbHZ"), QStringLiteral("tbPrint"), QStringLiteral("tbDC"),
                             QStringLiteral("tbExit")}});
    m_conditions = new AssetConditionPanel({Session().WorkDate, true, 2, true}, this);
    readGuarded([&] { m_conditions->load(this->db()); });
    addPanelWidget(m_conditions);

    useColumns(AssetListColumns());
    m_pages = putGridOnPage(QStringLiteral("固定资产清单"));
    const auto text = [](const QString &f, const QString &t, int w) { return GridColumn::text(f, t).withWidth(w); };
    m_parts.setColumns({text(QStringLiteral("BJMC"), QStringLiteral("部件名称"), 160),
                        text(QStringLiteral("BJXH"), QStringLiteral("部件型号"), 120),
                        text(QStringLiteral("BJGG"), QStringLiteral("部件规格"), 120),
                        text(QStringLiteral("BJCJ"), QStringLiteral("生产厂家"), 200),
                        text(QStringLiteral("BJBZ"), QStringLiteral("备注"), 200)});
    m_history.setColumns({GridColumn::date(QStringLiteral("RQ"), QStringLiteral("日期")).withWidth(90),
                          text(QStringLiteral("NR"), QStringLiteral("内容"), 600)});
    // The two detail pages are added after the list page that putGridOnPage made, so they get
    // indexes 1 and 2. pageGrid, tbPrintClick and tbDCClick rely on this order.
    m_partsGrid = addPage(m_pages, QStringLiteral("TabSheet2"), QStringLiteral("DBGridEh2"),
                          QStringLiteral("固定资产部件"), &m_parts);
    m_historyGrid = addPage(m_pages, QStringLiteral("TabSheet3"), QStringLiteral("DBGridEh3"),
                            QStringLiteral("固定资产历史记录"), &m_history);
    grid()->setToolTip(QStringLiteral("Ctrl+Enter 登记固定资产"));
    // Both keys are bound, so Ctrl with the main Return key or with the keypad Enter opens menu
    // item ZC_DJ. WidgetShortcut limits this to when the grid has focus.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(keys, grid());
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [] { RunMenuItem(QStringLiteral("ZC_DJ")); });
    }
    finishReport();

    // The details are read on every cursor move and again after each run, so the detail pages
    // follow the new list.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFormGDZC_101::showDetails);
    connect(this, &TReportWindow::runFinished, this, &TFormGDZC_101::showDetails);
}

TFormGDZC_101::TFormGDZC_101(QWidget *parent) : TFormGDZC_101(parent, FormDM->MainConnection) {}

std::optional<QVector<StreamJob>> TFormGDZC_101::prepareRun()
{
    const SqlCondition st = AssetListStatement(db(), m_conditions->conditions(), QStringLiteral("BM"));
    m_department = m_conditions->departmentText();
    // Once set, hasResult is true and print and export can switch to the detail pages.
    m_listed = true;
    // Empties the details so they do not keep showing an asset from the previous list before
    // showDetails runs.
    m_parts.clear();
    m_history.clear();
    return QVector<StreamJob>{[st](StreamSink &sink) { sink.stream(0, st.sql, st.params); }};
}

void TFormGDZC_101::completeRun()
{
    // The totals row is labelled in BM and sums quantity (SL) and value (YZ).
    appendTotalsRow(TotalsRowLabel(), QStringLiteral("BM"), {QStringLiteral("SL"), QStringLiteral("YZ")});
    table().setValue(table().rowCount() - 1, QStringLiteral("ZX"), QStringLiteral("F"));
}

void TFormGDZC_101::showDetails()
{
    const int row = grid()->currentSourceRow();
    // No current row and the totals row (kept last) both give an empty number. Both detail models
    // then get empty rows, and the database is not queried for them.
    const bool asset = row >= 0 && !table().isRowKeptLast(row);
    const QString number = asset ? table().value(row, QStringLiteral("BM")).toString() : QString();
    readGuarded([&] {
        m_parts.loadRows(asset ? AssetParts(db(), number) : QVector<DbRow>());
        m_history.loadRows(asset ? AssetHistory(db(), number) : QVector<DbRow>());
    });
}

GridView *TFormGDZC_101::pageGrid(int page) const
{
    // Index 0 and any other unexpected index fall back to the main list grid.
    return page == 1 ? m_partsGrid : page == 2 ? m_historyGrid : grid();
}

QString TFormGDZC_101::currentAssetName() const
{
    const int row = grid()->currentSourceRow();
    return row >= 0 && !table().isRowKeptLast(row) ? table().value(row, QStringLiteral("MC")).toString() : QString();
}

QString TFormGDZC_101::exportTitle() const { return m_pages->tabText(m_pages->currentIndex()); }

ListPrintSpec TFormGDZC_101::listPrint() const
{
    ListPrintSpec p;
    p.title = exportTitle();
    p.header = QStringLiteral("使用部门：") + m_department;
    p.dateFooter = false;
    p.paper = 8;
    return p;
}

void TFormGDZC_101::tbPrintClick()
{
    const int page = m_pages->currentIndex();
    // The list page, or any page before the first run, is printed by the base report window.
    if (page == 0 || !m_listed) {
        TReportWindow::tbPrintClick();
        return;
    }
    // The header names the current asset. It is blank when the cursor is on the totals row or no
    // row is current.
    PrintDataSet(exportTitle(), QStringLiteral("固定资产名称：") + currentAssetName(), QString(), 0, 0, 0, 9,
                 pageGrid(page), this);
}

void TFormGDZC_101::tbDCClick()
{
    const int page = m_pages->currentIndex();
    if (page == 0 || !m_listed) {
        TReportWindow::tbDCClick();
        return;
    }
    // The Excel columns come from the model behind the page being exported.
    ExportToExcel(pageGrid(page), exportTitle(), QStringLiteral("黑体"), 18,
                  ExcelColumnsOf(page == 1 ? m_parts : m_history));
}
