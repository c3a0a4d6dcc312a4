/*
 * Builds the goods columns shared by the stock grids, with each caller naming the code, barcode
 * and name fields as its own statement gives them.
 */
#include "reports/stock/StockGoodsColumns.h"

QVector<GridColumn> StockGoodsColumns(const QString &code, const QString &barcode, const QString &name)
{
    GridColumn unit = GridColumn::text(QStringLiteral("JLDW"), QStringLiteral("单位")).withWidth(50);
    unit.centred = true;
    // Only the code, barcode and name columns carry goods roles; the attribute columns use their
    // fixed field names.
    return {GridColumn::text(code).withGoodsRole(GoodsRole::Code).withWidth(100),
            GridColumn::text(barcode).withGoodsRole(GoodsRole::Barcode).withWidth(100).asHidden(),
            GridColumn::text(name).withGoodsRole(GoodsRole::Name).withWidth(168),
            GridColumn::text(QStringLiteral("SX01")).withWidth(130),
            GridColumn::text(QStringLiteral("SX02")).withWidth(80),
            GridColumn::text(QStringLiteral("SX03")).withWidth(80),
            GridColumn::text(QStringLiteral("SX04")).withWidth(80).asHidden(),
            unit};
}
