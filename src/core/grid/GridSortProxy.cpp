#include "core/grid/GridSortProxy.h"

#include "core/db/Db.h"
#include "core/grid/GridModel.h"

GridSortProxy::GridSortProxy(QObject *parent)
    : QSortFilterProxyModel(parent), m_collator(QLocale(QLocale::Chinese, QLocale::China))
{
    setSortRole(GridModel::RawValueRole);
    setDynamicSortFilter(false); // a row being edited does not jump away under the cursor
}

void GridSortProxy::setGridModel(GridModel *model)
{
    m_model = model;
    setSourceModel(model);
}

void GridSortProxy::setRowFilter(RowFilter filter)
{
    m_filter = std::move(filter);
    invalidateFilter();
}

bool GridSortProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return !m_filter || !m_model || m_filter(*m_model, sourceRow);
}

bool GridSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (!m_model) return QSortFilterProxyModel::lessThan(left, right);
    const GridColumn &c = m_model->column(left.column());
    const QVariant a = m_model->value(left.row(), left.column());
    const QVariant b = m_model->value(right.row(), right.column());
    // Empty values first, as the engines sort nulls in ascending order here.
    auto empty = [](const QVariant &v) {
        return v.isNull() || (v.metaType() == QMetaType::fromType<QString>() && v.toString().isEmpty());
    };
    if (empty(a) || empty(b)) return empty(a) && !empty(b);
    switch (c.type) {
    case FieldType::Decimal:
    case FieldType::Integer: {
        const auto x = NumberValue(a), y = NumberValue(b);
        if (x && y) return *x < *y;
        break;
    }
    case FieldType::Date:
    case FieldType::DateTime: return ParseDbDateTime(a) < ParseDbDateTime(b);
    default: break;
    }
    if (!c.lookup.isEmpty() || c.displayText)
        return m_collator.compare(m_model->displayText(left.row(), left.column()),
                                  m_model->displayText(right.row(), right.column()))
            < 0;
    return m_collator.compare(a.toString(), b.toString()) < 0;
}
