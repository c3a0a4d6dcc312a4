#pragma once
// What a kind of stock document shows in its window: the header fields its
// window shows and checks, its line columns and line rule, its references
// and the window's flags, on top of the kind's facts (KindFacts: code and
// tables, stock effect, warehouse limit, size columns, search columns, the
// opener's entry), which the kind's unit under core/kinds/facts/ describes
// and registers below the windows. The document model, the window base and
// the tests read this description; a kind's window unit
// (src/documents/kinds/) starts it from the registered facts
// (DocumentKindOf), fills in the window's parts, registers it
// (DocumentKindRegistry.h) and adds only the rules no other kind has.
#include "core/grid/GridColumn.h"
#include "core/kinds/KindFacts.h"

#include <QString>
#include <QStringList>
#include <QPair>
#include <QVector>

// One field of the header panel.
struct HeaderField {
    enum class Editor {
        Date,      // the document date (RQ), a date picker written by the header check
        CodeList,  // a drop-down of codes (warehouses, employees, departments) with its name beside it
        CodeBox,   // a typed code with a picker button and its name beside it; the kind handles the entry
        Memo,      // the remark, editable also while the document is audited
        Number,    // a whole number typed or chosen from `items`; its name box shows `nameField` read-only
        Text,      // a free text column of the header (maxLength characters)
        Flag,      // a check box writing "T" or "F"
    };
    enum class List { None, Warehouses, Employees, Departments };
    enum class Default { None, DefaultWarehouse, Operator };

    Editor editor = Editor::CodeList;
    QString field;          // the code column ("CKBM"); RQ for the date, BZ for the memo
    QString nameField;      // the name column written with it ("CKMC"); empty when none
    QString label;          // "仓库": the caption "仓库：" and the check's "还没有填写[仓库]呢！"
    QString editorName;     // objectName of the editor ("DBLookupComboboxEh_CK")
    QString nameEditorName; // objectName of the read-only name box
    QString buttonName;     // objectName of a CodeBox's picker button
    List list = List::None;
    Default defaultValue = Default::None;
    int focusAction = 0;          // hot-key action that puts the focus here (0: none)
    int pickAction = 0;           // hot-key action that opens a CodeBox's picker
    bool setsDefaultWarehouse = false; // choosing here changes the session's DefaultCK
    // An employee list that offers the administrator his own row too
    // (OpenOperatorList), so that he can be the handler.
    bool withOperator = false;
    bool fullRow = false;         // takes a row of the panel of its own
    // An employee list limited to the employees (BM_YG.SSBM) of the
    // department in this header field; it follows that field.
    QString listFilterField;
    QStringList items;            // a Number field's offered values
    int maxLength = 0;            // a Text field's column width
    bool editableWhenAudited = false; // a Flag that stays editable on an audited document
    // A Date field other than RQ: its picker starts this many days after the
    // work date when the window is made, and a new document keeps the
    // picker's last value.
    int dateOffsetDays = 0;
    // Shown only, never edited: the header of a document copied whole from
    // another one (a CodeList stays disabled, audited or not).
    bool fixed = false;

    static HeaderField date(const QString &editorName, int focusAction);
    static HeaderField codeList(const QString &field, const QString &nameField, const QString &label, List list,
                                const QString &editorName, const QString &nameEditorName, int focusAction);
    static HeaderField codeBox(const QString &field, const QString &nameField, const QString &label,
                               const QString &editorName, const QString &nameEditorName, const QString &buttonName,
                               int focusAction, int pickAction);
    static HeaderField memo(const QString &editorName, int focusAction);
    static HeaderField number(const QString &field, const QString &label, const QStringList &items,
                              const QString &editorName, const QString &shownField, const QString &shownEditorName);
    static HeaderField text(const QString &field, const QString &label, int maxLength, const QString &editorName);
    static HeaderField flag(const QString &field, const QString &label, const QString &editorName);
    static HeaderField secondDate(const QString &field, const QString &label, const QString &editorName, int offsetDays);
};

