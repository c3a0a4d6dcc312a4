#pragma once
// What the documents that take goods out of a warehouse read from its stock:
// the goods a text finds among those the warehouse holds, the cost a new
// line is priced at, and the whole positive stock of the warehouse (by goods
// category) that a transfer takes over in one action. Plain SQL, no windows.
#include "core/db/Db.h"
#include "core/numbers/Decimal.h"

#include <QVariantMap>
#include <QVector>

namespace WarehouseStock {

// A LIKE pattern (escape '\\') matching texts that start with the text
// taken literally: a category and those under it, a location prefix.
QString startsWithPattern(const QString &text);

// Goods of the warehouse's stock a text finds (mode 1: the exact code;
// otherwise code, barcode or pinyin initials), enabled goods only, each row
// with the goods columns and SL, the stock quantity. Without negative stock
// allowed only rows of a positive quantity count; with it, goods the
// warehouse never held are found as well.
QVector<DbRow> lookup(Db &db, const QString &warehouse, const QString &text, int mode, bool allowNegativeStock);

// The average cost of the goods in the warehouse, or the goods' own price
// when that is 0 or the warehouse has no row of it.
Decimal linePrice(Db &db, const QString &warehouse, const QString &goods, const Decimal &goodsPrice);

// The stock quantity of the goods in the warehouse as printed (no trailing
// zeros); empty when the warehouse has no row of it.
QString quantityText(Db &db, const QString &warehouse, const QString &goods);

// The lines of the whole positive stock of the warehouse, in goods-code
// order: goods columns, SL the stock quantity, DJ its average cost (the
// goods' price when that is not above 0), JE Round2 of SL × DJ (an amount
// out of range is 0, its refusal added to `refusals`). A category code
// limits them to that category and those under it; "%" or empty takes all.
// Disabled goods are taken as well.
QVector<QVariantMap> wholeStockLines(Db &db, const QString &warehouse, const QString &category,
                                     QStringList &refusals);

} // namespace WarehouseStock
