#pragma once
// The goods rows (BM_SP) as the goods window and the goods picker edit them,
// with the rules every writer of goods keeps:
// - the initials JP follow the name and are cut to their column;
// - a typed code that exists is refused ("该编码已存在!"), so is a code that
//   does not read category + four-digit serial, and the code of a saved
//   item that documents use;
// - a typed barcode that another item holds needs the user's yes; a
//   13-digit one found in the barcode library fills the row;
// - attributes 2 and 3 and the unit store the value list's name; a unit is
//   never free text;
// - a new row only under a category without sub-categories, with the next
//   code, the category, the unit of the row that was current and "T";
// - a code that any catalogued table uses cannot be deleted, checked again
//   inside the save;
// - the save stops at the first row without category or code.
#include "core/codes/ListPaging.h"
#include "masterdata/CodeListRules.h"
#include "masterdata/TakenCodes.h"

#include <memory>

class GoodsRows : public CodeListRules {
public:
    // The list a window shows.
    struct Query {
        QString node = QStringLiteral("%"); // tree node: "%" root, "??" no category, "@@" category "%", else a category
        bool enabledOnly = true;   // only QY_FLAG "T"
        bool categorisedOnly = false; // the pickers: LB like node + "%" even at the root
        bool none = false;         // the picker's add-new mode: no rows at all
        QString filterField = QStringLiteral("全部");
        QString filterText;
        int page = 1;
        int pageSize = 0; // 0: the rows come as the list scrolls
    };
    // Which columns and how they start.
    enum class Kind { Window, Picker };

    GoodsRows(Db &db, Kind kind);

    // The goods term of the account set ("物品" by default).
    static QString Term();
    static QVector<GridColumn> Columns(Kind kind);
    // The tree node codes that stand for no category of their own.
    static bool IsPseudoNode(const QString &node);
    // The condition of a query (no "where").
    static SqlCondition Condition(const Db &db, const Query &query);

    // Input limits from the catalogue (once), then the query's page, or with
    // page size 0 its first rows and the rest as the list scrolls. Drops
    // every cached change.
    PageResult load(const Query &query);
    // Rows fetched at a time while the list scrolls.
    static constexpr int kFetchRows = 100;

    // Why no goods may be added under the node (empty: it may): not at the
    // root or an uncategorised node, only under a category without
    // sub-categories.
    static QString InsertRefusal(const QString &node, bool isRoot, bool hasChildren, const QString &nodeCaption);
    // Appends a row under the category: the next code (after the highest
    // code of the category, cached rows included), LB, the unit of
    // unitFromRow (-1: none) and QY_FLAG "T". Returns the row.
    int addRow(const QString &category, int unitFromRow);
    // The next free code of the category: after the highest code that
    // begins with it, stored or held in this list; empty when none can be made.
    QString nextCode(const QString &category) const;
    // The ellipsis button of attributes 2 and 3 and of the unit: the value
    // list's picker; OK stores the chosen name. False when cancelled.
    bool chooseListValue(int row, const QString &field);

    // Row copy and paste: every value but the code; a paste keeps the
    // target's code, category and barcode (a barcode belongs to one item),
    // and the initials follow the pasted name.
    void copyRow(int row);
    bool hasCopiedRow() const { return !m_copied.isEmpty(); }
    void pasteRow(int row);

    // Rows pasted from another program (tab-separated lines, one cell per
    // shown column in `fields`): every value is checked first; on the first
    // bad one its message is shown and nothing changes. Good rows are added
    // under the category as new rows. Returns the number of rows added.
    int pasteRows(const QString &text, const QStringList &fields, const QString &category);
    // The shown columns of a row as tab-separated text, for the clipboard.
    QString rowText(int row, const QStringList &fields) const;

    // Import: rows the import appends get the node as category (none for the
    // root and the uncategorised nodes) and QY_FLAG "T"; they take no new
    // code (the sheet gives it).
    void setImportMode(bool on, const QString &node = QString());
    bool importMode() const { return m_importMode; }


private:
    // A saved item that something uses stays; the refusals name the table.
    QString deleteRefusal(const Db &db, const QString &code) const override;
    QString codeChangeRefusal(const Db &db, const QString &old) const override;
    // The code, then the category.
    QVector<RequiredField> requiredFields() const override;
    bool checkTypedValue(int row, const QString &field, QVariant &value) override;
    bool checkCode(int row, QVariant &value);
    // Why an imported row's code cannot be taken; empty when it can.
    QString importedCodeRefusal(int row) const;
    bool checkBarcode(int row, QVariant &value);
    bool checkListValue(int row, const QString &field, QVariant &value);
    void rowsAdded(int first, int last);
    QString codeRule(const QString &category, const QString &code) const;
    int fetchMore(const SqlCondition &condition, bool sortMatches, QString &lastKey);

    Kind m_kind;
    bool m_widthsRead = false;
    QVariantMap m_copied; // the row copy buffer
    bool m_importMode = false;
    QString m_importCategory;
    // What an imported row's code is checked against, while importing.
    std::unique_ptr<TakenCodes> m_takenCodes;
};
