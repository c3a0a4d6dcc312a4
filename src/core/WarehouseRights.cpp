/*
 * Builds a bound SQL condition that limits a field to the user's permitted warehouse codes.
 */
#include "core/WarehouseRights.h"

#include "core/SessionState.h"

#include <QStringList>

SqlCondition WarehouseRightCondition(const QString &field, const QString &conjunction)
{
    const SessionState &s = Session();
    // Administrators get an empty condition, so no limit is added.
    if (IsAdminLogin(s.LoginName)) return {};
    // The rights string lists quoted codes: '01','02'.
    QStringList codes;
    for (QString token : s.WarehouseRights.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        token = token.trimmed();
        if (token.size() >= 2 && token.startsWith(QLatin1Char('\'')) && token.endsWith(QLatin1Char('\'')))
            token = token.mid(1, token.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        if (!token.isEmpty()) codes << token;
    }
    SqlCondition c;
    if (codes.isEmpty()) {
        // Without any code the condition is always false, so such a user sees no rows.
        c.sql = QLatin1Char(' ') + conjunction + QStringLiteral(" 1=2 ");
        return c;
    }
    QStringList marks;
    for (const QString &code : codes) {
        marks << QStringLiteral("?");
        c.params << code;
    }
    marks << QStringLiteral("?");
    c.params << QStringLiteral("%");
    // Example: rights "'01','02'", field BM and conjunction "and" give " and BM in (?,?,?)" with
    // the values 01, 02 and "%".
    c.sql = QLatin1Char(' ') + conjunction + QLatin1Char(' ') + field + QStringLiteral(" in (") + marks.join(QLatin1Char(','))
            + QLatin1Char(')');
    return c;
}
