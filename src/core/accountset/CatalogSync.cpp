/*
 * Brings an account set's tables, indexes and catalogue rows in line with an AccountSetCatalog.
 * BringTableToCatalog creates a table that is missing. If adding nullable columns is enough it
 * adds them; otherwise it remakes the table with its rows through remake. After that it applies
 * table storage, fixes the indexes and updates the set's GG_TB_ZB and GG_TB_MX rows. targetFor
 * drops custom-field columns from the catalogue used, so the set's own versions of them survive.
 * Column definitions are compared against a scratch table built from the catalogue, so both sides
 * are in the engine's own terms.
 */
#include "core/accountset/CatalogSync.h"

#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/CustomColumns.h"
#include "core/accountset/KeptBalances.h"
#include "core/accountset/SearchIndexes.h"
#include "core/accountset/TableStorage.h"
#include "core/codes/GoodsSearchText.h"
#include "core/db/ColumnTypes.h"
#include "core/db/SqlIdentifier.h"
#include "core/db/TableRemake.h"
#include "core/db/TableShape.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {
const QString kZb = QStringLiteral("GG_TB_ZB");
const QString kMx = QStringLiteral("GG_TB_MX");

// ALTER TABLE ... ADD takes no key column, and on one engine no default
// that is not a constant.
bool addable(const CatalogColumn &c, DbEngine engine)
{
    // A column that is not nullable can only come in through a remake. A "@@datetime" default can
    // be added only on engines that take clock defaults.
    if (!c.allowNull) return false;
    return AddsColumnsWithClockDefault(engine) || c.mr.compare(QLatin1String("@@datetime"), Qt::CaseInsensitive) != 0;
}

const ColumnShape *findColumn(const QVector<ColumnShape> &columns, const QString &name)
{
    // This matches only when the shapes' names are lower case, since only the searched name is
    // lowered here.
    const QString n = name.toLower();
    for (const ColumnShape &c : columns)
        if (c.name == n) return &c;
    return nullptr;
}

// The custom fields' columns the table has (the options window gives
// their types, RecreateCustomColumns makes them), lower case.
QSet<QString> customColumnsOf(const Db &db, const QString &table)
{
    QSet<QString> out;
    // Only the tables that CustomColumnTables lists, compared in upper case, can have custom
    // columns.
    if (!CustomColumnTables().contains(table.toUpper())) return out;
    // A column named "def" and digits counts as custom even when GG_ZD has no entry for it.
    static const QRegularExpression numbered(QStringLiteral("^def\\d+$"));
    QSet<QString> fields;
    if (db.tableExists(QStringLiteral("GG_ZD")))
        for (const DbRow &r : db.rows(QStringLiteral("select MC from GG_ZD")))
            fields.insert(r.text(QStringLiteral("MC")).trimmed().toLower());
    for (const QString &c : db.columnNames(table)) {
        const QString n = c.toLower();
        if (fields.contains(n) || numbered.match(n).hasMatch()) out.insert(n);
    }
    return out;
}

// The catalogue as it applies to the table of this set: the custom
// columns the table has are left out (they stay as the set has them).
AccountSetCatalog targetFor(const Db &db, const AccountSetCatalog &catalog, const QString &table)
{
    const QSet<QString> custom = customColumnsOf(db, table);
    // With no custom columns, the catalogue is used unchanged.
    if (custom.isEmpty()) return catalog;
    AccountSetCatalog target = catalog;
    target.columns.erase(std::remove_if(target.columns.begin(), target.columns.end(),
                                        [&](const CatalogColumn &c) {
                                            return c.tableName.compare(table, Qt::CaseInsensitive) == 0
                                                && custom.contains(c.mc.toLower());
                                        }),
                         target.columns.end());
    return target;
}

// The columns a table made from the catalogue has, read from one made for
// the purpose: the engine's own words for types and defaults.
QVector<ColumnShape> catalogueShape(Db &db, const AccountSetCatalog &target, const QString &table)
{
    // The scratch table is named KG_SHAPE_ plus the table name, and it is dropped right after its
    // shape is read.
    const QString scratch = QStringLiteral("KG_SHAPE_") + table;
    db.exec(target.createTableSql(table, db.engine(), scratch));
    QVector<ColumnShape> shape = ReadColumnShapes(db, scratch);
    db.exec(QStringLiteral("drop table ") + scratch);
    return shape;
}

// The columns of the table that are neither the catalogue's nor to be
// dropped: size and custom columns, with their definitions as they stand.
QVector<ColumnShape> ownColumns(const Db &db, const AccountSetCatalog &target, const QString &table,
                                const QVector<ColumnShape> &have)
{
    const QSet<QString> custom = customColumnsOf(db, table);
    QVector<ColumnShape> own;
    for (const ColumnShape &c : have) {
        if (target.column(table, c.name)) continue;
        // Any column that is neither custom nor a size column stops the remake with an error
        // before anything is rebuilt.
        if (!custom.contains(c.name) && SizeColumnNumber(table, c.name) < 0)
            throw DbError(QStringLiteral("数据表%1的列%2不在数据表目录中，不能按目录重建该表").arg(table, c.name.toUpper()));
        // The name is checked before it is put into SQL text.
        RequireColumnName(c.name);
        own << c;
    }
    return own;
}

