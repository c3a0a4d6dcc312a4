#include "core/db/ColumnQuantiles.h"

#include "core/db/Db.h"

QStringList ColumnQuantiles(const Db &db, const QString &table, const QString &column, int pieces)
{
    if (!db.isPostgres() || pieces < 2) return {};
    // Unquoted names are kept in lower case.
    QSqlQuery q = db.exec(QStringLiteral("select b from pg_stats s, unnest(s.histogram_bounds::text::text[]) "
                                         "with ordinality as u(b, n) where s.schemaname=current_schema() "
                                         "and s.tablename=? and s.attname=? order by n"),
                          {table.toLower(), column.toLower()});
    QStringList bounds;
    while (q.next()) bounds << q.value(0).toString();
    db.checkFetched(q);
    QStringList cuts;
    // The histogram's first and last bounds are the least and greatest values.
    if (bounds.size() < 3) return cuts;
    for (int i = 1; i < pieces; ++i) {
        const QString cut = bounds[qsizetype(i) * (bounds.size() - 1) / pieces];
        if (cuts.isEmpty() || cuts.last() != cut) cuts << cut; // ascending already, by the server's order
    }
    return cuts;
}
