/*
 * Reads, sets and applies PostgreSQL table fill factors; on other engines each function returns at
 * once. The table name is checked before it is spliced into ALTER TABLE or CLUSTER, since
 * identifiers cannot be bound.
 */
#include "core/db/FillFactor.h"

#include "core/db/SqlIdentifier.h"

int ReadFillFactor(const Db &db, const QString &table)
{
    if (!db.isPostgres()) return 0;
    // The name is lowered because PostgreSQL folds unquoted names to lower case. An unknown table
    // makes to_regclass null, so no row comes back (0); a table without the option reads null
    // (100).
    const auto row = db.firstRow(QStringLiteral("select (select o.option_value from pg_catalog.pg_options_to_table(c.reloptions) o "
                                                "where o.option_name='fillfactor') as ff "
                                                "from pg_catalog.pg_class c where c.oid=to_regclass(?)"),
                                 {table.toLower()});
    if (!row) return 0;
    const QVariant ff = row->value(QStringLiteral("ff"));
    return ff.isNull() ? 100 : ff.toInt();
}

void SetFillFactor(const Db &db, const QString &table, int fillFactor)
{
    if (!db.isPostgres()) return;
    RequireTableName(table);
    if (fillFactor == 100) db.exec(QStringLiteral("alter table %1 reset (fillfactor)").arg(table));
    else db.exec(QStringLiteral("alter table %1 set (fillfactor=%2)").arg(table).arg(fillFactor));
}

void RewriteUnderFillFactor(const Db &db, const QString &table)
{
    if (!db.isPostgres()) return;
    RequireTableName(table);
    const QString key = db.scalar(QStringLiteral("select c.relname from pg_catalog.pg_index i "
                                                 "join pg_catalog.pg_class c on c.oid=i.indexrelid "
                                                 "where i.indrelid=to_regclass(?) and i.indisprimary"),
                                  {table.toLower()})
                            .toString();
    // With no primary key the scalar is empty and fails this check too; the index name is spliced
    // into the statement like the table's.
    if (!IsPlainIdentifier(key)) throw DbError(QStringLiteral("数据表[%1]没有可用的主键，不能重写").arg(table));
    db.exec(QStringLiteral("cluster %1 using %2").arg(table, key));
    // CLUSTER marks the index as the table's clustering index; taking it off leaves no lasting
    // setting.
    db.exec(QStringLiteral("alter table %1 set without cluster").arg(table));
}
