#include "core/grid/GridExport.h"

#include "core/grid/GridModel.h"

QList<ExcelColumn> ExcelColumnsOf(const GridModel &model)
{
    QList<ExcelColumn> columns;
    for (int c = 0; c < model.columnCount(); ++c) {
        const GridColumn &g = model.column(c);
        ExcelColumn e;
        e.column = c;
        e.title = g.title;
        e.hidden = !g.visible;
        e.showTime = g.showTime;
        e.decimals = g.displayDecimals;
        // The value as stored, not the text the grid rounds it to.
        e.valueRole = GridModel::RawValueRole;
        switch (g.type) {
        case FieldType::Decimal: e.type = ExcelFieldType::Decimal; break;
        case FieldType::Integer: e.type = ExcelFieldType::Integer; break;
        case FieldType::Date: e.type = ExcelFieldType::Date; break;
        case FieldType::DateTime: e.type = ExcelFieldType::DateTime; break;
        case FieldType::Text: e.type = ExcelFieldType::Text; break;
        }
        // Values shown through a list or a display text (key names, the
        // goods term) export as shown, never as their codes; check boxes
        // write their mark.
        if (!g.lookup.isEmpty() || g.displayText) {
            e.type = ExcelFieldType::Text;
            e.valueRole = Qt::DisplayRole;
        }
        columns << e;
    }
    return columns;
}
