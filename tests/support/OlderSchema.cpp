/*
 * Turns account sets back into older shapes and reads them out for the upgrade tests to compare.
 * MakeVersionZeroSet strips a set of today's schema of what the upgrade steps add. CreateFrozenSet
 * builds a set from a catalogue frozen under tests/data/schema. ReadContents, RowsOver,
 * SchemaShape, CatalogueCopy and WholeShape turn a set into sorted text lines, so two readings can
 * be compared with LinesDiffering. The columns from a reading taken before an upgrade are what
 * RowsOver reads again after it.
 */
#include "support/OlderSchema.h"

#include "core/accountset/AccountSetCatalog.h"
#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/KeptBalances.h"
#include "core/accountset/TableColumns.h"
#include "core/accountset/TableStorage.h"
#include "core/db/TableShape.h"

#include <QDir>

#include <QFile>

namespace {
QString resourceText(const QString &path)
{
    QFile f(path);
    // A missing resource is reported as a DbError naming the path.
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("无法读取") + path);
    return QString::fromUtf8(f.readAll());
}

// The catalogue with PDD_FB as it was: keyed by (CKBM, XH), without ID.
AccountSetCatalog oldSheetCatalog()
{
    QStringList mx;
    for (const QString &line : resourceText(QStringLiteral(":/catalog/TB_MX.tsv")).split(QLatin1Char('\n'))) {
        // The row for PDD_FB's ID column is dropped from the column list.
        if (line.startsWith(QLatin1String("PDD_FB\t1\tID\t"))) continue;
        QString l = line;
        // In the CKBM and XH rows, every tab-delimited T field becomes F; all other lines pass
        // unchanged.
        if (l.startsWith(QLatin1String("PDD_FB\t2\tCKBM\t")) || l.startsWith(QLatin1String("PDD_FB\t3\tXH\t")))
            l.replace(QStringLiteral("\tT\t"), QStringLiteral("\tF\t"));
        mx << l;
    }
    return AccountSetCatalog::FromTsv(resourceText(QStringLiteral(":/catalog/TB_ZB.tsv")), mx.join(QLatin1Char('\n')),
                                      resourceText(QStringLiteral(":/catalog/indexes.tsv")));
}

void forgetCatalogueRows(Db &db, const QString &table, const QString &column = QString())
{
    if (column.isEmpty()) {
        // Without a column, the table's own row and all its column rows go; names compare without
        // regard to case.
        db.exec(QStringLiteral("delete from GG_TB_ZB where upper(TableName)=upper(?)"), {table});
        db.exec(QStringLiteral("delete from GG_TB_MX where upper(TableName)=upper(?)"), {table});
    } else {
        db.exec(QStringLiteral("delete from GG_TB_MX where upper(TableName)=upper(?) and upper(MC)=upper(?)"), {table, column});
    }
}

QString cellText(const QVariant &v)
{
    if (v.isNull()) return QStringLiteral("<null>");
    // Byte arrays become hex so that image cells compare as text, and null reads "<null>" so it
    // differs from an empty string.
    if (v.metaType().id() == QMetaType::QByteArray) return QString::fromLatin1(v.toByteArray().toHex());
    return v.toString();
}

QStringList tablesOf(const Db &db)
{
    QStringList tables;
    for (const DbRow &r : db.rows(db.existingTablesSql())) {
        const QString t = r.values().first().toString();
        // The engine's own sqlite_ tables are left out, and the list is sorted so every reading
        // walks the tables in the same order.
        if (!t.startsWith(QLatin1String("sqlite_"))) tables << t;
    }
    tables.sort();
    return tables;
}

// The schema version whose step gave tables their fill factors
// (TableStorage.h): sets made before had PostgreSQL's default everywhere.
constexpr int kFillFactorVersion = 3;

