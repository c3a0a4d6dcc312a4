#include "reports/issue/IssueFlow.h"

#include "core/db/Db.h"
#include "reports/frame/FilterConditions.h"

SqlCondition IssueFlowStatement(const Db &db, const QString &goodsCode, const QDate &from, const QDate &to)
{
    // Both days whole: from the first day's start to before the day after the last.
    SqlCondition s{QStringLiteral("select Z.ID as ID,Z.RQ,Z.CKMC,Z.BMMC,Z.JSRMC,M.SL,M.DJ,M.JE from CKD_ZB Z join CKD_MX M "
                                  "on Z.ID=M.ID where Z.SH=? and Z.RQ>=? and Z.RQ<? and M.SPBM=?"),
                   {QStringLiteral("T"), QVariant(from.startOfDay()), QVariant(to.addDays(1).startOfDay()), goodsCode}};
    s += WarehouseFilter(db, QStringLiteral("Z.CKBM"), QStringLiteral("%"));
    s.sql += QStringLiteral(" order by Z.RQ desc,Z.ID desc");
    return s;
}
