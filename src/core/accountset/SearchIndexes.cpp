#include "core/accountset/SearchIndexes.h"

QStringList GoodsSearchIndexColumns()
{
    return {QStringLiteral("BM"),   QStringLiteral("TM"),   QStringLiteral("MC"),   QStringLiteral("JP"),
            QStringLiteral("SX01"), QStringLiteral("SX02"), QStringLiteral("SX03"), QStringLiteral("HWBH")};
}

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
        for (const QString &c : GoodsSearchIndexColumns())
            db.exec(QStringLiteral("create index if not exists %1 on BM_SP using gin (%2 gin_trgm_ops)")
                        .arg(indexName(c), c));
        db.exec(QStringLiteral("release savepoint search_indexes"));
    } catch (const DbError &) {
        db.exec(QStringLiteral("rollback to savepoint search_indexes"));
        if (own) db.commit();
        return false;
    }
    if (own) db.commit();
    return true;
}

bool HasSearchIndexes(const Db &db)
{
    if (!db.isPostgres()) return false;
    return db.scalar(QStringLiteral("select count(*) from pg_catalog.pg_indexes where schemaname=current_schema() "
                                    "and indexname like 'ix_bm_sp_trgm_%'"))
               .toInt()
           == GoodsSearchIndexColumns().size();
}
