/*
 * Wraps the fixed reads behind the asset and repair queries, each bound to an asset number by
 * parameter, or returns the statement for the caller to run.
 */
#include "assets/AssetQueries.h"

QString TotalsRowLabel() { return QStringLiteral("合  计"); }

QVector<DbRow> AssetParts(const Db &db, const QString &number)
{
    return db.rows(QStringLiteral("select * from GDZC_BJ where BM=? order by XH"), {number});
}

QVector<DbRow> AssetHistory(const Db &db, const QString &number)
{
    return db.rows(QStringLiteral("select * from GDZC_JL where BM=? order by XH"), {number});
}

std::optional<QString> AssetName(const Db &db, const QString &number)
{
    const auto row = db.firstRow(QStringLiteral("select MC from GDZC_ZB where BM=?"), {number});
    // No register row with the number gives nullopt, distinguishing it from an asset whose name is
    // empty.
    if (!row) return std::nullopt;
    return row->text(QStringLiteral("MC"));
}

SqlCondition AssetRepairOrdersStatement(const QString &number)
{
    return {QStringLiteral("select * from WXD_ZB where ZCBM=? order by RQ"), {number}};
}

SqlCondition UnfinishedRepairOrdersStatement()
{
    // An order counts as unfinished when XLWB is "F".
    return {QStringLiteral("select * from WXD_ZB where XLWB=? order by ZCBM"), {QStringLiteral("F")}};
}
