#include "core/grid/GridSortProxy.h"

#include "core/db/Db.h"
#include "core/grid/GridModel.h"

#include <numeric>
#include <optional>

GridSortProxy::GridSortProxy(QObject *parent)
    : QSortFilterProxyModel(parent), m_collator(QLocale(QLocale::Chinese, QLocale::China))
{
    setSortRole(GridModel::RawValueRole);
    setDynamicSortFilter(false); // a row being edited does not jump away under the cursor
}

void GridSortProxy::setGridModel(GridModel *model)
{
    if (m_model) disconnect(m_model, nullptr, this, nullptr);
    forgetRanks();
    m_model = model;
    setSourceModel(model);
    if (!model) return;
    connect(model, &QAbstractItemModel::modelReset, this, [this] { forgetRanks(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { forgetRanks(); });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { forgetRanks(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { forgetRanks(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { forgetRanks(); });
    connect(model, &QAbstractItemModel::columnsInserted, this, [this] { forgetRanks(); });
    connect(model, &GridModel::readingAllRows, this, &GridSortProxy::holdSort);
    connect(model, &GridModel::allRowsRead, this, &GridSortProxy::releaseSort);
}

void GridSortProxy::holdSort()
{
    if (m_holds++ > 0) return;
    m_heldColumn = sortColumn();
    m_heldOrder = sortOrder();
    // Unsorted, rows that come in are placed after the others at no cost;
    // sorted, every batch would be ranked and sorted in on its own.
    if (m_heldColumn >= 0) QSortFilterProxyModel::sort(-1, Qt::AscendingOrder);
}

void GridSortProxy::releaseSort()
{
    if (m_holds == 0 || --m_holds > 0) return;
    if (m_heldColumn >= 0) QSortFilterProxyModel::sort(m_heldColumn, m_heldOrder);
}

void GridSortProxy::sort(int column, Qt::SortOrder order)
{
    if (m_holds > 0) {
        m_heldColumn = column;
        m_heldOrder = order;
        return;
    }
    QSortFilterProxyModel::sort(column, order);
}

QVariant GridSortProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The place of the row as shown, not its place in the model.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

void GridSortProxy::setRowFilter(RowFilter filter)
{
    m_filter = std::move(filter);
    // The rows are mapped anew in one pass: removing the rows a filter drops
    // one run at a time takes minutes on a list of many thousand rows whose
    // kept rows interleave with the dropped ones.
    invalidate();
}

bool GridSortProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return !m_filter || !m_model || m_filter(*m_model, sourceRow);
}

bool GridSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (!m_model) return QSortFilterProxyModel::lessThan(left, right);
    // A descending sort asks lessThan(right, left): a row kept last is then
    // the lesser one, a row kept first the greater one.
    const auto place = [this](int row) { return m_model->isRowKeptFirst(row) ? 0 : m_model->isRowKeptLast(row) ? 2 : 1; };
    const int placeLeft = place(left.row()), placeRight = place(right.row());
    if (placeLeft != 1 || placeRight != 1) {
        const bool ascending = sortOrder() == Qt::AscendingOrder;
        if (placeLeft == placeRight) return ascending ? left.row() < right.row() : right.row() < left.row();
        return ascending ? placeLeft < placeRight : placeLeft > placeRight;
    }
    // A sort of a long list compares ranks made once per sort.
    if (m_model->rowCount() > 1000) {
        if (m_rankColumn != left.column() || m_ranks.size() != m_model->rowCount()) rankRows(left.column());
        return m_ranks.at(left.row()) < m_ranks.at(right.row());
    }
    return valueLess(left.column(), m_model->value(left.row(), left.column()),
                     m_model->value(right.row(), right.column()), left.row(), right.row());
}

void GridSortProxy::rankRows(int column) const
{
    const int n = m_model->rowCount();
    const GridColumn &c = m_model->column(column);
    // Values as they compare, each made once: numbers and dates parsed,
    // texts as collation keys.
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::function<bool(int, int)> less;
    QVector<std::optional<Decimal>> numbers;
    QVector<QDateTime> dates;
    QVector<QCollatorSortKey> keys;
    QVector<bool> empty(n);
    auto isEmpty = [](const QVariant &v) {
        return v.isNull() || (v.metaType() == QMetaType::fromType<QString>() && v.toString().isEmpty());
    };
    for (int r = 0; r < n; ++r) empty[r] = isEmpty(m_model->value(r, column));
    const bool shownText = !c.lookup.isEmpty() || c.displayText;
    if (!shownText && (c.type == FieldType::Decimal || c.type == FieldType::Integer)) {
        numbers.resize(n);
        for (int r = 0; r < n; ++r) numbers[r] = NumberValue(m_model->value(r, column));
        less = [&](int a, int b) {
            if (numbers[a] && numbers[b]) return *numbers[a] < *numbers[b];
            return valueLess(column, m_model->value(a, column), m_model->value(b, column), a, b);
        };
    } else if (!shownText && (c.type == FieldType::Date || c.type == FieldType::DateTime)) {
        dates.resize(n);
        for (int r = 0; r < n; ++r) dates[r] = ParseDbDateTime(m_model->value(r, column));
        less = [&](int a, int b) { return dates[a] < dates[b]; };
    } else {
        // Equal texts (the rows of one goods item in many warehouses) share one key.
        QHash<QString, int> known;
        QVector<int> keyOf(empty.size(), -1);
        for (int r = 0; r < n; ++r) {
            if (empty[r]) continue;
            const QString text = shownText ? m_model->displayText(r, column) : m_model->value(r, column).toString();
            auto it = known.constFind(text);
            if (it == known.constEnd()) {
                it = known.insert(text, int(keys.size()));
                keys << m_collator.sortKey(text);
            }
            keyOf[r] = *it;
        }
        less = [&keys, keyOf](int a, int b) { return keys[keyOf[a]].compare(keys[keyOf[b]]) < 0; };
    }
    auto ordered = [&](int a, int b) {
        if (empty[a] || empty[b]) return empty[a] && !empty[b];
        return less(a, b);
    };
    std::stable_sort(order.begin(), order.end(), ordered);
    m_ranks.resize(n);
    int rank = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && ordered(order[i - 1], order[i])) ++rank;
        m_ranks[order[i]] = rank;
    }
    m_rankColumn = column;
    ++m_rankings;
}

bool GridSortProxy::valueLess(int column, const QVariant &a, const QVariant &b, int rowA, int rowB) const
{
    const GridColumn &c = m_model->column(column);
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
        return m_collator.compare(m_model->displayText(rowA, column), m_model->displayText(rowB, column)) < 0;
    return m_collator.compare(a.toString(), b.toString()) < 0;
}
