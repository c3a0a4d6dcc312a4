#pragma once
// The supplier rows as the supplier lists edit them (BM_GHS): the enabled
// suppliers of a category with a filter and keyset paging, new rows under a
// leaf category with the category's next code, the initials kept with the
// name, the guards on codes that documents use, and the save in one
// transaction.
#include "core/db/Db.h"
#include "core/codes/ListPaging.h"
#include "masterdata/CachedListSave.h"
#include "masterdata/ListEditModel.h"

#include <QSet>

class QWidget;

class SupplierList {
public:
    struct Query {
        QString category = QStringLiteral("%"); // tree node code; "%" the root
        QString filterField = QStringLiteral("全部");
        QString filterText;
        int page = 1;
        int pageSize = 20; // 0: every row
        bool enabledOnly = true; // false: disabled suppliers too
    };

    explicit SupplierList(Db &db);

    ListEditModel &model() { return m_model; }
    void setMessageOwner(QWidget *owner) { m_owner = owner; }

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
    // Removes the row unless its code is used (after the message naming the
    // table); false when refused.
    bool removeRow(int row);

    // The first shown row without a code or category (the code wins).
    MissingValue findMissing(const QVector<int> &order) const;
    // Writes the cached changes; a deleted supplier that a document started
    // to use meanwhile refuses the whole save. Empty on success, else the
    // message.
    QString save();
    // The same write inside a transaction the caller holds (the initials
    // rebuild); changesWritten() after its commit.
    void writeChanges(Db &db) const;
    void changesWritten();

private:
    bool checkTypedValue(int row, const QString &field, QVariant &value);
    void nameChanged(int row);
    void checkDeletedCodes(Db &db) const;
    void rowsAdded(int first, int last);

    Db &m_db;
    ListEditModel m_model;
    QWidget *m_owner = nullptr;
    bool m_widthsRead = false;
    QStringList m_deletedCodes; // saved suppliers removed since the last save
    QString m_importCategory;
};
