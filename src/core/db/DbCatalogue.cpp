// What the engine's catalogue says about the database's tables.
#include "core/db/Db.h"

int Db::tableCount() const
{
    // PostgreSQL counts only base tables of the current schema, so views are not counted.
    if (m_engine == DbEngine::PostgreSQL)
        return scalar(QStringLiteral("select count(*) from information_schema.tables where table_schema=current_schema() "
                                     "and table_type='BASE TABLE'"))
            .toInt();
    // On SQLite, the engine's own sqlite_ tables are left out of the count.
    return scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and name not like 'sqlite_%'"))
        .toInt();
}

bool Db::isEmpty() const
{
    // On PostgreSQL, emptiness counts every entry of the schema, views included. A schema that
    // holds only a view is therefore not empty, although tableCount gives 0.
    if (m_engine == DbEngine::PostgreSQL)
        return scalar(QStringLiteral("select count(*) from information_schema.tables where table_schema=current_schema()"))
                   .toInt()
            == 0;
    return tableCount() == 0;
}

bool Db::hasColumn(const QString &table, const QString &column) const
{
    // Both names are lowercased, as unquoted PostgreSQL identifiers are stored. to_regclass yields
    // null for a missing table, so the count is 0 and the answer is false. attnum > 0 skips system
    // columns.
    if (m_engine == DbEngine::PostgreSQL)
        return scalar(QStringLiteral("select count(*) from pg_catalog.pg_attribute where attrelid=to_regclass(?) "
                                     "and attname=? and attnum > 0 and not attisdropped"),
                      {table.toLower(), column.toLower()})
                   .toInt()
            > 0;
    return scalar(QStringLiteral("select count(*) from pragma_table_info(?) where lower(name)=lower(?)"), {table, column})
               .toInt()
        > 0;
}