// A kind of document whose lines a document may copy ("参考[&K]"): the
// chooser lists its heads, then its lines are copied (ReferenceLines.h).
// A kind with several sources offers them in the button's drop-down; a kind
// with one source without a menu text has a plain button.
struct ReferenceSource {
    QString menuName;       // "PopupMenu1_DHD"
    QString menuText;       // "采购订货单(&D)"
    QString documentName;   // "采购订货单": the chooser's title
    QString headTable;      // "DHD_ZB"
    QString lineTable;      // "DHD_MX"
    QString quantityColumn = QStringLiteral("SL"); // the source column the line's SL takes ("WDSL")
    QVector<GridColumn> columns; // the chooser's list
    bool linksDocument = false;  // the kind's referenceLinkField takes the chosen number, else is emptied
    bool recomputeAmounts = false; // JE := Round2(SL x DJ); else the source's JE as it stands
    bool bySupplier = true;        // the chooser offers to limit the list to the header's supplier
};

// The line check's rule for quantities.
enum class QuantityRule { NonZero, Positive };

struct DocumentKind : KindFacts {
    QString windowName;   // the window's class name and objectName ("TFormCG_RKD")
    // The kind's menuItem is a row of the main menu that opens this window;
    // false for a kind opened only from another window (the replenishment
    // request, from the stock alarm).
    bool mainMenuRow = true;

    QVector<HeaderField> headerFields;
    QStringList headerChecks; // fields the header check requires, in the order it tests them
    // Pairs of header fields that must differ (the two warehouses of a
    // transfer); tested as soon as the check has passed the second field,
    // refused with "[first]与[second]不能相同！" and the focus on the first.
    QVector<QPair<QString, QString>> distinctHeaderFields;

    // Line columns in grid order; the columns of the line table not named
    // here travel with the lines unseen.
    QVector<GridColumn> lineColumns;
    bool customFields = true; // the account set's DEF1..DEF5 columns, editable
    QuantityRule quantityRule = QuantityRule::NonZero;
    // The line cell the quantity is typed into: a goods code typed into a
    // line leads there, and Enter there moves on to the price (DJ).
    QString quantityEntryColumn = QStringLiteral("SL");
    bool roundedTotals = true; // ZSL and ZJE pass through Round2; else the plain sums

    bool checkPrintReady = true; // printing first asks for the organisation's data
    bool printable = true;       // the print button (the opening stock prints nothing)
    // The number box is the editable drop-down "ComboBox1" of every stored
    // number (a number saved for the first time joins it; a deleted one
    // stays), instead of the plain box "Edit_ID".
    bool numberList = false;
    bool numberRights = true;  // typing a number asks the "See" right, a new one the "Add" right
    bool newKeepsDate = false; // a new document keeps the date the picker shows
    QVector<int> hotKeysNotAnswered; // shared hot-key actions this kind leaves alone
    bool answersDeleteLine = false; // hot-key action 801 deletes the current line
    bool barcodeBox = true;         // the code-or-barcode box under the grid
    bool emptyLineOnNew = true;     // a new document starts with one empty line
    // A check-box column ("T"/"F") that selects lines: only selected lines
    // count in the totals. Empty: every line counts.
    QString selectionField;
    bool hotKeys = true;            // the operator's hot keys of the kind's scope
    // 审核通过 saves the document before it asks for the audit right, so an
    // operator without that right still leaves the document saved.
    bool auditSavesFirst = false;

    // A header column naming another document whose header the save locks
    // (shared) inside its transaction, so that a concurrent cancel of that
    // document's audit waits for this save and then sees that it is named.
    struct LockedReference {
        QString field; // "ID_DHD"
        QString table; // "DHD_ZB"
    };
    QVector<LockedReference> lockedReferences;

    // Lines that count what has arrived: every change of SL sets
    // outstandingColumn := SL - receivedColumn (empty received counts 0).
    QString receivedColumn;
    QString outstandingColumn;

    // Lines copied from other documents ("参考[&K]"); none: no button.
    QVector<ReferenceSource> references;
    QString referenceLinkField; // header field naming the linked source document ("ID_DHD")
    // Lines from a spreadsheet ("导入[&I]") under this import key; empty: no button.
    QString importKey;
    // An imported line's price of 0 takes the goods' price (ImportedLines.h);
    // its goods facts always come from the goods, as a typed code's do.
    bool importFillsPrice = true;

    const HeaderField *headerField(const QString &field) const;
};

// A description holding the registered facts of the code (core/kinds), to
// which the window unit adds its parts. A code without registered facts is
// a build fault: it stops the program with a message naming the code.
DocumentKind DocumentKindOf(const QString &code);

// The line columns every kind starts from: XH, the goods columns, SL, DJ,
// JE (goods code, quantity, price and amount editable).
QVector<GridColumn> StandardLineColumns();
