#pragma once
// The rules and statements of the document search (业务单据查找): the kinds
// it offers (the catalogue's document kinds that a registered kind
// describes), the columns it lists for each, the header statement of a
// search and the goods a typed text names. No widgets.
#include "core/db/Db.h"
#include "core/db/SqlCondition.h"
#include "core/grid/GridColumn.h"
#include "core/kinds/KindFacts.h"

#include <QDate>
#include <QVector>

// One kind of the search's kind list.
struct SearchKind {
    QString table;    // its header table as the catalogue names it ("RKD_ZB")
    QString billName; // "采购入库单"
    const KindFacts *facts = nullptr;
};

// The rows of GG_TB_ZB with a BillName, in ID order, whose table is the
// header table of a registered kind; any other row is left out.
QVector<SearchKind> DocumentSearchKinds(const Db &db);

// The listed columns of a kind: date, number, state (SH hidden, SHMC
// shown), totals, maker, auditor, remark, then the kind's own.
QVector<GridColumn> DocumentSearchColumns(const KindFacts &kind);

// The warehouse box applies to a kind that lists its warehouse (CKMC).
bool SearchesByWarehouse(const KindFacts &kind);

enum class AuditFilter { All, Audited, Pending };

struct DocumentSearchRequest {
    const KindFacts *kind = nullptr;
    QDate from, to;                          // both days whole
    QString warehouse = QStringLiteral("%"); // a code, or "%": every warehouse the user may see
    QString goods;                           // documents with a line of this goods code; empty: any
    AuditFilter audit = AuditFilter::All;
    SqlCondition condition;                  // the condition dialog's, empty for none
};

// The headers of the kind in the request's range, in date and number order.
// Documents of every maker are listed. The user's warehouse rights always
// apply, through the kind's warehouse column (a transfer's issuing
// warehouse), whatever the warehouse box shows; a kind without a warehouse
// (purchase orders) has none. A chosen warehouse admits the warehouses whose
// codes begin with it, among the user's own only.
SqlCondition DocumentSearchStatement(const Db &db, const DocumentSearchRequest &request);

// The goods a text typed into the goods box names, in category and code
// order: its code (letter case ignored); when the user left the box, also
// its barcode, or initials or a name holding the text.
QVector<DbRow> GoodsForSearchText(const Db &db, const QString &text, bool leftBox);
