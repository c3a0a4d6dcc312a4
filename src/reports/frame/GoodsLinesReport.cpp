/*
 * Shows a goods list next to a lines grid. A run streams the lines statement for the goods code of
 * the list's current row. The file also holds the shared list columns and the date column
 * formatter.
 */
#include "reports/frame/GoodsLinesReport.h"

#include "core/grid/GridView.h"
#include "core/session/SessionState.h"

#include <QHeaderView>

TGoodsLinesReport::TGoodsLinesReport(QWidget *parent, Db &db) : TReportWindow(parent, db) {}

void TGoodsLinesReport::setGoodsList(const QVector<GridColumn> &goodsColumns, const QVector<GridColumn> &lineColumns)
{
    // The list exists only from this call on, so currentGoods is empty before it.
    m_goodsGrid = new GridView(this);
    m_goodsGrid->setObjectName(QStringLiteral("DBGridEh1"));
    m_goodsGrid->setToolTip(QStringLiteral("双击查询"));
    m_goodsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_goodsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_goodsGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_goods.setColumns(goodsColumns);
    m_goodsGrid->setGridModel(&m_goods);
    m_goodsGrid->setMinimumWidth(320);
    // A double click starts the same run as the base window's summary action.
    connect(m_goodsGrid, &QAbstractItemView::doubleClicked, this, &TReportWindow::tbHZClick);
    // The list wide enough for code, name and the first attributes.
    setSideWidget(m_goodsGrid, 38);
    // The lines grid is the base window's own grid.
    grid()->setObjectName(QStringLiteral("DBGridEh2"));
    grid()->setToolTip(QString());
    useColumns(lineColumns);
}

QVariant TGoodsLinesReport::currentGoods(const QString &field) const
{
    // Gives -1 without a list. Any row outside the model, as in an empty list, gives an invalid
    // QVariant.
    const int row = m_goodsGrid ? m_goodsGrid->currentSourceRow() : -1;
    if (row < 0 || row >= m_goods.rowCount()) return {};
    return m_goods.value(row, field);
}

QString TGoodsLinesReport::currentGoodsCode() const { return currentGoods(QStringLiteral("BM")).toString(); }

std::optional<QVector<StreamJob>> TGoodsLinesReport::prepareRun()
{
    // Set before the statement is built, so hasResult is true even when the code is empty and no
    // lines come back.
    m_ran = true;
    const SqlCondition st = linesStatement(currentGoodsCode());
    // Runs one job on tag 0. The statement is captured by value because the job runs later on the
    // stream's worker thread.
    return QVector<StreamJob>{[st](StreamSink &sink) { sink.stream(0, st.sql, st.params); }};
}

QVector<GridColumn> GoodsListColumns()
{
    const SessionState &s = Session();
    GridColumn unit = GridColumn::text(QStringLiteral("JLDW"), QStringLiteral("单位")).withWidth(50);
    // Only the unit column is centred. TM, JP and SX04 are hidden and out of the layout but stay
    // in the model.
    unit.centred = true;
    return {GridColumn::text(QStringLiteral("BM"), s.GoodsTerm + QStringLiteral("编码")).withGoodsRole(GoodsRole::Code).withWidth(90),
            GridColumn::text(QStringLiteral("MC"), s.GoodsTerm + QStringLiteral("名称")).withGoodsRole(GoodsRole::Name).withWidth(130),
            GridColumn::text(QStringLiteral("SX01"), s.AttrName1).withWidth(90),
            GridColumn::text(QStringLiteral("SX02"), s.AttrName2).withWidth(70),
            GridColumn::text(QStringLiteral("SX03"), s.AttrName3).withWidth(70),
            unit,
            GridColumn::text(QStringLiteral("HWBH"), QStringLiteral("货位编号")).withWidth(70),
            GridColumn::text(QStringLiteral("TM")).asHidden().outOfLayout(),
            GridColumn::text(QStringLiteral("JP")).asHidden().outOfLayout(),
            GridColumn::text(QStringLiteral("SX04"), s.AttrName4).asHidden().outOfLayout()};
}

GridColumn LineDateColumn(const QString &field, const QString &title)
{
    GridColumn c = GridColumn::text(field, title).withWidth(90);
    // Parses the stored value as a date-time and shows only its date part.
    c.displayText = [](const QVariant &v) { return ParseDbDateTime(v).date().toString(QStringLiteral("yyyy/MM/dd")); };
    return c;
}
