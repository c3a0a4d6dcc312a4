#pragma once
// The conditions an operator defined for a report key (GG_CXTJ), kept
// between openings of the condition dialog when he ticks
// "自动保存查询条件", and that box's own setting (Default.ini [CX_TJ]
// AutoSave, one value for every key).
#include "reports/conditions/QueryCondition.h"

#include <QVector>

// The operator's conditions for the key in XH order. A stored text that
// does not read as a condition (QueryCondition.h) is left out.
QVector<DefinedCondition> LoadDefinedConditions(const Db &db, const QString &operatorCode, const QString &key);

// In one transaction: the operator's rows for the key are removed and,
// with keep, the list is written numbered 1..n. A database error rolls back
// and returns false with its text in *error.
bool StoreDefinedConditions(Db &db, const QString &operatorCode, const QString &key,
                            const QVector<DefinedCondition> &conditions, bool keep, QString *error = nullptr);

bool ConditionAutoSave();
void SetConditionAutoSave(bool on);
