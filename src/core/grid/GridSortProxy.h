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
    GridModel *m_model = nullptr;
    RowFilter m_filter;
    QCollator m_collator;
};
