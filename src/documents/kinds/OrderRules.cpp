/*
 * Queries and grid columns for the purchase order: goods lookup with total stock, a goods item's
 * cheapest past receipt lines, and replenishment requests as a line source. Each query binds its
 * values as parameters.
 */
#include "documents/kinds/OrderRules.h"

#include "core/codes/SearchConditions.h"
#include "core/codes/CodeRoutines.h"

QVector<DbRow> OrderGoodsLookup(const Db &db, const QString &text, int mode)
{
    // The left join keeps goods with no stock row, whose SL is then null. The subquery sums KCSL
    // over every warehouse per goods code.
    QString sql = QStringLiteral("select S.*, K.SL from BM_SP S left join "
                                 "(select SPBM, sum(KCSL) as SL from KC_KCDTB group by SPBM) K on S.BM=K.SPBM where ");
    QVariantList params;
    // Mode 1 compares the code exactly. Every other mode uses GoodsCodeOrInitials on alias S, with
    // its own SQL and parameters appended.
    if (mode == 1) {
        sql += QStringLiteral("S.BM=?");
        params << text;
    } else {
        const SqlCondition named = GoodsCodeOrInitials(db, text, QStringLiteral("S"));
        sql += named.sql;
        params += named.params;
    }
    // Only enabled goods (QY_FLAG='T') are returned, ordered by category and code.
    return db.rows(sql + QStringLiteral(" and S.QY_FLAG='T' order by S.LB,S.BM"), params);
}

QVector<DbRow> PurchaseHistory(const Db &db, const QString &goods)
{
    // An empty goods code returns nothing without querying.
    if (goods.isEmpty()) return {};
    // Cheapest first, then the newest among equal prices. limitClause lets the database dialect
    // cut the result at 10 rows.
    return db.rows(QStringLiteral("select Z.RQ, Z.ID, Z.GHSMC, M.SL, M.DJ, M.JE, Z.JBRMC, Z.BZ from RKD_ZB Z, RKD_MX M "
                                  "where Z.ID=M.ID and M.SPBM=? order by M.DJ, Z.RQ desc, M.ID desc, M.XH")
                       + db.limitClause(10),
                   {goods});
}

QVector<GridColumn> PurchaseHistoryColumns()
{
    return {GridColumn::date(QStringLiteral("RQ"), QStringLiteral("日期")),
            GridColumn::text(QStringLiteral("ID"), QStringLiteral("单号")).withWidth(140),
            GridColumn::text(QStringLiteral("GHSMC"), QStringLiteral("供货商")).withWidth(180),
            GridColumn::decimal(QStringLiteral("SL"), QStringLiteral("数量")),
            GridColumn::decimal(QStringLiteral("DJ"), QStringLiteral("单价"), 3),
            GridColumn::decimal(QStringLiteral("JE"), QStringLiteral("金额"), 2),
            GridColumn::text(QStringLiteral("JBRMC"), QStringLiteral("经办人")),
            GridColumn::text(QStringLiteral("BZ"), QStringLiteral("备注")).withWidth(200)};
}

ReferenceSource ReplenishmentReferenceSource()
{
    ReferenceSource request;
    request.menuName = QStringLiteral("PopupMenu1_BHD");
    request.menuText = QStringLiteral("领用补货单(&B)");
    request.documentName = QStringLiteral("领用补货单");
    request.headTable = QStringLiteral("BHD_ZB");
    request.lineTable = QStringLiteral("BHD_MX");
    // Cleared, so the request list is not narrowed to the header's supplier.
    request.bySupplier = false;
    request.columns = {GridColumn::text(QStringLiteral("ID"), QStringLiteral("单据编号")).withWidth(140),
                       GridColumn::date(QStringLiteral("RQ"), QStringLiteral("单据日期")),
                       GridColumn::text(QStringLiteral("CKMC"), QStringLiteral("仓库")),
                       GridColumn::decimal(QStringLiteral("ZSL"), QStringLiteral("总数量")),
                       GridColumn::decimal(QStringLiteral("ZJE"), QStringLiteral("总金额")),
                       GridColumn::text(QStringLiteral("JBRMC"), QStringLiteral("经办人")),
                       GridColumn::text(QStringLiteral("ZDR"), QStringLiteral("制单人")),
                       GridColumn::text(QStringLiteral("SHR"), QStringLiteral("审核人")),
                       GridColumn::text(QStringLiteral("BZ"), QStringLiteral("备注")).withWidth(160)};
    return request;
}