void resetFillFactors(Db &db)
{
    for (const QString &t : tablesOf(db))
        if (const int fillFactor = ReadFillFactor(db, t); fillFactor > 0 && fillFactor != 100)
            db.exec(QStringLiteral("alter table %1 reset (fillfactor)").arg(t));
}
} // namespace

void MakeVersionZeroSet(Db &db)
{
    // Every step below runs in one transaction, committed only at the end.
    DbTransaction tx(db);
    db.exec(QStringLiteral("drop table GG_SCHEMA"));
    forgetCatalogueRows(db, QStringLiteral("GG_SCHEMA"));
    db.exec(QStringLiteral("drop table SP_BQDY"));
    forgetCatalogueRows(db, QStringLiteral("SP_BQDY"));
    // The triggers are dropped before the kept tables they belong to.
    DropKeptBalanceTriggers(db);
    for (const QString &table : KeptBalanceTables()) {
        db.exec(QStringLiteral("drop table ") + table);
        forgetCatalogueRows(db, table);
    }
    // Each entry is "table.column", split at the dot.
    for (const char *column : {"TKD_ZB.ID_CKD", "GG_LOG_BF.BF_TIME"}) {
        const QStringList parts = QString::fromLatin1(column).split(QLatin1Char('.'));
        db.exec(QStringLiteral("alter table %1 drop column %2").arg(parts[0], parts[1]));
        forgetCatalogueRows(db, parts[0], parts[1]);
    }
    for (const char *index : {"IX_RKD_ZB_ID_DHD", "IX_KC_KCDTB_SPBM"})
        db.exec(QStringLiteral("drop index ") + QString::fromLatin1(index));
    if (db.isPostgres()) db.exec(QStringLiteral("drop index if exists ix_bm_sp_trgm_mc"));
    resetFillFactors(db);

    // The sheet in its old shape, with its rows (and its size columns).
    const AccountSetCatalog old = oldSheetCatalog();
    QStringList columns, sizes;
    // Columns the old catalogue knows are copied by name; the others, except ID, count as size
    // columns.
    for (const QString &c : db.columnNames(QStringLiteral("PDD_FB"))) {
        if (old.column(QStringLiteral("PDD_FB"), c)) columns << c;
        else if (c.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0) sizes << c;
    }
    // The rows wait in a temporary copy while PDD_FB is dropped and created again in its old
    // shape.
    db.exec(QStringLiteral("create temporary table OLD_PDD_FB as select * from PDD_FB"));
    db.exec(QStringLiteral("drop table PDD_FB"));
    db.exec(old.createTableSql(QStringLiteral("PDD_FB"), db.engine()));
    // Size columns CMFB, C1, C2 and C3 make four, and AddSizeColumns(db, 3) adds them back.
    if (sizes.size() > 1) AddSizeColumns(db, sizes.size() - 1); // CMFB and C1..Cn
    const QString list = (columns + sizes).join(QLatin1Char(','));
    // The same list of names is used on both sides, so the column order of the new table does not
    // matter.
    db.exec(QStringLiteral("insert into PDD_FB(%1) select %1 from OLD_PDD_FB").arg(list));
    db.exec(QStringLiteral("drop table OLD_PDD_FB"));
    // The set's catalogue rows for PDD_FB are replaced by those of the old catalogue.
    forgetCatalogueRows(db, QStringLiteral("PDD_FB"));
    AccountSetCatalog::writeTableRow(db, QStringLiteral("GG_TB_ZB"), *old.table(QStringLiteral("PDD_FB")));
    for (const CatalogColumn &c : old.columnsOf(QStringLiteral("PDD_FB")))
        AccountSetCatalog::writeColumnRow(db, QStringLiteral("GG_TB_MX"), c);
    tx.commit();
}

SetContents ReadContents(const Db &db)
{
    SetContents c;
    for (const QString &t : tablesOf(db)) {
        if (t == QLatin1String("gg_tb_zb") || t == QLatin1String("gg_tb_mx")) continue;
        QStringList cols = db.columnNames(t);
        // Column names are lowered and sorted, so the cells of each row come in the same order on
        // both engines, and before and after an upgrade.
        for (QString &col : cols) col = col.toLower();
        cols.sort();
        c.columns.insert(t, cols);
    }
    c.rows = RowsOver(db, c.columns);
    return c;
}

