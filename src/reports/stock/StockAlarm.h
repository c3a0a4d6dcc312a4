#pragma once
// The rules of the stock alarm (库存报警表): enabled goods whose stock,
// summed over the warehouses chosen, is below their lowest stock (a goods
// item without any stock counts as below) or above their highest.
#include "core/db/SqlCondition.h"
#include "core/numbers/Decimal.h"

#include <QString>

class Db;
class DbRow;

enum class AlarmMode { Lower, Upper };

// "下限" or "上限", the word print and export titles take.
QString AlarmModeWord(AlarmMode mode);

// warehouse and category: codes or "%".
SqlCondition StockAlarmStatement(const Db &db, const QString &warehouse, const QString &category, AlarmMode mode);

// 差异数量 of a result row: lowest − stock, or stock − highest; an empty
// stock counts as 0.
Decimal AlarmDifference(const DbRow &row, AlarmMode mode);
