/*
 * Builds the parameterised statements behind the goods record lists. recordLines serves both
 * receipts (RKD) and issues (CKD); it names the header and line tables from the kind and adds the
 * warehouse, rights and date conditions in the order their ? marks take their values. The stock
 * and supplier statements are single queries.
 */
#include "reports/records/GoodsRecords.h"

#include "core/session/Rights.h"

namespace {
SqlCondition recordLines(const QString &columns, const QString &kind, const QString &goodsCode,
                         const QString &warehouseCode, const QDate &from, const QDate &to)
{
    // kind RKD gives RKD_ZB Z join RKD_MX M; the params T and goodsCode fill the first two ?
    // marks.
    SqlCondition s{QStringLiteral("select ") + columns + QStringLiteral(" from ") + kind + QStringLiteral("_ZB Z join ")
                       + kind + QStringLiteral("_MX M on Z.ID=M.ID where Z.SH=? and M.SPBM=?"),
                   {QStringLiteral("T"), goodsCode}};
    if (warehouseCode != QLatin1String("%")) s += SqlCondition{QStringLiteral(" and Z.CKBM=?"), {warehouseCode}};
    // Also for a warehouse of the caller's choosing: the rights decide.
    s += GetWarehouseRightSQL(QStringLiteral("Z.CKBM"), QStringLiteral("and"));
    // Both days whole: from the first day's start to before the day after the last.
    s += SqlCondition{QStringLiteral(" and Z.RQ>=? and Z.RQ<? order by Z.RQ desc,Z.ID desc"),
                      {QVariant(from.startOfDay()), QVariant(to.addDays(1).startOfDay())}};
    return s;
}
} // namespace

SqlCondition ReceiptRecordsStatement(const QString &goodsCode, const QString &warehouseCode, const QDate &from,
                                     const QDate &to)
{
    return recordLines(QStringLiteral("Z.RQ,Z.ID,Z.GHSMC,M.SL,M.DJ,M.JE,Z.JBRMC,Z.BZ"), QStringLiteral("RKD"), goodsCode,
                       warehouseCode, from, to);
}

SqlCondition IssueRecordsStatement(const QString &goodsCode, const QString &warehouseCode, const QDate &from,
                                   const QDate &to)
{
    return recordLines(QStringLiteral("Z.RQ,Z.ID,Z.BMMC,M.SL,M.DJ,M.JE,Z.JSRMC,Z.JBRMC,Z.BZ"), QStringLiteral("CKD"),
                       goodsCode, warehouseCode, from, to);
}

SqlCondition StockDistributionStatement(const QString &goodsCode)
{
    SqlCondition s{QStringLiteral("select C.BM,C.MC,sum(K.KCSL) as SL from KC_KCDTB K join BM_CK C on K.CKBM=C.BM "
                                  "where K.SPBM=?"),
                   {goodsCode}};
    // Rights are added only without SEE_ALL_KC, and before group by so they stay in the where
    // clause.
    if (OtherRightDenied(QStringLiteral("SEE_ALL_KC")))
        s += GetWarehouseRightSQL(QStringLiteral("K.CKBM"), QStringLiteral("and"));
    s.sql += QStringLiteral(" group by C.BM,C.MC order by C.BM");
    return s;
}

SqlCondition GoodsSuppliersStatement(const QString &goodsCode)
{
    // There is no Z.SH test, so unaudited receipts count too; distinct lists each supplier once.
    return {QStringLiteral("select distinct Z.GHSBM,Z.GHSMC from RKD_ZB Z join RKD_MX M on Z.ID=M.ID where M.SPBM=? "
                           "order by Z.GHSBM"),
            {goodsCode}};
}
