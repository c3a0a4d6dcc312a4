#pragma once
// SQL pieces the benchmarks' data generators share, in each engine's words.
#include "core/db/Db.h"

#include <QString>

namespace bench {

// A table `name` with one column n holding 1..count.
inline QString SeriesTable(const Db &db, const QString &name, int count)
{
    if (db.isPostgres()) return QStringLiteral("generate_series(1,%1) as %2(n)").arg(count).arg(name);
    return QStringLiteral("(with recursive c(n) as (select 1 union all select n+1 from c where n<%1) select n from c) as %2")
        .arg(count)
        .arg(name);
}

// The number `expr` as text, left-padded with zeros to width.
inline QString ZeroPadded(const Db &db, const QString &expr, int width)
{
    if (db.isPostgres()) return QStringLiteral("lpad(cast(%1 as text),%2,'0')").arg(expr).arg(width);
    return QStringLiteral("substr('%1'||%2,-%3,%3)").arg(QString(width, QLatin1Char('0')), expr).arg(width);
}

} // namespace bench
