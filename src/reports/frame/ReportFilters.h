#pragma once
// The filter boxes of the report windows (warehouse, goods category,
// department: each a list ending in "%" 全部) and the conditions they give.
#include "core/db/Db.h"
#include "core/db/SqlCondition.h"

#include <QVector>

class QComboBox;

// The list's names (MC, indented by level) with their codes (BM); "%"
// (全部) is selected.
void FillFilterBox(QComboBox *box, const QVector<DbRow> &rows);
// The chosen code; "%" when nothing is chosen.
QString FilterCode(const QComboBox *box);
// The chosen name without the blanks around it.
QString FilterText(const QComboBox *box);
void SetFilterCode(QComboBox *box, const QString &code);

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
