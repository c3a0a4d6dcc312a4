#pragma once
// The rules of the price analysis (进价分析表): the audited receipt lines of
// one goods item in a period, in the user's warehouses, cheapest first,
// then by date and document number.
#include "core/db/SqlCondition.h"

#include <QDate>

class Db;

SqlCondition PriceAnalysisStatement(const Db &db, const QString &goodsCode, const QDate &from, const QDate &to);
