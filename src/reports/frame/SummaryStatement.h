#pragma once
// The statement of the summaries over audited documents: the lines of one
// kind (purchase orders) or of a kind and its returns (receipts and
// purchase returns, issues and issue returns) summed by a group or per
// goods item. Both kinds are summed in one statement and joined on the
// code, so a code that only returns have still gets its row, and a run
// reads its rows in code order with one moment's figures.
#include "core/db/Db.h"
#include "core/db/SqlCondition.h"
#include "reports/conditions/QueryCondition.h"

#include <QDate>
#include <QVector>
#include <optional>

// A sum of a line column into a result field.
struct SummarySum {
    QString column; // of the lines: "JE"
    QString field;  // of the result: "RKJE"
    int scale = 2;
};

// One document kind the summary reads.
struct SummarySide {
    QString header; // "RKD_ZB"
    QString lines;  // "RKD_MX"
    QVector<SummarySum> sums;
};

// A field of the difference of two sums ("SRJE" = "RKJE" - "THJE").
struct SummaryNet {
    QString field, plus, minus;
    int scale = 2;
};

// A document kind's side summing its lines' amount (and, with quantities,
// their quantity) into prefix+"JE" (and prefix+"SL").
SummarySide DocumentSummarySide(const QString &header, const QString &lines, const QString &prefix, bool quantities);
// The net of two such sides: net+"JE" = plus+"JE" - minus+"JE" (and "SL").
QVector<SummaryNet> DocumentSummaryNets(const QString &net, const QString &plus, const QString &minus, bool quantities);

// A column of the result that the rows are grouped by (the first, the
// code) or that comes with the code (its name and goods columns).
struct SummaryKey {
    QString expr;  // "Z.GHSBM"
    QString field; // "BM"
};

struct SummaryQuery {
    QVector<SummarySide> sides;
    QVector<SummaryNet> nets;
    QVector<SummaryKey> keys;
    QDate from, to;            // both days whole
    SqlCondition filters;      // on the aliases Z, M, S (and L), behind " and "
    QVector<DefinedCondition> conditions;
    bool categories = false;   // the goods' category joined as L (kept when the goods have none)
    // The stock of the goods (KCSL, by the goods code in the first key) in
    // the warehouses this restriction on CKBM admits; none when unset.
    std::optional<SqlCondition> stockWarehouses;
};

// The code and name of the category grouping: goods whose category is not
// in the category list, or who have none, are grouped as the category
// tree shows them, under their code or "??" with the name "请归类".
SummaryKey CategoryCodeKey();
SummaryKey CategoryNameKey();
// The goods columns of the per-goods summaries: SPBM, SPMC, SX01, SX02, JLDW.
QVector<SummaryKey> GoodsKeys();

struct SummaryStatementResult {
    SqlCondition statement;
    QString refusal; // a condition that applies to none of the tables
};
SummaryStatementResult BuildSummaryStatement(const Db &db, const SummaryQuery &query);

// A result row as the window shows it: the sums read exactly at their
// scales, the nets worked out, every zero empty (the stock stays as read).
void FinishSummaryRow(const Db &db, const SummaryQuery &query, DbRow &row);
