/*
 * Reads a table's columns, indexes and triggers from either engine's catalog into ColumnShape,
 * IndexShape and name lists, lowering names so that shapes compare field by field, and renders
 * each shape as one line with ShapeText. Each reader checks the table name, then branches on the
 * engine; the drop helpers branch where the engines' statements differ.
 */
#include "core/db/TableShape.h"

#include "core/db/SqlIdentifier.h"

#include <algorithm>

namespace {
QVector<ColumnShape> postgresColumns(const Db &db, const QString &table)
{
    QVector<ColumnShape> out;
    // to_regclass gives null for an unknown table, so the query returns no rows instead of
    // failing; the name is lowered as an unquoted PostgreSQL name is stored lower case, and pk
    // falls to 0 through coalesce outside the primary key.
    const QVector<DbRow> rows = db.rows(
        QStringLiteral("select a.attname as name, format_type(a.atttypid, a.atttypmod) as type, "
                       "case when a.attnotnull then 1 else 0 end as notnull, "
                       "coalesce(array_position(i.indkey::int2[], a.attnum), 0) as pk, "
                       "pg_get_expr(d.adbin, d.adrelid) as dflt, a.attidentity::text as ident "
                       "from pg_catalog.pg_attribute a "
                       "left join pg_catalog.pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum "
                       "left join pg_catalog.pg_index i on i.indrelid = a.attrelid and i.indisprimary "
                       "where a.attrelid = to_regclass(?) and a.attnum > 0 and not a.attisdropped order by a.attnum"),
        {table.toLower()});
    for (const DbRow &r : rows) {
        ColumnShape c{r.text(QStringLiteral("name")).toLower(), r.text(QStringLiteral("type")),
                      r.value(QStringLiteral("notnull")).toInt() != 0, r.value(QStringLiteral("pk")).toInt(),
                      r.text(QStringLiteral("dflt"))};
        // An identity column reports "identity" instead of its default text, as SQLite's numbering
        // key reports "autoincrement".
        if (!r.text(QStringLiteral("ident")).trimmed().isEmpty()) c.defaultValue = QStringLiteral("identity");
        out << c;
    }
    return out;
}

QVector<ColumnShape> sqliteColumns(const Db &db, const QString &table)
{
    QVector<ColumnShape> out;
    const QString sql =
        db.scalar(QStringLiteral("select sql from sqlite_master where type='table' and lower(name)=lower(?)"), {table})
            .toString();
    const QVector<DbRow> rows =
        db.rows(QStringLiteral("select name, type, \"notnull\" as nn, dflt_value, pk from pragma_table_info(?)"), {table});
    // keys counts the key's columns, so the autoincrement marker goes only to a key of one column.
    const int keys = int(std::count_if(rows.cbegin(), rows.cend(),
                                       [](const DbRow &r) { return r.value(QStringLiteral("pk")).toInt() > 0; }));
    for (const DbRow &r : rows) {
        // SQLite's declared type is lowered here; PostgreSQL's stays as format_type gives it.
        ColumnShape c{r.text(QStringLiteral("name")).toLower(), r.text(QStringLiteral("type")).toLower(),
                      r.value(QStringLiteral("nn")).toInt() != 0, r.value(QStringLiteral("pk")).toInt(),
                      r.text(QStringLiteral("dflt_value"))};
        // A lone integer key numbered by SQLite itself.
        if (c.keyPosition == 1 && keys == 1 && sql.contains(QLatin1String("autoincrement"), Qt::CaseInsensitive))
            c.defaultValue = QStringLiteral("autoincrement");
        out << c;
    }
    return out;
}
} // namespace

QVector<ColumnShape> ReadColumnShapes(const Db &db, const QString &table)
{
    RequireTableName(table);
    return db.isPostgres() ? postgresColumns(db, table) : sqliteColumns(db, table);
}

