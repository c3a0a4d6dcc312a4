/*
 * Builds the statement of the transfer detail. It joins audited transfer headers to their lines
 * and goods within a whole-day range, narrows them by outgoing warehouse, incoming warehouse and
 * goods category, and sums them per goods item.
 */
#include "reports/stock/TransferDetail.h"

#include "core/db/Db.h"
#include "reports/frame/FilterConditions.h"

std::optional<SqlCondition> TransferDetailStatement(const Db &db, const TransferQuery &q)
{
    if (q.fromWarehouse == QLatin1String("%") && q.toWarehouse == QLatin1String("%")) return std::nullopt;
    // Both days whole: from the first day's start to before the day after the last.
    SqlCondition s{QStringLiteral("select S.BM as SPBM,S.MC as SPMC,S.SX01,S.SX02,S.JLDW,sum(M.SL) as DBSL,"
                                  "sum(M.JE) as DBJE from DBD_ZB Z,DBD_MX M,BM_SP S where Z.ID=M.ID and M.SPBM=S.BM "
                                  "and Z.SH=? and Z.RQ>=? and Z.RQ<?"),
                   {QStringLiteral("T"), QVariant(q.from.startOfDay()), QVariant(q.to.addDays(1).startOfDay())}};
    s += WarehouseFilter(db, QStringLiteral("Z.DCCKBM"), q.fromWarehouse);
    s += WarehouseFilter(db, QStringLiteral("Z.DRCKBM"), q.toWarehouse);
    s += CodePrefixFilter(db, QStringLiteral("S.LB"), q.category);
    // The grouping and ordering are appended only after every filter, so the filters' conditions
    // stay inside the where clause ahead of the group by.
    s.sql += QStringLiteral(" group by S.BM,S.MC,S.SX01,S.SX02,S.JLDW order by S.BM");
    return s;
}
