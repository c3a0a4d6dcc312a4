/*
 * Creates a new account set from a catalogue. It makes the tables, their indexes, the goods search
 * support and the kept-balance triggers, loads initial rows from "<table>.tsv" files, fills empty
 * print formats from templates in the resources, and writes the catalogue copy. All of this runs
 * inside one DbTransaction that commits only at the very end. The size-column helpers share
 * sizeTables(): SizeColumnNumber classifies a column name against that list, and AddSizeColumns
 * alters the listed tables that exist.
 */
#include "core/accountset/AccountSetCreator.h"

#include "core/accountset/KeptBalances.h"
#include "core/accountset/SchemaVersion.h"
#include "core/accountset/SearchIndexes.h"
#include "core/accountset/TableStorage.h"
#include "core/accountset/TableTransfer.h"
#include "core/codes/GoodsSearchText.h"
#include "core/db/ColumnTypes.h"
#include "core/db/SqlIdentifier.h"
#include "core/files/Resources.h"
#include "core/kinds/KindRegistry.h"

#include <QFile>

#include <algorithm>

namespace {
// A print format whose template ships with the program (":/templates/<short
// name>.kgr") starts with that template as its global format.
void loadShippedTemplates(Db &db)
{
    // Only rows whose FileData is null are filled, so a format that already has data is never
    // overwritten. A short name with no matching resource file is skipped.
    for (const char *table : {"GG_PZ", "GG_BB"}) {
        const QString t = QString::fromLatin1(table);
        for (const DbRow &r : db.rows(QStringLiteral("select ShortName from %1 where FileData is null").arg(t))) {
            const QString shortName = r.text(QStringLiteral("ShortName")).trimmed();
            QFile f(QStringLiteral(":/templates/") + shortName + QStringLiteral(".kgr"));
            if (!f.open(QIODevice::ReadOnly)) continue;
            // The table name comes from the fixed list above and is inserted into the SQL text.
            // The file name, the bytes and the short name are bound as parameters. nowExpr
            // supplies the engine's own expression for the current time.
            db.exec(QStringLiteral("update %1 set FileName=?, FileData=?, AddDate=%2 where ShortName=?").arg(t, db.nowExpr()),
                    {shortName + QStringLiteral(".kgr"), f.readAll(), shortName});
        }
    }
}
} // namespace

QString StandardShareDir() { return QStringLiteral(":/share"); }

// The identity sequences are restarted after the load, so later inserts continue after the loaded
// rows instead of reusing their values. The qint64 row count is narrowed to int.
int LoadTableRows(Db &db, const AccountSetCatalog &catalog, const QString &table, const QString &tsvPath)
{
    const qint64 rows = LoadTableFile(db, table, CatalogTableColumns(catalog, table), tsvPath, TableFileType::Dat);
    ResetIdentitySequences(db, catalog, table);
    return int(rows);
}

void CreateAccountSetTables(Db &db, const AccountSetCatalog &catalog, const QStringList &alsoTables,
                            const std::function<void()> &tableMade)
{
    // alsoTables adds only catalogue tables that are not marked "T", because those are already in
    // tablesInUse. Names the catalogue does not know are ignored.
    QVector<CatalogTable> tables = catalog.tablesInUse();
    for (const QString &name : alsoTables)
        if (const CatalogTable *t = catalog.table(name); t && t->isUse != QLatin1String("T")) tables << *t;
    for (const CatalogTable &t : tables) {
        try {
            // A failed create is rethrown with the table's name. The storage settings and the
            // tableMade callback follow each successful create.
            db.exec(catalog.createTableSql(t.tableName, db.engine()));
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("创建系统表") + t.tableName + QStringLiteral("失败！原因：") + e.text());
        }
        ApplyTableStorage(db, t.tableName);
        if (tableMade) tableMade();
    }

    // Indexes of tables this account set does not have are left out.
    for (const CatalogIndex &ix : catalog.indexes) {
        // An index is created only when its table was made in this call; the name comparison here
        // is exact.
        const CatalogTable *t = catalog.table(ix.tableName);
        if (!t || std::none_of(tables.cbegin(), tables.cend(),
                               [&](const CatalogTable &made) { return made.tableName == t->tableName; }))
            continue;
        if (const QString sql = catalog.createIndexSql(ix); !sql.isEmpty()) db.exec(sql);
    }
    // The search text and its indexes depend on BM_SP being in use in the catalogue, not on
    // alsoTables.
    if (const CatalogTable *goods = catalog.table(QStringLiteral("BM_SP")); goods && goods->isUse == QLatin1String("T")) {
        EnsureGoodsSearchText(db);
        // Where the server cannot give them, the search works without them.
        CreateSearchIndexes(db);
    }
    // The kept stock sums follow every document written from now on.
    const auto made = [&](const QString &name) {
        return std::any_of(tables.cbegin(), tables.cend(),
                           [&](const CatalogTable &t) { return t.tableName.compare(name, Qt::CaseInsensitive) == 0; });
    };
    if (made(KeptMonthTable()) && made(KeptTotalTable())) CreateKeptBalanceTriggers(db);
}

