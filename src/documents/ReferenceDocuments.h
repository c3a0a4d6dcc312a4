#pragma once
// The documents a reference chooser lists: the audited documents of one
// header table in a period, optionally of one supplier, oldest first; or,
// by number, every document whose number starts with a text.
#include "core/db/Db.h"

#include <QDate>
#include <QVector>

namespace ReferenceDocuments {
// Both days count. An empty supplier lists every supplier's documents.
QVector<DbRow> byPeriod(const Db &db, const QString &headTable, const QDate &from, const QDate &to,
                        const QString &supplierCode = {});
// Audited or not, any supplier and date.
QVector<DbRow> byNumber(const Db &db, const QString &headTable, const QString &numberStart);
} // namespace ReferenceDocuments
