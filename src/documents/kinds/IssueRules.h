#pragma once
// Rules the issue side of the store shares (the issue and its return):
// goods held in a warehouse, the price of a new line at the warehouse's
// average cost, the due date of a loan, and the header both kinds show
// (department, its recipient, warehouse, handler).
#include "core/db/Db.h"
#include "core/numbers/Decimal.h"
#include "documents/DocumentKind.h"

#include <QDateTime>

namespace IssueRules {
// Enabled goods found by a code (mode 1) or by code, barcode or initials
// (modes 2, 3), limited to those with stock in the warehouse unless
// negative stock is allowed; each row carries its stock there as SL.
QVector<DbRow> goodsInWarehouse(const Db &db, const QString &warehouse, const QString &text, int mode,
                                bool allowNegativeStock);
// The average cost of the goods in the warehouse, else its reference price
// BM_SP.DJ when the warehouse has no cost for it (or none is given).
Decimal averageCostPrice(const Db &db, const QString &warehouse, const QString &goods, const Decimal &referencePrice);
// The due date of a loan: the date plus the period, null for period 0.
QVariant dueDate(const QDate &date, int periodDays);
// The header fields of the issue and its return; `recipientLabel` is
// "领用人" or "退库人".
QVector<HeaderField> departmentHeader(const QString &recipientLabel);
} // namespace IssueRules
