/*
 * Classifies every object of a backup against the account-set catalogue: for SQLite the rows of
 * sqlite_master, for PostgreSQL the entries of an archive. Objects the program itself creates are
 * accepted: catalogue tables and columns, size columns, catalogue and search indexes, search-text
 * and kept-balance triggers, identity sequences, primary keys and pg_trgm. Every other object goes
 * into foreign with its kind. Accepted tables go into tables with the columns taken, and
 * sizeColumns keeps the highest size number seen. requireOnlyAccountSetData then refuses a backup
 * that has any foreign object or lacks GG_XTBL or GG_TB_ZB.
 */
#include "core/accountset/BackupContents.h"

#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/KeptBalances.h"
#include "core/accountset/SearchIndexes.h"
#include "core/codes/GoodsSearchText.h"

#include <QSet>

namespace {
// For example, named("列", "BM_SP.X") gives "列[BM_SP.X]", the form the refusal message lists.
QString named(const QString &kind, const QString &name) { return kind + QLatin1Char('[') + name + QLatin1Char(']'); }

bool knownIndex(const AccountSetCatalog &catalog, const QString &name)
{
    // The first catalogue index with the name decides, and it counts only if the catalogue also
    // has its table. Otherwise the name must be "ix_bm_sp_trgm_" followed by one of the goods
    // search columns.
    for (const CatalogIndex &ix : catalog.indexes)
        if (ix.name.compare(name, Qt::CaseInsensitive) == 0) return catalog.table(ix.tableName) != nullptr;
    for (const QString &c : GoodsSearchIndexColumns())
        if (name.compare(QStringLiteral("ix_bm_sp_trgm_") + c, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The triggers that keep the goods' search text in step (a restore makes
// its own, like the tables).
bool searchTextTrigger(const QString &table, const QString &name)
{
    // Only triggers on BM_SP qualify, whatever their names.
    if (table.compare(QLatin1String("BM_SP"), Qt::CaseInsensitive) != 0) return false;
    for (const QString &t : GoodsSearchTextTriggers())
        if (name.compare(t, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The sequence PostgreSQL makes for an identity column: "<table>_<column>_seq".
bool identitySequence(const AccountSetCatalog &catalog, const QString &name)
{
    // For example, an identity column ID of table XSD gives "XSD_ID_seq". Letter case is ignored
    // on both sides.
    for (const CatalogColumn &c : catalog.columns)
        if (c.lx.compare(QLatin1String("identity"), Qt::CaseInsensitive) == 0
            && name.compare(c.tableName + QLatin1Char('_') + c.mc + QStringLiteral("_seq"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The kinds of a dump's entries, as the message names them.
QString pgKind(const QString &type)
{
    static const QMap<QString, QString> kinds = {
        {QStringLiteral("TABLE"), QStringLiteral("数据表")},       {QStringLiteral("TABLE DATA"), QStringLiteral("数据表")},
        {QStringLiteral("VIEW"), QStringLiteral("视图")},          {QStringLiteral("MATERIALIZED VIEW"), QStringLiteral("视图")},
        {QStringLiteral("FUNCTION"), QStringLiteral("函数")},      {QStringLiteral("PROCEDURE"), QStringLiteral("存储过程")},
        {QStringLiteral("AGGREGATE"), QStringLiteral("函数")},     {QStringLiteral("TRIGGER"), QStringLiteral("触发器")},
        {QStringLiteral("EVENT TRIGGER"), QStringLiteral("触发器")}, {QStringLiteral("RULE"), QStringLiteral("规则")},
        {QStringLiteral("INDEX"), QStringLiteral("索引")},         {QStringLiteral("SEQUENCE"), QStringLiteral("序列")},
        {QStringLiteral("SEQUENCE SET"), QStringLiteral("序列")},  {QStringLiteral("SEQUENCE OWNED BY"), QStringLiteral("序列")},
        {QStringLiteral("CONSTRAINT"), QStringLiteral("约束")},    {QStringLiteral("FK CONSTRAINT"), QStringLiteral("约束")},
        {QStringLiteral("EXTENSION"), QStringLiteral("扩展")},     {QStringLiteral("DEFAULT"), QStringLiteral("列默认值")},
        {QStringLiteral("TYPE"), QStringLiteral("类型")},          {QStringLiteral("DOMAIN"), QStringLiteral("类型")},
        {QStringLiteral("POLICY"), QStringLiteral("策略")},        {QStringLiteral("SCHEMA"), QStringLiteral("模式")}};
    // Types missing from the map keep their own text as the kind.
    return kinds.value(type, type);
}
} // namespace

void BackupContents::addTable(const AccountSetCatalog &catalog, const QString &table, const QStringList &columns)
{
    const CatalogTable *t = catalog.table(table);
    // An unknown table is marked foreign as a whole, and its columns are not examined.
    if (!t) {
        foreign << named(QStringLiteral("数据表"), table);
        return;
    }
    QStringList taken;
    for (const QString &c : columns) {
        // Catalogue columns are recorded in the catalogue's spelling; size columns are trimmed and
        // upper-cased. For example, "c3" on a size table records "C3" and raises sizeColumns to at
        // least 3. CMFB yields 0 and so never raises it.
        if (const CatalogColumn *col = catalog.column(t->tableName, c)) {
            taken << col->mc;
            continue;
        }
        const int size = SizeColumnNumber(t->tableName, c);
        if (size < 0) {
            foreign << named(QStringLiteral("列"), t->tableName + QLatin1Char('.') + c);
            continue;
        }
        sizeColumns = qMax(sizeColumns, size);
        taken << c.trimmed().toUpper();
    }
    // The key is the catalogue's table name, so a second table differing only in letter case
    // replaces the first.
    tables.insert(t->tableName, taken);
}

void BackupContents::requireOnlyAccountSetData() const
{
    // Foreign objects are checked first and raise BackupRefused with duplicates removed. The
    // missing-table case raises a plain DbError.
    if (!foreign.isEmpty()) {
        QStringList names = foreign;
        names.removeDuplicates();
        throw BackupRefused(QStringLiteral("备份文件中有本程序不会建立的对象，为安全起见不能恢复：") + names.join(QStringLiteral("、")));
    }
    // These keys come from the catalogue's table names, so the test matches only that exact
    // spelling.
    if (!tables.contains(QStringLiteral("GG_XTBL")) || !tables.contains(QStringLiteral("GG_TB_ZB")))
        throw DbError(QStringLiteral("备份文件不是帐套的备份"));
}

BackupContents SqliteBackupContents(const Db &backup, const AccountSetCatalog &catalog)
{
    BackupContents c;
    // Rows are examined in rowid order, and foreign lists them in that order.
    for (const DbRow &r : backup.rows(QStringLiteral("select type, name, tbl_name, sql from sqlite_master order by rowid"))) {
        const QString type = r.text(QStringLiteral("type"));
        const QString name = r.text(QStringLiteral("name"));
        const QString sql = r.text(QStringLiteral("sql"));
        if (type == QLatin1String("table")) {
            // SQLite's own tables (sqlite_sequence, sqlite_stat1, ...).
            if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) continue;
            // A virtual table is marked foreign as a whole, and its columns are not read.
            if (sql.simplified().startsWith(QLatin1String("create virtual"), Qt::CaseInsensitive)) {
                c.foreign << named(QStringLiteral("虚拟表"), name);
                continue;
            }
            QStringList columns;
            for (const DbRow &col : backup.rows(QStringLiteral("select name, hidden from pragma_table_xinfo(?)"), {name})) {
                // Generated columns compute their values when read.
                if (col.value(QStringLiteral("hidden")).toInt() != 0)
                    c.foreign << named(QStringLiteral("计算列"), name + QLatin1Char('.') + col.text(QStringLiteral("name")));
                else
                    columns << col.text(QStringLiteral("name"));
            }
            c.addTable(catalog, name, columns);
        } else if (type == QLatin1String("index")) {
            // Indexes named "sqlite_autoindex_…" are the ones SQLite makes for primary-key and
            // unique constraints, so they are never foreign.
            if (!name.startsWith(QLatin1String("sqlite_autoindex_"), Qt::CaseInsensitive) && !knownIndex(catalog, name))
                c.foreign << named(QStringLiteral("索引"), name);
        } else if (type == QLatin1String("trigger")) {
            const QString table = r.text(QStringLiteral("tbl_name"));
            // A trigger is matched by the table it is on, taken from tbl_name.
            if (searchTextTrigger(table, name) || IsKeptBalanceTrigger(table, name)) continue;
            c.foreign << named(QStringLiteral("触发器"), name + QStringLiteral("（") + r.text(QStringLiteral("tbl_name"))
                                                          + QStringLiteral("）"));
        } else if (type == QLatin1String("view")) {
            c.foreign << named(QStringLiteral("视图"), name);
        } else {
            // Any other type, including one this code does not know, is foreign under its own type
            // name.
            c.foreign << named(type, name);
        }
    }
    return c;
}

BackupContents PgArchiveContents(const QVector<PgArchiveEntry> &entries, const AccountSetCatalog &catalog,
                                 QVector<PgArchiveEntry> *dataEntries)
{
    BackupContents c;
    for (const PgArchiveEntry &e : entries) {
        const QString &type = e.type;
        const QString &tag = e.tag;
        bool known = false;
        if (type == QLatin1String("TABLE")) {
            known = catalog.table(tag) != nullptr;
            // A PostgreSQL table is recorded with no columns, so this path never fills column
            // lists or sizeColumns.
            if (known) c.tables.insert(catalog.table(tag)->tableName, {});
        } else if (type == QLatin1String("TABLE DATA")) {
            known = catalog.table(tag) != nullptr;
            // Data entries of catalogue tables are collected only when dataEntries is given. The
            // data of an unknown table is foreign as "数据表[…]".
            if (known && dataEntries) *dataEntries << e;
        } else if (type == QLatin1String("SEQUENCE") || type == QLatin1String("SEQUENCE SET")
                   || type == QLatin1String("SEQUENCE OWNED BY")) {
            known = identitySequence(catalog, tag);
        } else if (type == QLatin1String("CONSTRAINT")) {
            // The primary key "<table>_pk" of a catalogue table.
            const QString table = tag.section(QLatin1Char(' '), 0, 0);
            known = catalog.table(table) && tag.section(QLatin1Char(' '), 1).compare(table + QStringLiteral("_pk"),
                                                                                   Qt::CaseInsensitive) == 0;
        } else if (type == QLatin1String("INDEX")) {
            known = knownIndex(catalog, tag);
        } else if (type == QLatin1String("TRIGGER")) {
            // A trigger tag has the same two-part "<table> <name>" form.
            const QString table = tag.section(QLatin1Char(' '), 0, 0), name = tag.section(QLatin1Char(' '), 1);
            known = searchTextTrigger(table, name) || IsKeptBalanceTrigger(table, name);
        } else if (type == QLatin1String("FUNCTION")) {
            // Only functions without parameters can match, because the tag must end in "()".
            known = tag.compare(GoodsSearchTextFunction() + QStringLiteral("()"), Qt::CaseInsensitive) == 0
                || (tag.endsWith(QLatin1String("()")) && IsKeptBalanceFunction(tag.chopped(2)));
        } else if (type == QLatin1String("EXTENSION")) {
            known = tag == QLatin1String("pg_trgm"); // the goods search's
        } else if (type == QLatin1String("ACL") || type == QLatin1String("DEFAULT ACL")) {
            // Privileges: the grants the login maintenance made are in every
            // dump of a set that has logins. They are never taken from a
            // file (the restore gives the set's logins their rights anew),
            // so they are neither restored nor refused.
            continue;
        } else if (type == QLatin1String("COMMENT")) {
            // Only the comments on the pg_trgm extension and on the public schema are accepted.
            known = tag == QLatin1String("EXTENSION pg_trgm") || tag == QLatin1String("SCHEMA public");
        } else if (type == QLatin1String("SCHEMA")) {
            known = tag == QLatin1String("public");
        }
        // Entry types not tested above, such as VIEW or RULE, stay unknown and become foreign
        // under the name pgKind gives them.
        if (!known) c.foreign << named(pgKind(type), tag);
    }
    return c;
}
