#pragma once
// What an asset's number ties together: its parts (GDZC_BJ), its history
// (GDZC_JL) and its repair orders (WXD_ZB.ZCBM), and its under-repair mark
// (GDZC_ZB.ZX), which follows the unfinished repair orders of the asset.
#include "core/db/Db.h"

#include <QStringList>

// Whether any repair order names the asset.
bool AssetHasRepairOrders(const Db &db, const QString &number);
// "固定资产[" + number + "]已有维修单，不能删除！"
QString AssetHasOrdersText(const QString &number);

// Inside the caller's transaction: removes the parts and history of an
// asset; carries parts, history and repair orders over to a new number.
void RemoveAssetDetails(Db &db, const QString &number);
void MoveAssetDetails(Db &db, const QString &from, const QString &to);

// Inside the caller's transaction: takes the register rows of the assets
// (empty numbers skipped) for this transaction, in number order, so that
// two workstations writing orders of one asset go one after the other.
void LockAssets(Db &db, QStringList numbers);
// Inside the caller's transaction: ZX of each asset becomes "T" while an
// unfinished repair order names it, else "F".
void UpdateUnderRepair(Db &db, const QStringList &numbers);
// Whether an unfinished order other than `exceptOrder` names the asset.
bool AssetHasOpenOrder(const Db &db, const QString &number, const QString &exceptOrder);
