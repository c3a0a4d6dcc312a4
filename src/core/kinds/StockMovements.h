#pragma once
// Every audited movement of stock, as the reports read it: one movement per
// leg of each registered kind's stock effect (StockEffect.h), so that a
// report and the posting can never disagree about what a kind does to
// stock. The goods ledger, the period statements and the journals build
// their statements from this list instead of a table of their own.
#include "core/kinds/StockEffect.h"

#include <QString>
#include <QVector>

struct StockMovement {
    int order = 0;           // place among one day's movements (StockLeg::movementOrder)
    QString code;            // "DBD"
    QString caption;         // "调拨单": the document type the reports show
    QString warehouseColumn; // the header column of the stock row it moves ("DRCKBM")
    int sign = 1;            // +1 the audit adds the line, -1 it takes it away
    bool signedQuantity = false; // the line carries its own sign (stocktake)
    QVector<StatementColumn> statementColumns; // its columns in 增减变动情况表 (StockLeg)

    QString headerTable() const { return code + QStringLiteral("_ZB"); }
    QString lineTable() const { return code + QStringLiteral("_MX"); }
    bool increases() const { return sign > 0; }
};

// The movements of every registered kind with stock legs, by order.
QVector<StockMovement> StockMovements();
// The kind whose documents start the balance: the period statements read it
// as the opening, not as a movement of the range.
QString OpeningStockCode();
// The kind code of a document type the reports show ("调拨单" gives
// "DBD"); empty when no movement has that caption.
QString MovementKindCode(const QString &caption);
