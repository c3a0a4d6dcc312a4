#include "core/accountset/SearchIndexes.h"

#include "core/codes/GoodsSearchText.h"

QStringList GoodsSearchIndexColumns() { return GoodsSearchTextColumns() << GoodsSearchTextColumn(); }

namespace {
QString indexName(const QString &column) { return QStringLiteral("ix_bm_sp_trgm_") + column.toLower(); }
} // namespace

bool CreateSearchIndexes(Db &db)
{
    if (!db.isPostgres()) return false;
    const bool own = !db.inTransaction();
    if (own) db.beginWrite();
    db.exec(QStringLiteral("savepoint search_indexes"));
    try {
        db.exec(QStringLiteral("create extension if not exists pg_trgm"));
        QStringList columns = GoodsSearchIndexColumns();
        if (!HasGoodsSearchText(db)) columns.removeAll(GoodsSearchTextColumn());
        for (const QString &c : std::as_const(columns)) {
            // The search text's index takes new rows at once: rows pending
            // in a list (until a vacuum merges them) are read in full by
            // every search, and after an import of many goods the planner
            // then reads the whole table instead.
            const QString with = c == GoodsSearchTextColumn() ? QStringLiteral(" with (fastupdate=off)") : QString();
            db.exec(QStringLiteral("create index if not exists %1 on BM_SP using gin (%2 gin_trgm_ops)%3")
                        .arg(indexName(c), c, with));
        }
        db.exec(QStringLiteral("release savepoint search_indexes"));
    } catch (const DbError &) {
        db.exec(QStringLiteral("rollback to savepoint search_indexes"));
        if (own) db.commit();
        return false;
    }
    if (own) db.commit();
    return true;
}

bool IsSearchIndexName(const QString &index)
{
    return index.startsWith(QLatin1String("ix_bm_sp_trgm_"), Qt::CaseInsensitive);
}

bool HasSearchIndexes(const Db &db)
{
    if (!db.isPostgres()) return false;
    return db.scalar(QStringLiteral("select count(*) from pg_catalog.pg_indexes where schemaname=current_schema() "
                                    "and indexname like 'ix_bm_sp_trgm_%'"))
               .toInt()
           == GoodsSearchIndexColumns().size();
}
