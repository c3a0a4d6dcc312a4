#pragma once
// The reads of the asset and repair queries: an asset's parts and history,
// its name, its repair orders, and the orders not yet finished.
#include "core/db/Db.h"
#include "core/db/SqlCondition.h"

#include <optional>

// "合  计", the label of the totals row of the asset and repair lists.
QString TotalsRowLabel();

QVector<DbRow> AssetParts(const Db &db, const QString &number);   // GDZC_BJ by XH
QVector<DbRow> AssetHistory(const Db &db, const QString &number); // GDZC_JL by XH
// The asset's name; none when the register has no such number.
std::optional<QString> AssetName(const Db &db, const QString &number);
// The repair orders of the asset, by the date sent.
SqlCondition AssetRepairOrdersStatement(const QString &number);
// The repair orders not finished, by asset number.
SqlCondition UnfinishedRepairOrdersStatement();
