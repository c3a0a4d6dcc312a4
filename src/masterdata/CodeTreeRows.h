#pragma once
// The rows of one tree table (BM, MC, FL parent code "*" at the top, CC
// level, QY_FLAG, for warehouses also DZ, DH, LXR) as the category and
// organisation windows edit them: the direct children of one node, new rows
// with the node's next code, the walk that checks every shown code against
// its parent before a save, and the guards that keep a code while children
// or other rows still name it.
#include "masterdata/CodeListRules.h"
#include "masterdata/CodeUseGuard.h"

// What tells one tree table from another.
struct CodeTreeKind {
    QString table;           // BM_SPLB
    QString windowName;      // FormZL_SPLB
    QString caption;         // the window's caption and the tree root's
    QString childrenMessage; // a deletion refused while children exist
    QString closeQuestion;   // closing with unsaved changes
    QString memo;            // what the window is for and how codes work
    QVector<GridColumn> extraColumns; // after MC (warehouses: DZ, DH, LXR)
    CodeUseGuard uses;       // rows elsewhere that keep a code
};

class CodeTreeRows : public CodeListRules {
public:
    // Throws DbError for a table name that is no plain identifier.
    CodeTreeRows(Db &db, CodeTreeKind kind);

    const CodeTreeKind &kind() const { return m_kind; }

    // Reads the children of the node (parent code "*" for the top level);
    // level is the node's depth (the root 0), the CC of the rows shown.
    // Drops every cached change.
    void load(const QString &parentCode, int level);
    const QString &parentCode() const { return m_parent; }
    int level() const { return m_level; }

    // Appends a row with the node's next code (after the last row's when that
    // is higher), FL the node and QY_FLAG "T"; returns it.
    int addRow();

    // The message the save gives a row's code under the parent, empty when
    // the code is fine: a code outside the parent's, an empty code, "*" and
    // "0" are refused.
    static QString CodeMessage(const QString &code, const QString &parent);
    struct Invalid {
        int row = -1;
        QString text;
        bool found() const { return row >= 0; }
    };
    // The first row in order whose code the save refuses.
    Invalid validate(const QVector<int> &order) const;

    // Why the saved code may be neither deleted nor typed over (children
    // first, then the rows that name it), empty when it may. Throws DbError.
    QString deleteRefusal(const Db &db, const QString &code) const override;

private:
    // The save writes every shown row's level with the cached changes.
    void prepareSave() override;

    CodeTreeKind m_kind;
    QString m_parent = QStringLiteral("*");
    int m_level = 0;
};
