#pragma once
// The system log GG_LOG that every login and logout writes: read for a
// range of days, filtered on the rows read, emptied by the administrator.
#include "core/db/Db.h"

#include <QDate>
#include <QStringList>
#include <QVector>

// The rows from the first day 00:00:00 through the whole last day, newest
// first. Throws DbError.
QVector<DbRow> ReadSystemLog(const Db &db, const QDate &from, const QDate &to);

// Empties the log; only the administrator may. Returns the refusal, empty
// when the log was emptied. Throws DbError.
QString ClearSystemLog(Db &db);

// The filter's field list: 全部 first, then the five columns in order.
QStringList SystemLogFilterFields();
// Whether a row passes the filter: the employee code begins with the text,
// the other columns hold it anywhere; 全部 (index 0) any of the five. Letter
// case does not count; an empty text passes every row.
bool SystemLogRowMatches(const DbRow &row, int field, const QString &text);
