#pragma once
// Sorting and filtering of a GridModel for display only: the rows and
// their unsaved edits stay in the model underneath, in their own order.
// Numbers and dates sort by value; text sorts as a Chinese reader expects,
// by pinyin (the Chinese collation of ICU), Latin letters among them.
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
};
