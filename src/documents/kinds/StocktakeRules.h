#pragma once
// The stocktake's rules without windows: the lines its two generators make
// (from the warehouse's preparation sheet, from book stock), the book values
// of a goods item in a warehouse, the goods the warehouse holds that a
// stocktake or the sheet has not counted, and the check that no goods item
// is counted on two selected lines.
#include "core/db/Db.h"
#include "core/numbers/Decimal.h"

#include <QVariantMap>
#include <QVector>
#include <optional>

namespace Stocktake {

// What a stocktake line knows of the warehouse's stock row when it is made.
struct BookValues {
    bool hasRow = false;
    Decimal quantity; // KCSL
    Decimal amount;   // KCJE
    Decimal cost;     // CBJJ
};
BookValues bookValues(Db &db, const QString &warehouse, const QString &goods);

// Lines from the sheet: the counts of each goods item summed over all its
// sheet rows (the goods' first row gives place, goods columns and
// location), compared with the book quantity; a line only where they differ.
// The refusals of amounts out of range are added to `refusals`.
QVector<QVariantMap> linesFromSheet(Db &db, const QString &warehouse, QStringList &refusals);

// Lines from book stock, unselected and uncounted (counted = book).
struct StockFilter {
    QString category;       // "%" or empty: all; else the category and those under it
    QString locationPrefix; // storage locations that begin with it; empty: all
    bool withNonPositive = false; // also stock rows of zero or negative quantity
};
QVector<QVariantMap> linesFromStock(Db &db, const QString &warehouse, const StockFilter &filter);

// The signed difference of a count and its amount at the line's value.
struct Difference {
    Decimal quantity; // counted - book (an empty book counts 0)
    Decimal amount;   // Round2 of quantity x value
    QString refusal;  // of an amount out of range (then 0), for the window
};
Difference difference(const std::optional<Decimal> &book, const Decimal &counted, const Decimal &value);

// Stocked goods of the warehouse missing from the stored lines of the
// stocktake (fromSheet false) or from the warehouse's stored sheet.
QVector<DbRow> uncountedGoods(Db &db, bool fromSheet, const QString &warehouse, const QString &stocktakeNo,
                              const StockFilter &filter);

// The first goods code that two of the given lines (index, code) share;
// the two indexes in first and second. Empty when every code is on one line.
struct Duplicate {
    QString goods;
    int first = -1, second = -1;
};
Duplicate firstDuplicate(const QVector<QPair<int, QString>> &lines);

} // namespace Stocktake
