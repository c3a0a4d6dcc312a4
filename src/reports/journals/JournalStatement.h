#pragma once
// The purchase and issue journals: the audited lines of a document kind and
// of its returns, one row per line in date order, the returns' quantity and
// amount negated. A journal is a description (its kinds, the header columns
// it shows, whether it filters by supplier); the kinds' captions and tables
// come from the movement list the posting's effects give
// (core/kinds/StockMovements.h).
//
// The two kinds' lines are one derived table, so the conditions of the
// condition dialog, which name the result's fields (DJID, SL, SPLB), apply
// to the rows as shown: a return's signed quantity, not its stored one.
#include "core/db/Db.h"
#include "core/db/SqlCondition.h"
#include "reports/conditions/QueryCondition.h"

#include <QDate>
#include <QVector>

// A column of the document header the journal shows after the amount.
struct JournalHeaderColumn {
    QString field; // "GHSMC"
    QString title; // "供货商"
    int width = 80;
};

struct JournalDescription {
    QString formName;     // "FormCX_LSZ_CG": objectName and the key of the operator's column layout
    QString caption;      // "采购流水帐", after the goods term
    QString key;          // "LSZ_CG": print short name and condition key
    QString mainKind;     // "RKD": its lines as they are (Sort 1)
    QString returnKind;   // "THD": its lines negated (Sort 2)
    QVector<JournalHeaderColumn> headerColumns;
    bool supplierFilter = false; // the supplier box (Z.GHSBM)
};

// 采购流水帐: receipts less purchase returns, with the supplier filter.
const JournalDescription &PurchaseJournal();
// 领用流水帐: issues less issue returns, with department and recipient.
const JournalDescription &IssueJournal();

// One kind the journal reads: its caption (the document type shown), its
// tables and the sign its lines are shown with.
struct JournalBranch {
    int sort = 1;    // 1 the journal's own kind, 2 its returns
    QString caption; // "采购入库单"
    QString headerTable, lineTable;
    int sign = 1;    // -1: quantity and amount negated
};
// The main kind and the returns, as the registered kinds' movements give
// them: a kind that moves stock the other way than the main kind is shown
// negated.
QVector<JournalBranch> JournalBranches(const JournalDescription &journal);

// The result's fields in grid order, before the header columns: RQ, DJLX,
// DJID, SPLB, SPBM, SPMC, SX01..SX03, JLDW, SL, DJ, JE; then the header
// columns; Sort and XH besides, for the order.
QStringList JournalFields(const JournalDescription &journal);

struct JournalQuery {
    QDate from, to;             // both days whole
    QString warehouse = QStringLiteral("%"); // a code: it and those under it; "%" every one; the user's only
    QString supplier;           // empty: every supplier (only where the journal filters by supplier)
    QVector<DefinedCondition> conditions; // on the result's fields
};

struct JournalStatementResult {
    SqlCondition statement;
    QString refusal; // a condition on a name the journal does not show
};

// The journal's statement: every audited line of both kinds in the range,
// lines of goods no longer in the goods list or without a category kept
// (their category empty), ordered by date, kind, number and line.
JournalStatementResult BuildJournalStatement(const Db &db, const JournalDescription &journal, const JournalQuery &query);
