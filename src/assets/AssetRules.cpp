/*
 * Runs the SQL behind the asset rules through the given Db, each function a few statements against
 * the register, parts, history and repair-order tables. The writing functions expect the caller's
 * open transaction. LockAssets is meant to come first in such a transaction, so that the checks
 * and updates after it run while the asset rows are held.
 */
#include "assets/AssetRules.h"

#include <algorithm>

bool AssetHasRepairOrders(const Db &db, const QString &number)
{
    // Any one matching row is enough: limitClause(1) stops the search at the first, and only
    // whether a value came back counts.
    return db.scalar(QStringLiteral("select 1 from WXD_ZB where ZCBM=?") + db.limitClause(1), {number}).isValid();
}

QString AssetHasOrdersText(const QString &number)
{
    return QStringLiteral("固定资产[") + number + QStringLiteral("]已有维修单，不能删除！");
}

void RemoveAssetDetails(Db &db, const QString &number)
{
    db.exec(QStringLiteral("delete from GDZC_BJ where BM=?"), {number});
    db.exec(QStringLiteral("delete from GDZC_JL where BM=?"), {number});
}

void MoveAssetDetails(Db &db, const QString &from, const QString &to)
{
    db.exec(QStringLiteral("update GDZC_BJ set BM=? where BM=?"), {to, from});
    db.exec(QStringLiteral("update GDZC_JL set BM=? where BM=?"), {to, from});
    // Repair orders move too, so a renumbered asset keeps its orders and AssetHasRepairOrders
    // still finds them under the new number.
    db.exec(QStringLiteral("update WXD_ZB set ZCBM=? where ZCBM=?"), {to, from});
}

void LockAssets(Db &db, QStringList numbers)
{
    // Empty numbers, such as a new order's stored asset, are dropped. Sorting makes every
    // transaction lock in one order: two that both want assets A1 and B2 each take A1 first rather
    // than each holding one and waiting for the other.
    numbers.removeAll(QString());
    numbers.removeDuplicates();
    std::sort(numbers.begin(), numbers.end());
    for (const QString &n : std::as_const(numbers)) db.lockRows(QStringLiteral("select BM from GDZC_ZB where BM=?"), {n});
}

void UpdateUnderRepair(Db &db, const QStringList &numbers)
{
    // done skips repeated numbers, such as an order whose asset and stored asset are the same, so
    // each asset is updated once.
    QStringList done;
    for (const QString &n : numbers) {
        if (n.isEmpty() || done.contains(n)) continue;
        done << n;
        db.exec(QStringLiteral("update GDZC_ZB set ZX=case when exists(select 1 from WXD_ZB where ZCBM=? and "
                               "XLWB='F') then 'T' else 'F' end where BM=?"),
                {n, n});
    }
}

bool AssetHasOpenOrder(const Db &db, const QString &number, const QString &exceptOrder)
{
    // An empty exceptOrder excludes no order. Otherwise ID<>? leaves that order out, so an order
    // being edited does not count against its own asset.
    if (exceptOrder.isEmpty())
        return db.scalar(QStringLiteral("select 1 from WXD_ZB where ZCBM=? and XLWB='F'") + db.limitClause(1), {number})
            .isValid();
    return db.scalar(QStringLiteral("select 1 from WXD_ZB where ZCBM=? and XLWB='F' and ID<>?") + db.limitClause(1),
                     {number, exceptOrder})
        .isValid();
}
