#pragma once
// The documents a reference chooser lists: the audited documents of one
// header table in a period, optionally of one supplier, oldest first; or
// the audited documents whose number starts with a text. Either way only
// those the user may look through (VisibleDocumentsCondition of BillNo.h:
// his own without SEE_ALL_DJ, his warehouses).
#include "core/db/Db.h"

#include <QDate>
#include <QVector>

namespace ReferenceDocuments {
// Both days count. An empty supplier lists every supplier's documents.
QVector<DbRow> byPeriod(Db &db, const QString &headTable, const QDate &from, const QDate &to,
                        const QString &supplierCode = {});
// Any supplier and date.
QVector<DbRow> byNumber(Db &db, const QString &headTable, const QString &numberStart);
} // namespace ReferenceDocuments
