#pragma once
// The rows of a flat code list (positions, ways of acquiring assets, use
// states of assets, the pinyin table): every row in key order, new rows with
// the next code, the save in one transaction, and for coded lists the guard
// that keeps a code other rows still name.
#include "masterdata/CachedListSave.h"
#include "masterdata/CodeUseGuard.h"
#include "masterdata/ListEditModel.h"

#include <functional>

class QWidget;

struct FlatListKind {
    QString table;         // BM_ZW
    QString windowName;    // FormZL_ZW
    QString caption;
    QString closeQuestion; // closing with unsaved changes
    QVector<GridColumn> columns;
    QString keyField = QStringLiteral("BM");
    bool coded = true;         // codes made, checked and required (not the pinyin table)
    QVariantMap newRowValues;  // besides the code
    QStringList upperFields;   // typed text kept in upper case
    QHash<QString, int> widths; // input limits narrower than the catalogue's
    CodeUseGuard uses;
    // After a save (the pinyin table: the kept table is read anew).
    std::function<void(const Db &)> afterSave;
};

class FlatCodeList {
public:
    // Throws DbError for a table name that is no plain identifier.
    FlatCodeList(Db &db, FlatListKind kind);

    const FlatListKind &kind() const { return m_kind; }
    ListEditModel &model() { return m_model; }
    void setMessageOwner(QWidget *owner) { m_owner = owner; }

    void load();
    // Appends a row with the next code after the last row's ("01" for an
    // empty list) and the kind's values; returns it.
    int addRow();
    // Removes the row unless other rows name its code (after the message).
    bool removeRow(int row);
    // The first shown row without a code (coded lists only).
    MissingValue findMissing(const QVector<int> &order) const;
    // Empty on success, else the message; a deleted or re-coded code that
    // other rows came to name meanwhile refuses the whole save.
    QString save();

private:
    bool checkTypedValue(int row, const QString &field, QVariant &value);

    Db &m_db;
    FlatListKind m_kind;
    ListEditModel m_model;
    QWidget *m_owner = nullptr;
    QStringList m_deletedCodes;
};
