/*
 * Copies catalogue widths, looked up by upper-cased field name, into the size of the model's text
 * columns, then signals the change.
 */
#include "core/grid/CatalogInputLimits.h"

#include "core/accountset/CatalogWidths.h"
#include "core/grid/GridModel.h"

void ApplyCatalogWidths(GridModel &model, const Db &db, const QString &table)
{
    const QHash<QString, int> widths = CatalogColumnWidths(db, table);
    for (int c = 0; c < model.columnCount(); ++c) {
        GridColumn &col = model.columnRef(c);
        if (col.type != FieldType::Text) continue;
        const auto it = widths.constFind(col.field.toUpper());
        // Columns the catalogue does not list keep their size.
        if (it != widths.constEnd()) col.size = it.value();
    }
    model.columnsChanged();
}
