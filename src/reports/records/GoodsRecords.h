#pragma once
// The statements of the record lists of one goods item: its audited
// receipt and issue lines in a period, its stock per warehouse and the
// suppliers that delivered it. Every list keeps to the user's warehouses.
#include "core/db/SqlCondition.h"

#include <QDate>

// Receipt lines (RQ, ID, GHSMC, SL, DJ, JE, JBRMC, BZ), newest first. The
// warehouse code "%" stands for every warehouse the user may see; any other
// code for that warehouse alone.
SqlCondition ReceiptRecordsStatement(const QString &goodsCode, const QString &warehouseCode, const QDate &from,
                                     const QDate &to);
// Issue lines (RQ, ID, BMMC, SL, DJ, JE, JSRMC, JBRMC, BZ), the same way.
SqlCondition IssueRecordsStatement(const QString &goodsCode, const QString &warehouseCode, const QDate &from,
                                   const QDate &to);
// The stock of the goods item per warehouse (BM, MC, SL); a user without
// the right to see all stock sees only his warehouses.
SqlCondition StockDistributionStatement(const QString &goodsCode);
// Every supplier of any receipt of the goods item, audited or not, once
// (GHSBM, GHSMC).
SqlCondition GoodsSuppliersStatement(const QString &goodsCode);
