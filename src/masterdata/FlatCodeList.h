#pragma once
// The rows of a flat code list (positions, ways of acquiring assets, use
// states of assets, the pinyin table): every row in key order, new rows with
// the next code, the save in one transaction, and for coded lists the guard
// that keeps a code other rows still name.
#include "masterdata/CodeListRules.h"
#include "masterdata/CodeUseGuard.h"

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

class FlatCodeList : public CodeListRules {
public:
    // Throws DbError for a table name that is no plain identifier.
    FlatCodeList(Db &db, FlatListKind kind);

    const FlatListKind &kind() const { return m_kind; }

    void load();
    // Appends a row with the next code after the last row's ("01" for an
    // empty list) and the kind's values; returns it.
    int addRow();

private:
    QString deleteRefusal(const Db &db, const QString &code) const override;
    QVector<RequiredField> requiredFields() const override;
    bool checkTypedValue(int row, const QString &field, QVariant &value) override;
    void saved() override;

    FlatListKind m_kind;
};
