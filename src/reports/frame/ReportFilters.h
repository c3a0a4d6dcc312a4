#pragma once
// The filter boxes of the report windows (warehouse, goods category,
// department: each a list ending in "%" 全部) and the conditions they give
// (FilterConditions.h).
#include "core/db/Db.h"
#include "reports/frame/FilterConditions.h"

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