void ResetIdentitySequences(Db &db, const AccountSetCatalog &catalog, const QString &table)
{
    // Only columns whose lx is "identity", in any letter case, are restarted.
    for (const CatalogColumn &c : catalog.columnsOf(table))
        if (c.lx.compare(QLatin1String("identity"), Qt::CaseInsensitive) == 0) RestartIdentity(db, table, c.mc);
}

void CreateAccountSet(Db &db, bool demo, const ProgressFn &progress)
{
    CreateAccountSet(db, AccountSetCatalog::Standard(), StandardShareDir(), demo, progress);
}

void CreateAccountSet(Db &db, const AccountSetCatalog &catalog, const QString &shareDir, bool demo,
                      const ProgressFn &progress)
{
    InitCoreResources();
    // The checks run in this order: the connection is open, the catalogue is valid, the database
    // has no tables, and the catalogue has both of its own tables. None of them writes anything.
    if (!db.isOpen()) throw DbError(QStringLiteral("数据库没有连接"));
    catalog.validate();
    if (!db.isEmpty()) throw DbError(QStringLiteral("数据库中已经有数据表，只能在空数据库中创建帐套"));
    if (!catalog.table(QStringLiteral("GG_TB_ZB")) || !catalog.table(QStringLiteral("GG_TB_MX")))
        throw DbError(QStringLiteral("数据表目录中缺少 GG_TB_ZB 或 GG_TB_MX"));

    const QVector<CatalogTable> tables = catalog.tablesInUse();
    const int total = tables.size() * 2 + 2;
    int done = 0;
    auto step = [&]() {
        ++done;
        if (progress) progress(done, total);
    };

    DbTransaction tx(db);
    CreateAccountSetTables(db, catalog, {}, step);
    step();

    for (const CatalogTable &t : tables) {
        const QString name = t.tableName.toUpper();
        // The two catalogue tables are never loaded from files; writeRows fills them later.
        const bool catalogTable = name == QLatin1String("GG_TB_ZB") || name == QLatin1String("GG_TB_MX");
        const QString path = shareDir + QLatin1Char('/') + t.tableName + QStringLiteral(".tsv");
        // Demo-only tables load only when demo is true. A missing file is passed over silently,
        // yet its step is still counted, so progress always reaches total.
        if (!catalogTable && (demo || !IsDemoOnlyTable(t.tableName)) && QFile::exists(path)) {
            try {
                LoadTableRows(db, catalog, t.tableName, path);
            } catch (const DbError &e) {
                throw DbError(QStringLiteral("导入") + t.tableName + QStringLiteral("失败！原因：") + e.text());
            }
        }
        step();
    }

    loadShippedTemplates(db);

    // The account set keeps its own copy of the catalogue it was made from.
    catalog.writeRows(db, QStringLiteral("GG_TB_ZB"), QStringLiteral("GG_TB_MX"));
    MarkNewAccountSet(db);
    step();
    tx.commit();
}

namespace {
// The line tables of the registered kinds that carry sizes, then the tables
// that carry them without such a kind: the line tables of the sales and
// shipment documents, the stocktake's preparation sheet and the stock table.
QStringList sizeTables()
{
    // Kinds that have sizeColumns come first, then the fixed names not already present. The list
    // is compared as written, while SizeColumnNumber matches it against an upper-cased table name.
    QStringList tables;
    for (const KindFacts *kind : RegisteredKindFacts())
        if (kind->sizeColumns) tables << kind->lineTable();
    for (const char *table : {"XDD_MX", "XSD_MX", "XTD_MX", "SFD_MX", "PDD_FB", "KC_KCDTB"})
        if (!tables.contains(QLatin1String(table))) tables << QString::fromLatin1(table);
    return tables;
}
} // namespace

// Examples on a size table: "c12" gives 12 and "CMFB" gives 0. "C0" and "C-3" fail k > 0 and give
// -1. "C012" and "C+3" give -1 because the number's text differs from what was written. "C" and
// "CX" also give -1, as does any column of a table outside the list.
int SizeColumnNumber(const QString &table, const QString &column)
{
    if (!sizeTables().contains(table.trimmed().toUpper())) return -1;
    const QString c = column.trimmed().toUpper();
    if (c == QLatin1String("CMFB")) return 0;
    if (!c.startsWith(QLatin1Char('C')) || c.size() < 2) return -1;
    bool ok = false;
    const int k = c.mid(1).toInt(&ok);
    return ok && k > 0 && QString::number(k) == c.mid(1) ? k : -1;
}

void AddSizeColumns(Db &db, int count)
{
    // A count of 0 or below adds nothing, not even CMFB.
    if (count <= 0) return;
    for (const QString &t : sizeTables()) {
        if (!db.tableExists(t)) continue;
        QStringList have;
        // Existing names are upper-cased, so a column already there in lower case is not added
        // again. Columns above count are left as they are.
        for (const QString &c : db.columnNames(t)) have << c.toUpper();
        if (!have.contains(QStringLiteral("CMFB"))) db.exec(QStringLiteral("alter table %1 add CMFB varchar(200) null").arg(t));
        for (int k = 1; k <= count; ++k)
            if (!have.contains(QStringLiteral("C%1").arg(k)))
                db.exec(QStringLiteral("alter table %1 add C%2 integer null").arg(t).arg(k));
    }
}
