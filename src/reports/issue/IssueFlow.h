#pragma once
// The rules of the issue flow (领用流向表): the audited issue lines of one
// goods item in a period, in the user's warehouses, with department and
// recipient, newest first.
#include "core/db/SqlCondition.h"

#include <QDate>

class Db;

SqlCondition IssueFlowStatement(const Db &db, const QString &goodsCode, const QDate &from, const QDate &to);
// All goods for the list, by category and code.
inline const QString kIssueFlowGoods = QStringLiteral("select * from BM_SP order by LB,BM");
