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
        switch (g.type) {
        case FieldType::Decimal: e.type = ExcelFieldType::Decimal; break;
        case FieldType::Integer: e.type = ExcelFieldType::Integer; break;
        case FieldType::Date: e.type = ExcelFieldType::Date; break;
        case FieldType::DateTime: e.type = ExcelFieldType::DateTime; break;
        case FieldType::Text:
            // Check boxes and lists export what they show.
            e.type = (g.checkBox || !g.lookup.isEmpty() || g.displayText) ? ExcelFieldType::Auto : ExcelFieldType::Text;
            break;
        }
        columns << e;
    }
    return columns;
}
