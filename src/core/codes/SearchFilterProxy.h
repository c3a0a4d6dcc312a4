#pragma once
// Search within the rows a list already holds (no new statement): rows are
// kept when one of the searched columns contains the typed text, ignoring
// letter case, with "%" and "_" as in the SQL search.
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStringList>

class SearchFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // columns are field names, matched against the source's horizontal
    // headers (Qt::UserRole when set, else the display text); an empty text
    // or no column switches the filter off.
    void setSearch(const QStringList &columns, const QString &text);
    bool isFiltering() const { return !m_columns.isEmpty(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QList<int> m_columns;
    QRegularExpression m_pattern;
};

// The goods pickers' search in their own rows: the columns of the label
// (GoodsSearchColumns) and the text.
void SearchGoods(SearchFilterProxy *proxy, const QString &label, const QString &text);