QString ownColumnDefinition(const ColumnShape &c)
{
    // A column with no type reported is declared as blob.
    QString def = SqlColumnName(c.name) + QLatin1Char(' ') + (c.type.isEmpty() ? QStringLiteral("blob") : c.type);
    if (c.notNull) def += QStringLiteral(" not null");
    if (!c.defaultValue.isEmpty()) def += QStringLiteral(" default ") + c.defaultValue;
    return def;
}

void remake(Db &db, const AccountSetCatalog &target, const QString &table)
{
    const QVector<ColumnShape> have = ReadColumnShapes(db, table);
    TableRemake r;
    r.table = table;
    // The new table is created under whatever name the remake asks for, always from the target
    // catalogue.
    r.create = [&](const QString &name) { return target.createTableSql(table, db.engine(), name); };
    // Size and custom columns are added back with the definitions they have now.
    for (const ColumnShape &c : ownColumns(db, target, table, have)) r.addedColumns << ownColumnDefinition(c);
    // Every column the table has now is listed for the remake, including the ones added back
    // above.
    for (const ColumnShape &c : have) r.columns << SqlColumnName(c.name);
    // The remake runs with this table's kept-balance triggers out of the way. Identity sequences
    // are reset only after it is done.
    WithoutKeptBalanceTriggers(db, table, [&] { RemakeTableWithRows(db, r); });
    ResetIdentitySequences(db, target, table);
}

void bringIndexes(Db &db, const AccountSetCatalog &catalog, const QString &table)
{
    const QVector<IndexShape> have = ReadIndexShapes(db, table);
    QSet<QString> listed;
    for (const CatalogIndex &ix : catalog.indexes) {
        if (ix.tableName.compare(table, Qt::CaseInsensitive) != 0) continue;
        const QString sql = catalog.createIndexSql(ix);
        // An index the catalogue gives no SQL for is not added to listed, so an existing index of
        // that name is dropped below unless it is a search index.
        if (sql.isEmpty()) continue;
        const QString name = ix.name.toLower();
        listed.insert(name);
        QStringList columns;
        for (const QString &c : ix.columns) columns << c.toLower();
        const auto found = std::find_if(have.cbegin(), have.cend(), [&](const IndexShape &s) { return s.name == name; });
        // An index is kept only when it has the same name, the same lower-case columns in the same
        // order, and is not unique. An existing unique index is always dropped and created again.
        if (found != have.cend() && found->columns == columns && !found->unique) continue;
        if (found != have.cend()) DropIndexIfPresent(db, ix.name);
        db.exec(sql);
    }
    // Indexes the catalogue does not list are dropped, except search indexes.
    for (const IndexShape &s : have)
        if (!listed.contains(s.name) && !IsSearchIndexName(s.name)) DropIndexIfPresent(db, s.name);
    // BM_SP also gets its search text column and its search indexes.
    if (table.compare(QLatin1String("BM_SP"), Qt::CaseInsensitive) == 0) {
        EnsureGoodsSearchText(db);
        CreateSearchIndexes(db);
    }
}

