/*
 * Turns an AssetConditions value into the where text of the register GDZC_ZB, starting with "1=1"
 * and adding one bound " and ..." term for each condition given, so callers can append it after
 * "where ".
 */
#include "assets/AssetConditions.h"

#include "core/db/LikeLiteral.h"

namespace {
// Both an empty code and "%" mean no condition for that code.
bool given(const QString &code) { return !code.isEmpty() && code != QLatin1String("%"); }
} // namespace

SqlCondition AssetConditionSql(const Db &db, const AssetConditions &c)
{
    SqlCondition s{QStringLiteral("1=1"), {}};
    if (c.byEntryDate)
        s += {QStringLiteral(" and RZRQ>=? and RZRQ<?"), {c.from.startOfDay(), c.to.addDays(1).startOfDay()}};
    if (given(c.category))
        s += {QStringLiteral(" and ") + db.likeLiteral(QStringLiteral("LB")), {LikeLiteral(c.category) + u'%'}};
    if (given(c.department))
        s += {QStringLiteral(" and ") + db.likeLiteral(QStringLiteral("SYBM")), {LikeLiteral(c.department) + u'%'}};
    if (given(c.increaseMethod)) s += {QStringLiteral(" and ZJFS=?"), {c.increaseMethod}};
    if (!c.location.isEmpty())
        s += {QStringLiteral(" and ") + db.ciLike(QStringLiteral("CFWZ")), {u'%' + c.location + u'%'}};
    if (!c.states.isEmpty()) {
        // One placeholder per state: three states give "SYZT in (?,?,?)", their codes bound in the
        // same order.
        s.sql += QStringLiteral(" and SYZT in (") + QStringList(c.states.size(), QStringLiteral("?")).join(u',') + u')';
        for (const QString &state : c.states) s.params << state;
    }
    if (!c.user.isEmpty()) s += {QStringLiteral(" and ") + db.ciLike(QStringLiteral("SYR")), {u'%' + c.user + u'%'}};
    return s;
}

QString UseStateCode(const QString &item) { return item.left(2); }