QVector<IndexShape> ReadIndexShapes(const Db &db, const QString &table)
{
    RequireTableName(table);
    QVector<IndexShape> out;
    if (db.isPostgres()) {
        const QVector<DbRow> rows = db.rows(
            QStringLiteral("select c.relname as name, case when i.indisunique then 1 else 0 end as uq, "
                           "(select string_agg(coalesce(a.attname::text, pg_get_indexdef(i.indexrelid, k.ord::int, true)), ',' "
                           "order by k.ord) from unnest(i.indkey::int2[]) with ordinality k(attnum, ord) "
                           "left join pg_catalog.pg_attribute a on a.attrelid = i.indrelid and a.attnum = k.attnum "
                           "and k.attnum > 0) as cols, pg_get_indexdef(i.indexrelid) as def "
                           "from pg_catalog.pg_index i join pg_catalog.pg_class c on c.oid = i.indexrelid "
                           "where i.indrelid = to_regclass(?) and not i.indisprimary order by c.relname"),
            {table.toLower()});
        for (const DbRow &r : rows) {
            // The method and its operator classes (a trigram index) belong to the index too.
            QString def = r.text(QStringLiteral("def"));
            // indexOf finds the space before USING and +1 skips it, e.g. CREATE INDEX x ON t USING
            // gin (name gin_trgm_ops) leaves USING gin (name gin_trgm_ops).
            def = def.mid(def.indexOf(QLatin1String(" USING ")) + 1);
            out << IndexShape{r.text(QStringLiteral("name")).toLower(),
                              r.text(QStringLiteral("cols")).toLower().split(QLatin1Char(',')),
                              r.value(QStringLiteral("uq")).toInt() != 0, def};
        }
        return out;
    }
    const QVector<DbRow> indexes = db.rows(
        QStringLiteral("select name, \"unique\" as uq from pragma_index_list(?) where origin='c' order by name"), {table});
    for (const DbRow &ix : indexes) {
        IndexShape s{ix.text(QStringLiteral("name")).toLower(), {}, ix.value(QStringLiteral("uq")).toInt() != 0, {}};
        for (const DbRow &c : db.rows(QStringLiteral("select name from pragma_index_info(?) order by seqno"),
                                      {ix.text(QStringLiteral("name"))}))
            s.columns << c.text(QStringLiteral("name")).toLower();
        out << s;
    }
    return out;
}

QStringList ReadTriggerNames(const Db &db, const QString &table)
{
    RequireTableName(table);
    const QString sql = db.isPostgres()
        ? QStringLiteral("select tgname from pg_catalog.pg_trigger where tgrelid = to_regclass(?) and not tgisinternal")
        : QStringLiteral("select name from sqlite_master where type='trigger' and lower(tbl_name)=lower(?)");
    QStringList names;
    // PostgreSQL gets the lowered name; SQLite's query lowers both sides itself.
    for (const DbRow &r : db.rows(sql, {db.isPostgres() ? table.toLower() : table}))
        names << r.values().first().toString().toLower();
    names.sort();
    return names;
}

QString ReadColumnType(const Db &db, const QString &table, const QString &column)
{
    RequireTableName(table);
    if (db.isPostgres()) {
        const auto row = db.firstRow(
            QStringLiteral("select format_type(atttypid, atttypmod) as T from pg_attribute where attrelid = "
                           "to_regclass(?) and attname = ? and attnum > 0 and not attisdropped"),
            {table.toLower(), column.toLower()});
        return row ? row->text(QStringLiteral("T")) : QString();
    }
    for (const DbRow &col : db.rows(QStringLiteral("pragma table_info(%1)").arg(table)))
        if (col.text(QStringLiteral("name")).compare(column, Qt::CaseInsensitive) == 0) {
            const QString type = col.text(QStringLiteral("type"));
            // An SQLite column declared without a type reports an empty type, returned as blob.
            return type.isEmpty() ? QStringLiteral("blob") : type;
        }
    return {};
}

QString ShapeText(const ColumnShape &c)
{
    // E.g. a key column id integer not null with no default gives id|integer|not null|key 1| with
    // an empty last field.
    return QStringList{c.name, c.type, c.notNull ? QStringLiteral("not null") : QStringLiteral("null"),
                       QStringLiteral("key %1").arg(c.keyPosition), c.defaultValue}
        .join(QLatin1Char('|'));
}

QString ShapeText(const IndexShape &ix)
{
    // E.g. ix_ab on a,b, unique, on SQLite gives ix_ab|a,b|unique| since method is empty there.
    return ix.name + QLatin1Char('|') + ix.columns.join(QLatin1Char(','))
        + (ix.unique ? QStringLiteral("|unique") : QString()) + QLatin1Char('|') + ix.method;
}

void DropIndexIfPresent(Db &db, const QString &index)
{
    // The index name passes the same check as a table name before it is spliced into the
    // statement.
    RequireTableName(index);
    db.exec(QStringLiteral("drop index if exists ") + index);
}

void DropTriggerIfPresent(Db &db, const QString &table, const QString &trigger)
{
    RequireTableName(table);
    RequireTableName(trigger);
    // A PostgreSQL trigger's name belongs to its table, so the drop names the table; SQLite's
    // statement takes the trigger name alone.
    db.exec(db.isPostgres() ? QStringLiteral("drop trigger if exists %1 on %2").arg(trigger, table)
                            : QStringLiteral("drop trigger if exists ") + trigger);
}
