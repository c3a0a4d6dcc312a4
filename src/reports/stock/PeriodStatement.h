#pragma once
// What happened to the stock of each goods item in a date range, rebuilt
// from the audited documents alone: the opening (the opening stock
// documents that start the balance, rolled forward by every movement up to
// the first day), each movement kind's sums in the range, and the closing.
// 库存分析表 and 增减变动情况表 both show this one calculation; the
// movements are those of the goods ledger (core/kinds/StockMovements.h),
// matched by the same warehouse rule, so the three never disagree.
//
// The movements come from their sums the set keeps per month and in all
// (core/accountset/KeptBalances.h), and only the days of a month that the
// range cuts from the lines themselves (PeriodReadPlan.h): the time
// follows the months the statement reads, not the history before them.
// The opening stock documents are read as they are.
#include "core/db/Db.h"
#include "core/kinds/StockMovements.h"
#include "core/numbers/Decimal.h"
#include "stock/GoodsMovements.h"

#include <QDate>
#include <QVector>
#include <optional>

struct PeriodRequest {
    QDate from, to;
    QString warehouse = QStringLiteral("%"); // "%": every warehouse the user may see; else it and those below it
    QString category = QStringLiteral("%");  // goods category and those below it
    bool withStock = false; // also read the current stock table (a range ending on the work date)
    // Every line read from the documents, the kept sums left aside: the
    // same figures, as a check of those sums.
    bool documentsOnly = false;
};

struct PeriodGoods {
    // As the documents hold it (of codes differing in letter case only, the
    // first by character codes); a goods item with current stock only, as
    // the stock table holds it.
    QString code;
    QString name, attr1, attr2, unit;
    bool known = false; // found in the goods list
    bool moved = false; // has an opening or a movement (else only a current stock)
    std::optional<Decimal> stock; // the current stock table's quantity, where asked and not zero
    Decimal openingQuantity, openingAmount;
    // The range's sums of the movements of PeriodStatement::movements that
    // the goods item has, by their place there, on the side each falls (a
    // stocktake's net decides its side). A movement it has no sums of has
    // none here: a statement of every goods item holds a hundred thousand
    // rows, few of which see every kind in a range.
    QVector<std::pair<int, MovementSide>> sides;
    // The sums of movement `kind`, made (zero) when new.
    MovementSide &side(int kind);

    Decimal increaseQuantity() const;
    Decimal increaseAmount() const;
    Decimal decreaseQuantity() const;
    Decimal decreaseAmount() const;
    Decimal closingQuantity() const { return openingQuantity + increaseQuantity() - decreaseQuantity(); }
    Decimal closingAmount() const { return openingAmount + increaseAmount() - decreaseAmount(); }
};

struct PeriodStatement {
    QVector<StockMovement> movements; // the movement kinds, opening stock excluded
    QVector<PeriodGoods> goods;       // every goods item with an opening or a movement, by code
    QDate openingStart;               // where the balance starts
};

// The statement of the request, or the refusal (a range across years while
// an opening stock document starts the end day's year).
std::optional<PeriodStatement> ReadPeriodStatement(const Db &db, const PeriodRequest &request, QString *refusal = nullptr);
