/*
 * Finds loss reasons for a typed text with one parameterised query on BM_BSYY. A reason matches
 * when its code equals the text, or when its name or initials contain the text, ignoring case.
 * Results are ordered by code.
 */
#include "documents/kinds/LossReasons.h"

#include "core/codes/CodeRoutines.h"
#include "core/db/LikeLiteral.h"

QStringList MatchingLossReasons(Db &db, const QString &text)
{
    // "%" and "_" typed are part of the reason, never wildcards.
    const QString part = QLatin1Char('%') + LikeLiteral(text) + QLatin1Char('%');
    QStringList names;
    const QString sql = QStringLiteral("select MC from BM_BSYY where ") + CodeEqualsSql(db, QStringLiteral("BM"), text)
        + QStringLiteral(" or ") + db.ciLikeLiteral(QStringLiteral("MC")) + QStringLiteral(" or ")
        + db.ciLikeLiteral(QStringLiteral("JP")) + QStringLiteral(" order by BM");
    // Parameters follow the placeholders: the text for the code, then the escaped pattern for MC
    // and for JP.
    for (const DbRow &r : db.rows(sql, {text, part, part})) names << r.text(QStringLiteral("MC"));
    return names;
}
