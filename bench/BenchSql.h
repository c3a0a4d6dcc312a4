#pragma once
// SQL pieces the benchmarks' data generators share, in each engine's words.
#include "core/accountset/SearchIndexes.h"
#include "core/db/Db.h"

#include <QString>

#include <functional>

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

// Goods loaded in bulk as a restore loads them: the goods' trigram indexes
// (PostgreSQL) dropped for the work and made after it from all the rows at
// once, instead of taking every new row one by one (on PostgreSQL about
// 0.3 ms a row into the nine of them). For data set-ups; a figure that
// writes goods rows depends on how the indexes were made.
inline void WithGoodsSearchIndexesMadeAfter(Db &db, const std::function<void()> &work)
{
    if (!HasSearchIndexes(db)) {
        work();
        return;
    }
    for (const QString &c : GoodsSearchIndexColumns()) db.exec(QStringLiteral("drop index ix_bm_sp_trgm_") + c.toLower());
    work();
    if (!CreateSearchIndexes(db) || !HasSearchIndexes(db)) qFatal("the goods' search indexes were not made again");
}

} // namespace bench
