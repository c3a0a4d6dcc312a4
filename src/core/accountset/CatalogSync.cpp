#include "core/accountset/CatalogSync.h"

#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/SearchIndexes.h"
#include "core/codes/GoodsSearchText.h"
#include "core/db/SqlIdentifier.h"

#include <QSet>
#include <algorithm>

namespace {
const QString kZb = QStringLiteral("GG_TB_ZB");
const QString kMx = QStringLiteral("GG_TB_MX");

QSet<QString> upperNames(const QStringList &names)
{
    QSet<QString> out;
    for (const QString &n : names) out.insert(n.trimmed().toUpper());
    return out;
}

// ALTER TABLE ... ADD takes no key column; SQLite takes no default that is
// not a constant.
bool addable(const CatalogColumn &c, DbEngine engine)
{
    if (!c.allowNull) return false;
    return engine == DbEngine::PostgreSQL || c.mr.compare(QLatin1String("@@datetime"), Qt::CaseInsensitive) != 0;
}

void addMissingIndexes(Db &db, const AccountSetCatalog &catalog)
{
    for (const CatalogIndex &ix : catalog.indexes) {
        const CatalogTable *t = catalog.table(ix.tableName);
        if (!t || t->isUse != QLatin1String("T") || !db.tableExists(t->tableName)) continue;
        if (const QString sql = catalog.createIndexSql(ix, true); !sql.isEmpty()) db.exec(sql);
    }
    if (db.tableExists(QStringLiteral("BM_SP"))) {
        EnsureGoodsSearchText(db);
        CreateSearchIndexes(db);
    }
}

// The set's copy of the catalogue: rows for the tables and columns it lacks
// (the remade tables' rows written anew), numbered as in the catalogue where
// that number is free.
void addMissingCatalogRows(Db &db, const AccountSetCatalog &catalog, const QStringList &remade)
{
    if (!db.tableExists(kZb) || !db.tableExists(kMx)) return;
    QSet<QString> tables, ids;
    int lastId = 0;
    for (const DbRow &r : db.rows(QStringLiteral("select ID,TableName from GG_TB_ZB"))) {
        tables.insert(r.text(QStringLiteral("TableName")).trimmed().toUpper());
        const QString id = r.text(QStringLiteral("ID")).trimmed();
        ids.insert(id);
        lastId = std::max(lastId, id.toInt());
    }
    for (CatalogTable t : catalog.tables) {
        if (tables.contains(t.tableName.toUpper())) continue;
        if (ids.contains(t.id)) t.id = QString::number(++lastId);
        ids.insert(t.id);
        lastId = std::max(lastId, t.id.toInt());
        AccountSetCatalog::writeTableRow(db, kZb, t);
    }

    for (const QString &table : remade)
        db.exec(QStringLiteral("delete from GG_TB_MX where %1").arg(db.ciEquals(QStringLiteral("TableName"))), {table});
    QHash<QString, QSet<QString>> names;
    QHash<QString, QSet<int>> numbers;
    for (const DbRow &r : db.rows(QStringLiteral("select TableName,XH,MC from GG_TB_MX"))) {
        const QString table = r.text(QStringLiteral("TableName")).trimmed().toUpper();
        names[table].insert(r.text(QStringLiteral("MC")).trimmed().toUpper());
        numbers[table].insert(r.value(QStringLiteral("XH")).toInt());
    }
    for (CatalogColumn c : catalog.columns) {
        const QString table = c.tableName.toUpper();
        if (names[table].contains(c.mc.toUpper())) continue;
        QSet<int> &taken = numbers[table];
        if (taken.contains(c.xh)) c.xh = *std::max_element(taken.cbegin(), taken.cend()) + 1;
        taken.insert(c.xh);
        AccountSetCatalog::writeColumnRow(db, kMx, c);
    }
}
} // namespace

void RemakeTable(Db &db, const AccountSetCatalog &catalog, const QString &table)
{
    const CatalogTable *t = catalog.table(table);
    if (!t) throw DbError(QStringLiteral("数据表目录中没有表[%1]").arg(table));
    const QString name = t->tableName;
    RequireTableName(name);
    QStringList copied;
    int sizes = -1;
    for (const QString &c : db.columnNames(name)) {
        if (const CatalogColumn *col = catalog.column(name, c)) {
            copied << SqlColumnName(col->mc);
        } else if (const int k = SizeColumnNumber(name, c); k >= 0) {
            RequireColumnName(c);
            copied << c;
            sizes = std::max(sizes, k);
        } else {
            throw DbError(QStringLiteral("数据表%1的列%2不在数据表目录中，不能按目录重建该表").arg(name, c));
        }
    }
    // The rows wait in a table of the session while the table is made anew,
    // so that no name of the old table (key, indexes, sequences) stays.
    const QString rows = QStringLiteral("KG_ROWS_") + name;
    db.exec(QStringLiteral("create temporary table %1 as select * from %2").arg(rows, name));
    db.exec(QStringLiteral("drop table ") + name);
    db.exec(catalog.createTableSql(name, db.engine()));
    if (sizes >= 0) AddSizeColumns(db, std::max(sizes, 1));
    const QString list = copied.join(QLatin1Char(','));
    db.exec(QStringLiteral("insert into %1(%2) select %2 from %3").arg(name, list, rows));
    db.exec(QStringLiteral("drop table ") + rows);
    ResetIdentitySequences(db, catalog, name);
}

void AddMissingCatalogParts(Db &db, const AccountSetCatalog &catalog)
{
    QStringList remade;
    for (const CatalogTable &t : catalog.tablesInUse()) {
        if (!db.tableExists(t.tableName)) {
            db.exec(catalog.createTableSql(t.tableName, db.engine()));
            continue;
        }
        const QSet<QString> have = upperNames(db.columnNames(t.tableName));
        QVector<CatalogColumn> missing;
        for (const CatalogColumn &c : catalog.columnsOf(t.tableName))
            if (!have.contains(c.mc.toUpper())) missing << c;
        if (missing.isEmpty()) continue;
        if (std::all_of(missing.cbegin(), missing.cend(), [&](const CatalogColumn &c) { return addable(c, db.engine()); })) {
            // Names, types and defaults are the catalogue's own, checked when it is read.
            catalog.validateTable(t.tableName);
            for (const CatalogColumn &c : missing)
                db.exec(QStringLiteral("alter table %1 add %2").arg(t.tableName, NullableColumnDefinition(c, db.engine())));
        } else {
            RemakeTable(db, catalog, t.tableName);
            remade << t.tableName;
        }
    }
    addMissingIndexes(db, catalog);
    addMissingCatalogRows(db, catalog, remade);
}
