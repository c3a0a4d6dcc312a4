/*
 * Remakes a table in a new shape while keeping its rows, with one path per engine, and builds
 * SQLite's create statement for a table as SQLite now keeps it. RemakeTableWithRows checks the
 * name and picks the path; both paths fill the new table through insertSql.
 */
#include "core/db/TableRemake.h"

#include "core/db/SqlIdentifier.h"

#include <QMap>

namespace {
// With values empty each column takes the old column of the same name, e.g. columns A,B give
// insert into T(A,B) select A,B from S; otherwise values pair with columns one by one.
QString insertSql(const TableRemake &r, const QString &into, const QString &from)
{
    const QString names = r.columns.join(QLatin1Char(','));
    const QString values = r.values.isEmpty() ? names : r.values.join(QLatin1Char(','));
    return QStringLiteral("insert into %1(%2) select %3 from %4").arg(into, names, values, from);
}

void remakeOnSqlite(Db &db, const TableRemake &r)
{
    // The indexes and triggers go with the old table; they are made again
    // as they were on the new one.
    const QVector<DbRow> others = db.rows(
        QStringLiteral("select sql from sqlite_master where type in ('index','trigger') and lower(tbl_name)=lower(?) "
                       "and sql is not null order by type"),
        {r.table});
    // The prefix lets the new table stand beside the old one until the drop.
    const QString fresh = QStringLiteral("KG_NEW_") + r.table;
    db.exec(r.create(fresh));
    for (const QString &c : r.addedColumns) db.exec(QStringLiteral("alter table %1 add %2").arg(fresh, c));
    // A count that differs throws before the drop, so the old table still stands.
    const qlonglong before = db.scalar(QStringLiteral("select count(*) from ") + r.table).toLongLong();
    db.exec(insertSql(r, fresh, r.table));
    if (db.scalar(QStringLiteral("select count(*) from ") + fresh).toLongLong() != before)
        throw DbError(QStringLiteral("数据表[%1]重建后的行数与原表不同。").arg(r.table));
    db.exec(QStringLiteral("drop table ") + r.table);
    // The index and trigger statements read above name the table by its old name, so they run only
    // once the new table has it.
    db.exec(QStringLiteral("alter table %1 rename to %2").arg(fresh, r.table));
    for (const DbRow &o : others) db.exec(o.text(QStringLiteral("sql")));
    if (!db.rows(QStringLiteral("select * from pragma_foreign_key_check(?)"), {r.table}).isEmpty())
        throw DbError(QStringLiteral("数据表[%1]重建后有行不符合外键约束。").arg(r.table));
}

void remakeOnPostgres(Db &db, const TableRemake &r)
{
    const QString rows = QStringLiteral("KG_ROWS_") + r.table;
    // select * keeps the old columns under their names, so insertSql can read them back from this
    // table after the remake.
    db.exec(QStringLiteral("create temporary table %1 as select * from %2").arg(rows, r.table));
    db.exec(QStringLiteral("drop table ") + r.table);
    db.exec(r.create(r.table));
    for (const QString &c : r.addedColumns) db.exec(QStringLiteral("alter table %1 add %2").arg(r.table, c));
    db.exec(insertSql(r, r.table, rows));
    db.exec(QStringLiteral("drop table ") + rows);
}
} // namespace

void RemakeTableWithRows(Db &db, const TableRemake &remake)
{
    RequireTableName(remake.table);
    if (db.isPostgres()) remakeOnPostgres(db, remake);
    else remakeOnSqlite(db, remake);
}

void AllowTableRemakes(Db &db)
{
    if (!db.isPostgres()) db.exec(QStringLiteral("pragma foreign_keys=off"));
}

QString SqliteTableDefinition(const Db &db, const QString &table, const QString &name,
                              const QHash<QString, QString> &newTypes)
{
    RequireTableName(table);
    RequireTableName(name);
    const QString tableSql =
        db.scalar(QStringLiteral("select sql from sqlite_master where type='table' and lower(name)=lower(?)"), {table})
            .toString();
    const bool autoIncrement = tableSql.contains(QLatin1String("autoincrement"), Qt::CaseInsensitive);
    // Every name quoted: a reserved word keeps its place as a name.
    const auto quoted = [](const QString &column) { return QLatin1Char('"') + column + QLatin1Char('"'); };
    // A QMap ordered by pk position, so a key declared as (B,A) is written back as (B,A).
    QMap<int, QString> keys;
    const QVector<DbRow> columns = db.rows(QStringLiteral("pragma table_info(%1)").arg(table));
    for (const DbRow &col : columns) {
        const QString column = col.text(QStringLiteral("name"));
        RequireColumnName(column);
        if (const int k = col.value(QStringLiteral("pk")).toInt(); k > 0) keys.insert(k, quoted(column));
    }
    // SQLite numbers a lone integer key declared "autoincrement" by itself.
    const bool rowidKey = autoIncrement && keys.size() == 1;
    QStringList defs;
    for (const DbRow &col : columns) {
        const QString column = col.text(QStringLiteral("name"));
        // newTypes is looked up by the upper-case name, e.g. price with newTypes {PRICE:
        // numeric(18,4)} becomes "price" numeric(18,4); other columns keep their declared type.
        QString def = quoted(column) + u' ' + newTypes.value(column.toUpper(), col.text(QStringLiteral("type")));
        // The lone autoincrement key is declared inline, where SQLite requires it, and gets no
        // separate not null.
        if (rowidKey && col.value(QStringLiteral("pk")).toInt() == 1) def += QStringLiteral(" primary key autoincrement");
        else if (col.value(QStringLiteral("notnull")).toInt() != 0) def += QStringLiteral(" not null");
        if (const QVariant d = col.value(QStringLiteral("dflt_value")); !d.isNull())
            def += QStringLiteral(" default (") + d.toString() + u')';
        defs << def;
    }
    // Any other key, a composite one included, becomes the table constraint named table_PK.
    if (!keys.isEmpty() && !rowidKey)
        defs << QStringLiteral("constraint %1_PK primary key (%2)").arg(table, QStringList(keys.values()).join(u','));
    return QStringLiteral("create table %1 (%2)").arg(name, defs.join(QStringLiteral(", ")));
}
