#pragma once
// What the audit of a document kind does to the stock table KC_KCDTB. The
// posting service reads it and nothing else to decide a kind's sign,
// warehouses and extras; a cancel does the same with the sign turned.
#include <QString>
#include <QVector>

// A column of 增减变动情况表 (the period statement of increases and
// decreases by movement kind): the side it sums, its place among the
// statement's columns, its field and its caption under 本期增加 / 本期减少.
struct StatementColumn {
    bool increase = true;
    int place = 0;
    QString field; // "RK"
    QString label; // "入库"

    bool operator==(const StatementColumn &) const = default;
};

// One stock row a line moves: the header column naming the warehouse, the
// sign of the audit, and the words of the refusal when the row would go
// below zero ("%1" stands for the goods term).
struct StockLeg {
    QString warehouseColumn;
    int sign = 1;
    QString refusalPlace;
    // The leg's place among the movements of one day in the goods ledger
    // and the statements built from it (core/kinds/StockMovements.h): the
    // increases come first, opening stock, receipt, issue return, transfer
    // in, overflow (1 to 5), then issue, purchase return, stocktake, loss,
    // transfer out (6 to 10). Every leg has its own.
    int movementOrder = 0;
    // Where 增减变动情况表 shows the leg: one column on the side of its
    // sign, or one on either side when the lines carry their own sign (a
    // stocktake). The opening stock has none: the statement starts from it.
    QVector<StatementColumn> statementColumns;

    bool operator==(const StockLeg &) const = default;
};

struct StockEffect {
    // Rows moved per line, in the order they are posted. Empty: the audit
    // only sets the flag.
    QVector<StockLeg> legs;
    bool goodsPrice = false;    // the line price becomes BM_SP.DJ (audit only)
    bool orderLines = false;    // ID_DHD names a purchase order whose lines receive the quantities
    bool customFields = false;  // DEF1..DEF5 of the line go into the stock row
    bool bookCheck = false;     // may verify the book quantity ZMSL before each line
    bool loanLink = false;      // ID_CKD names a loan whose ID_TKD carries the number while audited
    bool referencedGuard = false; // cancel refused while a receipt names the document
    bool returnedLoanGuard = false; // cancel refused while an audited return names the issue (ID_TKD)
    // The line's quantity and amount carry their own sign (a stocktake's
    // counted minus book): a movement goes in on the increase side only
    // when its quantity is above zero.
    bool signedQuantity = false;

    bool flagOnly() const { return legs.isEmpty(); }
    bool operator==(const StockEffect &) const = default;

    // An audit that sets the flag and moves no stock.
    static StockEffect flagOnlyAudit();
    // One row per line at the header's warehouse column: sign +1 adds the
    // line's quantity and amount, -1 takes them away; the refusal names
    // the current line; movementOrder and statementColumns as in StockLeg.
    static StockEffect atWarehouse(const QString &warehouseColumn, int sign, int movementOrder,
                                   const QVector<StatementColumn> &statementColumns = {});
};
