#pragma once
// Sorting and filtering of a GridModel for display only: the rows and
// their unsaved edits stay in the model underneath, in their own order.
// Numbers and dates sort by value; text sorts as a Chinese reader expects,
// by pinyin (the Chinese collation of ICU), Latin letters among them.
// Rows the model keeps last (a totals row) stay below the others in either
// order; the row numbers are the places shown, 1..n.
#include <QCollator>
#include <QSortFilterProxyModel>
#include <functional>

class GridModel;

class GridSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using RowFilter = std::function<bool(const GridModel &model, int sourceRow)>;

    explicit GridSortProxy(QObject *parent = nullptr);
    void setGridModel(GridModel *model);
    GridModel *gridModel() const { return m_model; }

    // Shows only the rows the filter accepts; an empty filter shows all.
    void setRowFilter(RowFilter filter);

    // While held (a report run streaming its rows, the rest of a list being
    // read), rows show in their order of arrival and a sort asked for
    // meanwhile is kept; the last release sorts once over all rows.
    // Holds nest.
    void holdSort();
    void releaseSort();
    bool isSortHeld() const { return m_holds > 0; }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // How many times the rows of a long list were ranked for a sort (tests:
    // a sort ranks once, not once per batch of rows).
    int rankings() const { return m_rankings; }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    // The order of two values of a column, as lessThan compares them.
    bool valueLess(int column, const QVariant &a, const QVariant &b, int rowA, int rowB) const;
    // The place of every row's value among the column's values (equal
    // values share one), so that a sort of many rows compares numbers
    // instead of parsing and collating the values over and over. Kept until
    // the rows change.
    void rankRows(int column) const;
    void forgetRanks() const { m_rankColumn = -1; }

    GridModel *m_model = nullptr;
    RowFilter m_filter;
    QCollator m_collator;
    mutable QVector<int> m_ranks;
    mutable int m_rankColumn = -1;
    mutable int m_rankings = 0;
    int m_holds = 0;
    int m_heldColumn = -1;
    Qt::SortOrder m_heldOrder = Qt::AscendingOrder;
};
