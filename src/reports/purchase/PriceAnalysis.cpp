#include "reports/purchase/PriceAnalysis.h"

#include "core/db/Db.h"
#include "reports/frame/FilterConditions.h"

SqlCondition PriceAnalysisStatement(const Db &db, const QString &goodsCode, const QDate &from, const QDate &to)
{
    // Both days whole: from the first day's start to before the day after the last.
    SqlCondition s{QStringLiteral("select Z.ID as ID,Z.RQ,Z.CKMC,Z.GHSMC,M.SL,M.DJ,M.JE from RKD_ZB Z join RKD_MX M "
                                  "on Z.ID=M.ID where Z.SH=? and Z.RQ>=? and Z.RQ<? and M.SPBM=?"),
                   {QStringLiteral("T"), QVariant(from.startOfDay()), QVariant(to.addDays(1).startOfDay()), goodsCode}};
    s += WarehouseFilter(db, QStringLiteral("Z.CKBM"), QStringLiteral("%"));
    s.sql += QStringLiteral(" order by M.DJ,Z.RQ,Z.ID");
    return s;
}
