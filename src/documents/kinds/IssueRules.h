#pragma once
// Rules the issue side of the store shares (the issue and its return):
// the due date of a loan, and the header both kinds show (department, its
// recipient, warehouse, handler).
#include "core/db/Db.h"
#include "documents/DocumentKind.h"

#include <QDateTime>

namespace IssueRules {
// The due date of a loan: the date plus the period, null for period 0.
QVariant dueDate(const QDate &date, int periodDays);
// The header fields of the issue and its return; `recipientLabel` is
// "领用人" or "退库人".
QVector<HeaderField> departmentHeader(const QString &recipientLabel);
} // namespace IssueRules