QMap<QString, QStringList> RowsOver(const Db &db, const QMap<QString, QStringList> &columns)
{
    QMap<QString, QStringList> out;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        QStringList quoted;
        for (const QString &c : it.value()) quoted << SqlColumnName(c);
        QStringList rows;
        // Only the listed columns are read, so columns an upgrade adds do not change the rows.
        for (const DbRow &r : db.rows(QStringLiteral("select %1 from %2").arg(quoted.join(QLatin1Char(',')), it.key()))) {
            QStringList cells;
            for (const QVariant &v : r.values()) cells << cellText(v);
            rows << cells.join(QLatin1Char('|'));
        }
        // Rows are sorted, so the order the database returns them in does not count.
        rows.sort();
        out.insert(it.key(), rows);
    }
    return out;
}

QStringList SchemaShape(const Db &db)
{
    QStringList lines;
    for (const QString &t : tablesOf(db))
        for (const QString &c : db.columnNames(t)) lines << t + QLatin1Char('.') + c.toLower();
    const QString indexes = db.isPostgres()
        ? QStringLiteral("select lower(indexname) from pg_catalog.pg_indexes where schemaname=current_schema()")
        : QStringLiteral("select lower(name) from sqlite_master where type='index' and name not like 'sqlite_%'");
    for (const DbRow &r : db.rows(indexes)) lines << QStringLiteral("index ") + r.values().first().toString();
    lines.sort();
    return lines;
}

QStringList CatalogueCopy(const Db &db)
{
    QStringList lines;
    // Table rows and column rows share one list and are sorted together.
    for (const DbRow &r : db.rows(QStringLiteral("select ID,TableName,DisplayName,IsType,IsUse,IsEnd,BillName from GG_TB_ZB"))) {
        QStringList cells;
        for (const QVariant &v : r.values()) cells << cellText(v);
        lines << cells.join(QLatin1Char('|'));
    }
    for (const DbRow &r : db.rows(QStringLiteral("select TableName,MC,LX,KD,XSW,AllowNull,MR from GG_TB_MX"))) {
        QStringList cells;
        for (const QVariant &v : r.values()) cells << cellText(v);
        lines << cells.join(QLatin1Char('|'));
    }
    lines.sort();
    return lines;
}

namespace {
// Reads from the source tree, whose folder the build supplies as KUGUAN_SOURCE_DIR.
QString frozenDir() { return QStringLiteral(KUGUAN_SOURCE_DIR "/tests/data/schema/"); }

QString fileText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("无法读取") + path);
    return QString::fromUtf8(f.readAll());
}

// A value of the column's type that fills its width.
QString fullValue(const TableColumn &c)
{
    // Text fills its whole width with 'Q', at least one character.
    if (c.lx == QLatin1String("varchar")) return QString(std::max(c.kd, 1), QLatin1Char('Q'));
    // Width 10 with scale 2 gives "7.5"; width 2 with scale 1 gives "0.5".
    if (c.lx == QLatin1String("numeric")) return c.kd - c.xsw > 1 ? QStringLiteral("7.5") : QStringLiteral("0.5");
    if (c.lx == QLatin1String("int")) return QStringLiteral("7654");
    if (c.lx == QLatin1String("datetime")) return QStringLiteral("2021-03-04 05:06:07");
    // The image value is passed as base64 text of a few bytes.
    if (c.lx == QLatin1String("image")) return QString::fromLatin1(QByteArray("\x01\x02row").toBase64());
    return QStringLiteral("一行文字");
}
} // namespace

