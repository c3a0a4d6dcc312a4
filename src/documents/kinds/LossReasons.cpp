#include "documents/kinds/LossReasons.h"

QStringList MatchingLossReasons(Db &db, const QString &text)
{
    const QString part = QLatin1Char('%') + text + QLatin1Char('%');
    QStringList names;
    for (const DbRow &r : db.rows(QStringLiteral("select MC from BM_BSYY where BM=? or MC like ? or JP like ? order by BM"),
                                  {text, part, part}))
        names << r.text(QStringLiteral("MC"));
    return names;
}
