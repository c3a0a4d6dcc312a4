#pragma once
// The supplier rows as the supplier lists edit them (BM_GHS): the enabled
// suppliers of a category with a filter and keyset paging, new rows under a
// leaf category with the category's next code, the initials kept with the
// name, the guards on codes that documents use, and the save in one
// transaction.
#include "core/codes/ListPaging.h"
#include "masterdata/CodeListRules.h"
#include "masterdata/PagedListQuery.h"

class SupplierList : public CodeListRules {
public:
    struct Query {
        QString category = QStringLiteral("%"); // tree node code; "%" the root
        QString filterField = QStringLiteral("全部");
        QString filterText;
        int page = 1;
        int pageSize = 20; // 0: every row
        bool enabledOnly = true; // false: disabled suppliers too
    };

    // The query of the list a panel shows (its node the category).
    static Query QueryOf(const PagedListQuery &shown, bool enabledOnly);

    explicit SupplierList(Db &db);

    // The columns of BM_GHS in their order, with their labels.
    static QVector<GridColumn> Columns();
    // Suppliers with a category under the node (only enabled ones unless
    // asked otherwise), filtered.
    static SqlCondition Condition(const Db &db, const Query &query);

    // Input limits from the catalogue (once), then the page of the query;
    // drops every cached change.
    PageResult load(const Query &query);

    // Why no supplier may be added under the node (empty: it may): only
    // under a category without sub-categories.
    static QString InsertRefusal(bool isRoot, bool hasChildren, const QString &nodeCaption);
    // Appends a row under the category with its next code (category + a
    // three-digit serial, after the last row's code when that is higher),
    // LB and QY_FLAG "T"; returns it.
    int addRow(const QString &category);
    // While a category is set (an import into the list), every row added to
    // the model is a new supplier of it: the next code (unless the row has
    // one), the category and QY_FLAG "T". Empty ends it.
    void setImportCategory(const QString &category) { m_importCategory = category; }

private:
    // A supplier that documents name stays; the refusals name the table.
    QString deleteRefusal(const Db &db, const QString &code) const override;
    QString codeChangeRefusal(const Db &db, const QString &old) const override;
    // The code, then the category.
    QVector<RequiredField> requiredFields() const override;
    void rowsAdded(int first, int last);

    bool m_widthsRead = false;
    QString m_importCategory;
};
