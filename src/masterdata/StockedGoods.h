#pragma once
// The goods a warehouse can issue, with their quantity there (the stocked
// goods chooser): enabled goods of a category joined to the warehouse's
// stock. Without negative stock only goods with a quantity above zero are
// listed; with it every enabled item of the category, its quantity empty
// where the warehouse has no stock row. Paged by goods code, or read as the
// list scrolls.
#include "core/codes/ListPaging.h"
#include "core/db/Db.h"
#include "core/grid/GridModel.h"
#include "masterdata/PagedListQuery.h"

class StockedGoods {
public:
    StockedGoods(Db &db, const QString &warehouse);

    GridModel &model() { return m_model; }
    const QString &warehouse() const { return m_warehouse; }
    static QVector<GridColumn> Columns();

    // The statement of the list (GetCmd): select part, an extra condition
    // (starting with " and ") of the goods, ordered by code when asked.
    SqlCondition statement(const QString &select, const SqlCondition &extra, bool ordered, const QString &node) const;

    // Reads the query's page, or with page size 0 its first rows and the
    // rest as the list scrolls.
    PageResult load(const PagedListQuery &query);
    static constexpr int kFetchRows = 100;

private:
    SqlCondition filterOf(const PagedListQuery &q) const;
    QVector<DbRow> rowsAfter(const QString &node, const SqlCondition &filter, const QString &after, int count) const;

    Db &m_db;
    QString m_warehouse;
    GridModel m_model;
};
