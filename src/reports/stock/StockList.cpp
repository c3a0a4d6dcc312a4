/*
 * Holds the SQL builders of the stock list and the removal of empty stock rows. One builder gives
 * the warehouses the stock table has rows for, and another gives one warehouse's rows page by
 * page, continuing after a StockListKey. Others give the goods count and the display types with
 * their conditions. RemoveEmptyStockRows runs its own locked delete in a transaction that is
 * retried on failure.
 */
#include "reports/stock/StockList.h"

#include "core/db/KeysetPage.h"
#include "core/session/Rights.h"
#include "reports/frame/FilterConditions.h"

namespace {
// These columns are selected beside K.* in StockListStatement, so each row carries its goods'
// fields.
const QString kGoodsColumns = QStringLiteral("S.BM,S.TM,S.MC,S.SX01,S.SX02,S.SX03,S.SX04,S.JLDW,S.HWBH,S.JP");

} // namespace

QStringList StockDisplayTypes()
{
    // A type's position in this list is its display type, so the order must match the cases of
    // StockDisplayCondition.
    return {QStringLiteral("显示全部"), QStringLiteral("不显示库存数量为零的"), QStringLiteral("仅显示库存数量为零的"),
            QStringLiteral("仅显示库存数量为负的"), QStringLiteral("仅显示库存数量为零,金额不为零的"),
            QStringLiteral("仅显示金额为零,库存数量不为零的")};
}

QString StockDisplayCondition(int displayType)
{
    // Each condition starts with " and" so it can be appended after the join's where clause; 0 and
    // any value outside 1 to 5 give no condition.
    switch (displayType) {
    case 1: return QStringLiteral(" and K.KCSL<>0");
    case 2: return QStringLiteral(" and K.KCSL=0");
    case 3: return QStringLiteral(" and K.KCSL<0");
    case 4: return QStringLiteral(" and K.KCSL=0  and K.KCJE<>0");
    case 5: return QStringLiteral(" and K.KCSL<>0 and K.KCJE=0");
    default: return {};
    }
}

// Each recursion step takes the smallest code above the last one. The step after the largest code
// yields null, which ends the recursion and is then filtered out.
SqlCondition StockListWarehousesStatement(const Db &db, const StockListQuery &query)
{
    // The distinct codes by one index step each (a loose index scan), not
    // by reading every stock row.
    SqlCondition s{QStringLiteral("with recursive W(C) as (select min(CKBM) from KC_KCDTB union all "
                                  "select (select min(CKBM) from KC_KCDTB where CKBM>W.C) from W where W.C is not null) "
                                  "select C from W where C is not null"),
                   {}};
    s += WarehouseFilter(db, QStringLiteral("C"), query.warehouse);
    s.sql += QStringLiteral(" order by C");
    return s;
}

SqlCondition StockListStatement(const Db &db, const StockListQuery &query, const QString &warehouseCode, int first,
                                const QVariantList &after)
{
    // The goods drive (cross join keeps them the outer loop on SQLite), so
    // rows come in category and goods order as they are found.
    SqlCondition s{QStringLiteral("select K.*,") + kGoodsColumns
                       + QStringLiteral(",S.LB from BM_SP S cross join KC_KCDTB K where K.CKBM=? and K.SPBM=S.BM")
                       + StockDisplayCondition(query.displayType),
                   {warehouseCode}};
    // The warehouse code is the first parameter, and every filter appends its own parameters after
    // it.
    s += CodePrefixFilter(db, QStringLiteral("S.LB"), query.category);
    // Continues strictly after the last key read, in the same (LB, BM) order as the order by
    // below.
    if (!after.isEmpty()) s += RowsAfter(db, {QStringLiteral("S.LB"), QStringLiteral("S.BM")}, after);
    s.sql += QStringLiteral(" order by S.LB,S.BM");
    if (first >= 0) s.sql += db.limitClause(first);
    return s;
}

// Must list the same columns, in the same order, as StockListStatement's order by and its
// RowsAfter.
QVariantList StockListKey(const DbRow &row) { return {row.value(QStringLiteral("LB")), row.value(QStringLiteral("BM"))}; }

SqlCondition StockGoodsCountStatement(const Db &db, const StockListQuery &query)
{
    SqlCondition s;
    if (query.warehouse == QLatin1String("%")) {
        // Every warehouse: each goods item is looked up by its first row
        // with stock, instead of sorting out the duplicates of all rows.
        s.sql = QStringLiteral("select count(*) as PZ from BM_SP S where exists "
                               "(select 1 from KC_KCDTB K where K.SPBM=S.BM and K.KCSL>0");
        // The warehouse filter sits inside the exists, which is closed right after, so it limits
        // only the rows searched for stock. The category filter below applies to the goods in both
        // branches.
        s += WarehouseFilter(db, QStringLiteral("K.CKBM"), query.warehouse);
        s.sql += u')';
    } else {
        // Some warehouses: their rows, a range of the key, de-duplicated.
        s.sql = QStringLiteral("select count(distinct K.SPBM) as PZ from KC_KCDTB K,BM_SP S "
                               "where K.SPBM=S.BM and K.KCSL>0");
        s += WarehouseFilter(db, QStringLiteral("K.CKBM"), query.warehouse);
    }
    s += CodePrefixFilter(db, QStringLiteral("S.LB"), query.category);
    return s;
}

QString GoodsCountText(qint64 goods) { return QStringLiteral("共[%1]个品种").arg(goods); }

int RemoveEmptyStockRows(Db &db)
{
    const SqlCondition rights = GetWarehouseRightSQL(QStringLiteral("CKBM"), QStringLiteral("and"));
    // The outer where repeats the empty test. The inner select orders by the byte order of both
    // keys and adds the engine's locking clause.
    const QString sql = QStringLiteral("delete from KC_KCDTB where KCSL=0 and KCJE=0 and (CKBM,SPBM) in "
                                       "(select CKBM,SPBM from KC_KCDTB where KCSL=0 and KCJE=0%1 "
                                       "order by %2,%3%4)")
                            .arg(rights.sql, db.byteOrder(QStringLiteral("CKBM")), db.byteOrder(QStringLiteral("SPBM")),
                                 db.forUpdate());
    constexpr int kAttempts = 5;
    // Each attempt opens a fresh transaction. A retryable error before the fifth attempt loops
    // again; any other error, or a failure on the fifth attempt, is rethrown.
    for (int attempt = 1;; ++attempt) {
        try {
            DbTransaction t(db);
            const int removed = db.exec(sql, rights.params).numRowsAffected();
            t.commit();
            return removed;
        } catch (const DbError &e) {
            if (!e.retryable() || attempt >= kAttempts) throw;
        }
    }
}
