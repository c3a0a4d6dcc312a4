/*
 * Answers a template's reads from the grid. The row count comes from the grid's sort proxy, so
 * rows follow the grid's shown order. Each value maps the shown row back to its model row and
 * returns that row's display text.
 */
#include "reports/frame/ResultRowSource.h"

#include "core/grid/GridModel.h"
#include "core/grid/GridSortProxy.h"
#include "core/grid/GridView.h"

int ResultRowSource::rowCount() const { return m_grid->sortProxy()->rowCount(); }

QStringList ResultRowSource::fieldNames() const
{
    QStringList names;
    if (const GridModel *m = m_grid->gridModel())
        for (const GridColumn &c : m->columns()) names << c.field;
    return names;
}

QVariant ResultRowSource::value(int row, const QString &field) const
{
    const GridModel *m = m_grid->gridModel();
    if (!m) return {};
    int column = m->columnIndex(field);
    // A field that names no column but starts with '#', such as "#2", is read as a column index.
    if (column < 0 && field.startsWith(u'#')) column = field.mid(1).toInt();
    if (column < 0 || column >= m->columnCount()) return {};
    const int source = m_grid->sourceRow(row);
    if (source < 0) return {};
    return m->displayText(source, column);
}
