/*
 * Builds the stock alarm query and the difference shown for each result row. Goods are joined with
 * their summed stock and kept by their lower or upper limit, and AlarmDifference reads the SL and
 * limit columns of the same row.
 */
#include "reports/stock/StockAlarm.h"

#include "core/db/Db.h"
#include "reports/frame/FilterConditions.h"

QString AlarmModeWord(AlarmMode mode) { return mode == AlarmMode::Lower ? QStringLiteral("下限") : QStringLiteral("上限"); }

SqlCondition StockAlarmStatement(const Db &db, const QString &warehouse, const QString &category, AlarmMode mode)
{
    // The sum is rounded to the quantity's scale, so that SQLite's binary
    // sum of 0.1 and 0.2 compares equal to a limit of 0.3.
    SqlCondition s{QStringLiteral("select S.BM as SPBM,S.TM as SPTM,S.MC as SPMC,S.SX01,S.SX02,S.SX03,S.SX04,S.JLDW,"
                                  "S.MAX_KC,S.MIN_KC,S.HWBH,K.SL from BM_SP S left join "
                                  "(select SPBM,round(sum(KCSL),4) as SL from KC_KCDTB"),
                   {}};
    // The warehouse filter goes inside the subquery, before its group by, so only the chosen
    // warehouses are summed.
    s += WarehouseFilter(db, QStringLiteral("CKBM"), warehouse, QStringLiteral("where"));
    s.sql += QStringLiteral(" group by SPBM) K on S.BM=K.SPBM where S.QY_FLAG=?");
    s.params << QStringLiteral("T");
    s += CodePrefixFilter(db, QStringLiteral("S.LB"), category);
    // The left join leaves SL null for goods without stock rows: the lower test lets them through
    // and the upper test does not. A limit of 0 or below raises no alarm.
    s.sql += mode == AlarmMode::Lower ? QStringLiteral(" and S.MIN_KC>0 and (S.MIN_KC>K.SL or K.SL is null)")
                                      : QStringLiteral(" and S.MAX_KC>0 and K.SL>S.MAX_KC");
    s.sql += QStringLiteral(" order by S.LB,S.BM");
    return s;
}

Decimal AlarmDifference(const DbRow &row, AlarmMode mode)
{
    const Decimal stock = Decimal::fromVariant(row.value(QStringLiteral("SL")), 4);
    // A lower limit of 10 with a stock of 7 gives 3.
    if (mode == AlarmMode::Lower) return Decimal::fromVariant(row.value(QStringLiteral("MIN_KC")), 4) - stock;
    return stock - Decimal::fromVariant(row.value(QStringLiteral("MAX_KC")), 4);
}