QStringList FrozenCatalogueLabels()
{
    // Each subfolder is one label, taken in name order.
    return QDir(frozenDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

AccountSetCatalog FrozenCatalogue(const QString &label)
{
    const QString dir = frozenDir() + label + QLatin1Char('/');
    return AccountSetCatalog::FromTsv(fileText(dir + QStringLiteral("TB_ZB.tsv")), fileText(dir + QStringLiteral("TB_MX.tsv")),
                                      fileText(dir + QStringLiteral("indexes.tsv")));
}

// Skips the first character and takes what comes before any '-': "v0-1" gives 0 and "v2" gives 2.
int FrozenVersion(const QString &label) { return label.mid(1).section(QLatin1Char('-'), 0, 0).toInt(); }

void CreateFrozenSet(Db &db, const QString &label)
{
    const AccountSetCatalog catalog = FrozenCatalogue(label);
    // Without the initial rows: those of today need not fit an older
    // catalogue (GG_TB_XS.FW was narrower), and the rows below fill every
    // table anyway.
    CreateAccountSet(db, catalog, frozenDir() + label + QStringLiteral("/no initial rows"), true);
    DbTransaction tx(db);
    // The version is written only when the frozen catalogue has GG_SCHEMA.
    if (db.tableExists(QStringLiteral("GG_SCHEMA")))
        db.exec(QStringLiteral("update GG_SCHEMA set VERSION=?"), {FrozenVersion(label)});
    // Labels below version 3 get the fill factors that CreateAccountSet gave reset, as sets of
    // those versions had the default.
    if (FrozenVersion(label) < kFillFactorVersion) resetFillFactors(db);
    for (const CatalogTable &t : catalog.tablesInUse()) {
        const QString name = t.tableName.toUpper();
        // The catalogue copy and the version table keep the rows CreateAccountSet wrote.
        if (name == QLatin1String("GG_TB_ZB") || name == QLatin1String("GG_TB_MX") || name == QLatin1String("GG_SCHEMA"))
            continue;
        QStringList names, marks;
        QVariantList values;
        for (const TableColumn &c : CatalogTableColumns(catalog, t.tableName)) {
            // Identity columns are left for the database to fill.
            if (c.lx == QLatin1String("identity")) continue;
            names << SqlColumnName(c.name);
            marks << QStringLiteral("?");
            values << ColumnValueOf(c, fullValue(c));
        }
        try {
            db.exec(QStringLiteral("insert into %1(%2) values(%3)").arg(t.tableName, names.join(u','), marks.join(u',')),
                    values);
        } catch (const DbError &e) {
            // The table's name goes in front of the error, so a failed insert shows which table's
            // values did not fit.
            throw DbError(t.tableName + QStringLiteral(": ") + e.text());
        }
    }
    tx.commit();
}

QStringList WholeShape(const Db &db)
{
    QStringList lines;
    for (const QString &t : tablesOf(db)) {
        lines << QStringLiteral("table ") + t;
        for (const ColumnShape &c : ReadColumnShapes(db, t)) lines << t + QLatin1Char('.') + ShapeText(c);
        for (const IndexShape &ix : ReadIndexShapes(db, t)) lines << t + QStringLiteral(" index ") + ShapeText(ix);
        for (const QString &tr : ReadTriggerNames(db, t)) lines << t + QStringLiteral(" trigger ") + tr;
        // A fill factor line is written only for a positive factor.
        if (const int fillFactor = ReadFillFactor(db, t); fillFactor > 0)
            lines << t + QStringLiteral(" fill factor %1").arg(fillFactor);
    }
    lines.sort();
    return lines;
}

QString LinesDiffering(const QStringList &was, const QStringList &is)
{
    QStringList out;
    // Only whether a line appears counts, not how often: a line found twice in was and once in is
    // gives nothing. contains walks the whole other list for every line.
    for (const QString &l : was)
        if (!is.contains(l)) out << QStringLiteral("- ") + l;
    for (const QString &l : is)
        if (!was.contains(l)) out << QStringLiteral("+ ") + l;
    return out.join(QLatin1Char('\n'));
}
