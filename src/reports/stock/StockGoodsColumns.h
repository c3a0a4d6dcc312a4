#pragma once
// The goods columns the stock list and the stock alarm show, by the field
// names each gives them.
#include "core/grid/GridColumn.h"

#include <QVector>

// Code, barcode (hidden), name, attributes 1 to 4 (the fourth hidden) and
// the unit (centred), labelled by the account set.
QVector<GridColumn> StockGoodsColumns(const QString &code, const QString &barcode, const QString &name);
