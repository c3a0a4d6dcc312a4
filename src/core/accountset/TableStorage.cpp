#include "core/accountset/TableStorage.h"

#include "core/db/SqlIdentifier.h"

namespace {
struct Storage {
    const char *table;
    int fillFactor;
};

// A goods row takes about 260 bytes: a page of 8 KiB keeps room for six
// new versions. Room for one would do for the goods of a receipt spread
// over the table; goods entered one after another sit on one page, and a
// receipt of several of them writes that page as often before the
// versions it replaces can be cleared.
constexpr Storage kStorage[] = {
    {"BM_SP", 80},
};
} // namespace

int TableFillFactor(const QString &table)
{
    for (const Storage &s : kStorage)
        if (table.compare(QLatin1String(s.table), Qt::CaseInsensitive) == 0) return s.fillFactor;
    return 100;
}

int ReadFillFactor(const Db &db, const QString &table)
{
    if (!db.isPostgres()) return 0;
    const auto row = db.firstRow(QStringLiteral("select (select o.option_value from pg_catalog.pg_options_to_table(c.reloptions) o "
                                                "where o.option_name='fillfactor') as ff "
                                                "from pg_catalog.pg_class c where c.oid=to_regclass(?)"),
                                 {table.toLower()});
    if (!row) return 0;
    const QVariant ff = row->value(QStringLiteral("ff"));
    return ff.isNull() ? 100 : ff.toInt();
}

bool ApplyTableStorage(Db &db, const QString &table)
{
    if (!db.isPostgres()) return false;
    const int wanted = TableFillFactor(table);
    const int has = ReadFillFactor(db, table);
    if (has == 0 || has == wanted) return false;
    RequireTableName(table);
    if (wanted == 100) db.exec(QStringLiteral("alter table %1 reset (fillfactor)").arg(table));
    else db.exec(QStringLiteral("alter table %1 set (fillfactor=%2)").arg(table).arg(wanted));
    return true;
}

void RewriteWithTableStorage(Db &db, const QString &table)
{
    if (!db.isPostgres() || ReadFillFactor(db, table) == 0) return;
    ApplyTableStorage(db, table);
    RequireTableName(table);
    // CLUSTER rewrites the table inside a transaction (VACUUM FULL cannot),
    // in the order of its key; the mark it leaves on the key is taken off,
    // so the table is as a new set's.
    const QString key = db.scalar(QStringLiteral("select c.relname from pg_catalog.pg_index i "
                                                 "join pg_catalog.pg_class c on c.oid=i.indexrelid "
                                                 "where i.indrelid=to_regclass(?) and i.indisprimary"),
                                  {table.toLower()})
                            .toString();
    if (!IsPlainIdentifier(key)) throw DbError(QStringLiteral("数据表[%1]没有可用的主键，不能重写").arg(table));
    db.exec(QStringLiteral("cluster %1 using %2").arg(table, key));
    db.exec(QStringLiteral("alter table %1 set without cluster").arg(table));
}
