#pragma once
// Small changes to result rows as they are read, before they reach a table.
#include "core/db/Db.h"

#include <QPair>
#include <QVector>

// The row with each named number as an exact value at its scale, and empty
// where it is zero (a report shows no "0").
DbRow NumbersOrEmpty(const DbRow &row, const QVector<QPair<QString, int>> &fields);
