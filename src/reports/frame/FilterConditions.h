#pragma once
// The conditions the report filters give (a warehouse, a code prefix), for
// the report statements; the filter boxes of the windows are in
// ReportFilters.h.
#include "core/db/Db.h"
#include "core/db/SqlCondition.h"

// The warehouse restriction on `column`, beginning with the conjunction
// ("and", "where"): for "%" the user's warehouses (nothing for the
// administrator); for a code that warehouse and those whose codes begin
// with it (exactly, letter case too, as the codes are stored), and, for
// anyone but the administrator, only among his own warehouses (a permitted
// warehouse must not open the way to a sub-warehouse he has no right to).
SqlCondition WarehouseFilter(const Db &db, const QString &column, const QString &code, const QString &conjunction = QStringLiteral("and"));
// The category and its sub-categories; nothing for "%". Both compare codes
// by their bytes on the engine of db (the database the statement runs on).
SqlCondition CodePrefixFilter(const Db &db, const QString &column, const QString &code, const QString &conjunction = QStringLiteral("and"));