// The table's rows of the set's copy of the catalogue: added where
// missing (numbered as in the catalogue where that number is free), made
// to say what the catalogue says where they differ.
void bringCatalogueRows(Db &db, const AccountSetCatalog &target, const QString &table)
{
    // Nothing is done when the set has no catalogue tables.
    if (!db.tableExists(kZb) || !db.tableExists(kMx)) return;
    const CatalogTable *t = target.table(table);
    if (!db.firstRow(QStringLiteral("select ID from GG_TB_ZB where ") + db.ciEquals(QStringLiteral("TableName")), {table})) {
        CatalogTable row = *t;
        const QVector<DbRow> ids = db.rows(QStringLiteral("select ID from GG_TB_ZB"));
        int lastId = 0;
        bool taken = false;
        for (const DbRow &r : ids) {
            const QString id = r.text(QStringLiteral("ID")).trimmed();
            // An ID that is not numeric counts as 0 toward the highest number.
            lastId = std::max(lastId, id.toInt());
            taken = taken || id == row.id;
        }
        // If the catalogue's ID, say 12, is already in use and the highest ID is 40, the row is
        // written as 41.
        if (taken) row.id = QString::number(lastId + 1);
        AccountSetCatalog::writeTableRow(db, kZb, row);
    }

    const QString where = QStringLiteral(" where ") + db.ciEquals(QStringLiteral("TableName"));
    QHash<QString, DbRow> rows;
    QSet<int> numbers;
    // Existing column rows are keyed by their trimmed, upper-cased MC, and their XH numbers are
    // gathered so new rows get free numbers.
    for (const DbRow &r : db.rows(QStringLiteral("select XH,MC,LX,KD,XSW,AllowNull,MR from GG_TB_MX") + where, {table})) {
        rows.insert(r.text(QStringLiteral("MC")).trimmed().toUpper(), r);
        numbers.insert(r.value(QStringLiteral("XH")).toInt());
    }
    for (CatalogColumn c : target.columnsOf(table)) {
        const QString allowNull = c.allowNull ? QStringLiteral("T") : QStringLiteral("F");
        const auto it = rows.constFind(c.mc.toUpper());
        if (it == rows.cend()) {
            // A taken number moves past the highest: if XH 7 is in use and the highest is 30, the
            // row gets 31. The set cannot be empty here, because it contains the taken number.
            if (numbers.contains(c.xh)) c.xh = *std::max_element(numbers.cbegin(), numbers.cend()) + 1;
            numbers.insert(c.xh);
            AccountSetCatalog::writeColumnRow(db, kMx, c);
            continue;
        }
        const DbRow &r = it.value();
        // Type, width, decimals, nullability and default are compared. A row is rewritten only
        // when one of them differs.
        if (r.text(QStringLiteral("LX")).trimmed().compare(c.lx, Qt::CaseInsensitive) == 0
            && r.value(QStringLiteral("KD")).toInt() == c.kd && r.value(QStringLiteral("XSW")).toInt() == c.xsw
            && r.text(QStringLiteral("AllowNull")).trimmed() == allowNull && r.text(QStringLiteral("MR")).trimmed() == c.mr)
            continue;
        // The row is matched by table name and column name, both without regard to case.
        db.exec(QStringLiteral("update GG_TB_MX set LX=?, KD=?, XSW=?, AllowNull=?, MR=?") + where + QStringLiteral(" and ")
                    + db.ciEquals(QStringLiteral("MC")),
                {c.lx, c.kd, c.xsw, allowNull, c.mr, table, c.mc});
    }
}
} // namespace

void RemakeTable(Db &db, const AccountSetCatalog &catalog, const QString &table)
{
    const CatalogTable *t = catalog.table(table);
    if (!t) throw DbError(QStringLiteral("数据表目录中没有表[%1]").arg(table));
    RequireTableName(t->tableName);
    // The catalogue used leaves out this set's custom columns, so a remake keeps them as they are.
    remake(db, targetFor(db, catalog, t->tableName), t->tableName);
}

void BringTableToCatalog(Db &db, const AccountSetCatalog &catalog, const QString &table)
{
    const CatalogTable *t = catalog.table(table);
    if (!t) throw DbError(QStringLiteral("数据表目录中没有表[%1]").arg(table));
    const QString name = t->tableName;
    RequireTableName(name);
    const AccountSetCatalog target = targetFor(db, catalog, name);
    if (!db.tableExists(name)) {
        db.exec(target.createTableSql(name, db.engine()));
    } else {
        const QVector<ColumnShape> have = ReadColumnShapes(db, name);
        // The wanted shape comes from a scratch table, so it is compared with the existing one in
        // the engine's own terms.
        const QVector<ColumnShape> wanted = catalogueShape(db, target, name);
        QVector<CatalogColumn> missing;
        bool differs = false;
        for (const CatalogColumn &c : target.columnsOf(name)) {
            const ColumnShape *is = findColumn(have, c.mc);
            const ColumnShape *should = findColumn(wanted, c.mc);
            // A missing column may be added later. A column that is present but has no counterpart
            // in the scratch table, or differs from it, forces a remake.
            if (!is) missing << c;
            else differs = differs || !should || !(*is == *should);
        }
        // A key of other columns than the catalogue's.
        for (const ColumnShape &c : have)
            differs = differs || (c.keyPosition > 0 && !target.column(name, c.name));
        // True when nothing is missing.
        const bool canAdd = std::all_of(missing.cbegin(), missing.cend(),
                                        [&](const CatalogColumn &c) { return addable(c, db.engine()); });
        if (differs || !canAdd) {
            remake(db, target, name);
        } else {
            // Names, types and defaults are the catalogue's own, checked when it is read.
            target.validateTable(name);
            for (const CatalogColumn &c : missing)
                db.exec(QStringLiteral("alter table %1 add %2").arg(name, NullableColumnDefinition(c, db.engine())));
        }
    }
    // A remade table starts without it.
    ApplyTableStorage(db, name);
    // Indexes and catalogue rows also use the target, so they neither rewrite nor drop anything
    // for the custom columns.
    bringIndexes(db, target, name);
    bringCatalogueRows(db, target, name);
}

void BringSetToCatalog(Db &db, const AccountSetCatalog &catalog)
{
    // Tables are handled in the order of tablesInUse. The first error stops the tables that come
    // after it.
    for (const CatalogTable &t : catalog.tablesInUse()) BringTableToCatalog(db, catalog, t.tableName);
}
