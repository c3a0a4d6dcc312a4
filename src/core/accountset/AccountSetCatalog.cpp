/*
 * Loads the account-set catalogue from three TSV texts (the compiled-in ones through Standard) or
 * from a database's catalogue tables, and sorts tables by ID and columns by table, then XH.
 * Because names, types and defaults from the catalogue are pasted into statements, validateTable
 * and validate accept only plain identifiers and the defaults IsPlainDefault allows, and
 * createTableSql runs validateTable before building its statement. The statements for tables and
 * indexes are made per engine, and writeRows copies the rows into another pair of catalogue
 * tables. Loading also registers standardCaption, through which the database layer names a taken
 * key.
 */
#include "core/accountset/AccountSetCatalog.h"

#include "core/accountset/KeptBalances.h"
#include "core/db/ColumnTypes.h"
#include "core/db/DuplicateKey.h"
#include "core/db/SqlIdentifier.h"
#include "core/files/Resources.h"
#include "core/files/TsvFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {
QString readResource(const QString &path)
{
    // Makes the compiled-in ":/catalog" files reachable before they are opened; the contents are
    // decoded as UTF-8.
    InitCoreResources();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("无法读取数据表目录：") + path);
    return QString::fromUtf8(f.readAll());
}

int toInt(const QString &text, const QString &what)
{
    // A blank cell counts as 0, so a missing KD gives width 0, which validateTable refuses for
    // varchar and numeric; " 12 " gives 12, "12a" throws naming the cell.
    if (text.trimmed().isEmpty()) return 0;
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) throw DbError(what + QStringLiteral("不是整数：") + text);
    return v;
}

// " t " becomes "T", so flags compare against upper-case letters only.
QString flag(const QString &v) { return v.trimmed().toUpper(); }

void sortCatalog(AccountSetCatalog &c)
{
    // Stable sorts keep file order among equal keys; IDs compare as text, so "10" sorts before
    // "9".
    std::stable_sort(c.tables.begin(), c.tables.end(),
                     [](const CatalogTable &a, const CatalogTable &b) { return a.id < b.id; });
    std::stable_sort(c.columns.begin(), c.columns.end(), [](const CatalogColumn &a, const CatalogColumn &b) {
        const int t = a.tableName.compare(b.tableName, Qt::CaseInsensitive);
        // Table names compare without letter case; within one table XH orders numerically.
        return t != 0 ? t < 0 : a.xh < b.xh;
    });
}

CatalogTable tableFrom(const QString &id, const QString &name, const QString &display, const QString &type,
                       const QString &use, const QString &execute, const QString &end, const QString &upDown,
                       const QString &bill)
{
    // ID, table name and IsType are trimmed and the flags upper-cased; the display name,
    // UpDownFlag and BillName are kept exactly as read.
    CatalogTable t;
    t.id = id.trimmed();
    t.tableName = name.trimmed();
    t.displayName = display;
    t.isType = type.trimmed();
    t.isUse = flag(use);
    t.isExecute = flag(execute);
    t.isEnd = flag(end);
    t.upDownFlag = upDown;
    t.billName = bill;
    return t;
}

QVector<CatalogIndex> parseIndexes(const QString &text)
{
    QVector<CatalogIndex> out;
    const TsvTable t = ParseTsv(text, QStringLiteral("indexes.tsv"));
    for (int r = 0; r < t.rows.size(); ++r) {
        CatalogIndex ix;
        ix.name = t.text(r, QStringLiteral("Name")).trimmed();
        ix.tableName = t.text(r, QStringLiteral("TableName")).trimmed();
        // Empty parts are skipped, so "A,,B" gives the two columns A and B; each name is trimmed.
        for (const QString &c : t.text(r, QStringLiteral("Columns")).split(',', Qt::SkipEmptyParts))
            ix.columns << c.trimmed();
        out << ix;
    }
    return out;
}

// Compared in upper case by IsReservedColumnName.
const QStringList &reservedWords()
{
    // Reserved words of PostgreSQL (including those that may only name
    // functions or types) and of SQLite that cannot name a column unquoted.
    static const QStringList words = {
        "ALL", "ANALYSE", "ANALYZE", "AND", "ANY", "ARRAY", "AS", "ASC", "ASYMMETRIC", "AUTHORIZATION", "BINARY",
        "BOTH", "CASE", "CAST", "CHECK", "COLLATE", "COLLATION", "COLUMN", "CONCURRENTLY", "CONSTRAINT", "CREATE",
        "CROSS", "CURRENT_CATALOG", "CURRENT_DATE", "CURRENT_ROLE", "CURRENT_SCHEMA", "CURRENT_TIME",
        "CURRENT_TIMESTAMP", "CURRENT_USER", "DEFAULT", "DEFERRABLE", "DELETE", "DESC", "DISTINCT", "DO", "DROP",
        "ELSE", "END", "ESCAPE", "EXCEPT", "EXISTS", "FALSE", "FETCH", "FOR", "FOREIGN", "FREEZE", "FROM", "FULL",
        "GRANT", "GROUP", "HAVING", "ILIKE", "IN", "INDEX", "INITIALLY", "INNER", "INSERT", "INTERSECT", "INTO",
        "IS", "ISNULL", "JOIN", "LATERAL", "LEADING", "LEFT", "LIKE", "LIMIT", "LOCALTIME", "LOCALTIMESTAMP",
        "NATURAL", "NOT", "NOTNULL", "NULL", "OFFSET", "ON", "ONLY", "OR", "ORDER", "OUTER", "OVERLAPS", "PLACING",
        "PRIMARY", "REFERENCES", "RETURNING", "RIGHT", "SELECT", "SESSION_USER", "SET", "SIMILAR", "SOME",
        "SYMMETRIC", "TABLE", "TABLESAMPLE", "THEN", "TO", "TRAILING", "TRANSACTION", "TRUE", "UNION", "UNIQUE",
        "UPDATE", "USER", "USING", "VALUES", "VARIADIC", "VERBOSE", "WHEN", "WHERE", "WINDOW", "WITH"};
    return words;
}
} // namespace

const QStringList &CatalogTypeWords()
{
    static const QStringList words = {"varchar", "numeric", "int", "identity", "text", "image", "datetime"};
    return words;
}

bool IsPlainDefault(const QString &mr)
{
    // After trimming and ignoring letter case, accepts nothing, "@@datetime", or "default" with a
    // quoted text without inner quotes, an integer or decimal with an optional sign, or null;
    // "default 1.5" and "default 'x'" pass, "default 1." and "default 'it''s'" do not.
    static const QRegularExpression re(QStringLiteral("^(|@@datetime|default\\s+('[^']*'|[+-]?[0-9]+(\\.[0-9]+)?|null))$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(mr.trimmed()).hasMatch();
}

bool IsReservedColumnName(const QString &name) { return reservedWords().contains(name.trimmed().toUpper()); }

QString SqlColumnName(const QString &name)
{
    // A name that is not reserved comes back untouched, untrimmed; " Default " comes back as
    // "default" in double quotes.
    if (!IsReservedColumnName(name)) return name;
    return QLatin1Char('"') + name.trimmed().toLower() + QLatin1Char('"');
}

bool IsDemoOnlyTable(const QString &table)
{
    // The master tables of goods, suppliers and their categories (and the
    // names other products of the family used for them).
    static const QStringList names = {"BM_SP",   "BM_CP",    "BM_YP",   "BM_SCCJ", "BM_WLDW", "BM_GHS",
                                      "BM_DWLB", "BM_GHSLB", "BM_SPLB", "BM_CPLB", "BM_YPLB"};
    // Trimmed and upper-cased before the look-up, so "bm_sp" counts too.
    return names.contains(table.trimmed().toUpper());
}

bool IsStoredInKeyOrder(const QString &table) { return IsKeptBalanceTable(table); }

QString NullableColumnDefinition(const CatalogColumn &col, DbEngine engine)
{
    // Rebuilds the whole definition from the column's name and engine type.
    QString def = SqlColumnName(col.mc) + QLatin1Char(' ') + EngineColumnType(col, engine);
    // No default: the column is declared nullable explicitly.
    if (col.mr.isEmpty()) return def + QStringLiteral(" null");
    // ClockDefault's text is appended as it is, without a space added here.
    if (col.mr.compare(QLatin1String("@@datetime"), Qt::CaseInsensitive) == 0) return def + ClockDefault(engine);
    // The default clause goes in as it stands; createTableSql has checked it with IsPlainDefault
    // through validateTable first.
    return def + QLatin1Char(' ') + col.mr;
}

QString EngineColumnType(const CatalogColumn &col, DbEngine engine) { return EngineTypeName(engine, col.lx, col.kd, col.xsw); }

AccountSetCatalog AccountSetCatalog::FromTsv(const QString &tbZb, const QString &tbMx, const QString &indexes)
{
    AccountSetCatalog c;
    const TsvTable zb = ParseTsv(tbZb, QStringLiteral("TB_ZB"));
    for (int r = 0; r < zb.rows.size(); ++r) {
        auto f = [&](const char *n) { return zb.text(r, QString::fromLatin1(n)); };
        c.tables << tableFrom(f("ID"), f("TableName"), f("DisplayName"), f("IsType"), f("IsUse"), f("IsExecute"),
                              f("IsEnd"), f("UpDownFlag"), f("BillName"));
    }
    const TsvTable mx = ParseTsv(tbMx, QStringLiteral("TB_MX"));
    // The ninth column carries no fixed name; it is the last one.
    const int freeCol = mx.header.size() >= 9 ? 8 : -1;
    for (int r = 0; r < mx.rows.size(); ++r) {
        auto f = [&](const char *n) { return mx.text(r, QString::fromLatin1(n)); };
        CatalogColumn col;
        col.tableName = f("TableName").trimmed();
        // Only for error texts such as "BM_SP.CODE 的KD", so a bad number names its row.
        const QString where = col.tableName + QLatin1Char('.') + f("MC");
        col.xh = toInt(f("XH"), where + QStringLiteral(" 的XH"));
        col.mc = f("MC").trimmed();
        col.lx = f("LX").trimmed();
        col.kd = toInt(f("KD"), where + QStringLiteral(" 的KD"));
        col.xsw = toInt(f("XSW"), where + QStringLiteral(" 的XSW"));
        // Only "F" (after trimming and upper-casing) makes a key column; an empty cell means
        // nullable.
        col.allowNull = flag(f("AllowNull")) != QLatin1String("F");
        col.mr = f("MR").trimmed();
        if (freeCol >= 0) col.sm = mx.rows[r][freeCol].toString();
        c.columns << col;
    }
    // Sorting comes last so that both lists are in the order the header promises whatever the
    // files' row order.
    c.indexes = parseIndexes(indexes);
    sortCatalog(c);
    return c;
}

namespace {
// A column's caption as a refusal names it: the table's thing and the
// column's own caption ("物品" and "编码" make "物品编码"); a master table's
// display name calls its rows "资料", which the column does not belong to.
QString standardCaption(const QString &tableName, const QString &columnName)
{
    // Reading the standard catalogue may throw; that failure only drops the caption.
    try {
        const AccountSetCatalog &catalog = AccountSetCatalog::Standard();
        const CatalogTable *table = catalog.table(tableName);
        const CatalogColumn *column = catalog.column(tableName, columnName);
        // Any missing piece gives an empty caption rather than a partial one.
        if (!table || !column || column->sm.trimmed().isEmpty()) return {};
        QString thing = table->displayName.trimmed();
        if (thing.endsWith(QStringLiteral("资料"))) thing.chop(2);
        const QString own = column->sm.trimmed();
        // An own caption that already begins with the thing is kept: "物品名称" under "物品资料" stays
        // "物品名称", not "物品物品名称".
        return own.startsWith(thing) ? own : thing + own;
    } catch (const DbError &) {
        return {}; // a failure's text is made without the caption then
    }
}

// Every program that opens account sets links the catalogue: the database
// layer names a taken key by its caption from then on.
[[maybe_unused]] const bool captionsRegistered = (SetColumnCaptionSource(standardCaption), true);
} // namespace

const AccountSetCatalog &AccountSetCatalog::Standard()
{
    // Built once on the first call; if building throws, the static stays uninitialised and the
    // next call tries again.
    static const AccountSetCatalog catalog = FromTsv(readResource(QStringLiteral(":/catalog/TB_ZB.tsv")),
                                                     readResource(QStringLiteral(":/catalog/TB_MX.tsv")),
                                                     readResource(QStringLiteral(":/catalog/indexes.tsv")));
    return catalog;
}

AccountSetCatalog AccountSetCatalog::FromDatabase(const Db &db, const QString &zbTable, const QString &mxTable)
{
    AccountSetCatalog c;
    // Table names come from the program, never from input.
    RequireTableName(zbTable);
    RequireTableName(mxTable);
    for (const DbRow &r : db.rows(QStringLiteral("select * from %1 order by ID").arg(zbTable))) {
        auto f = [&](const char *n) { return r.text(QString::fromLatin1(n)); };
        c.tables << tableFrom(f("ID"), f("TableName"), f("DisplayName"), f("IsType"), f("IsUse"), f("IsExecute"),
                              f("IsEnd"), f("UpDownFlag"), f("BillName"));
    }
    // XH, KD and XSW go through QVariant::toInt, so a value that is not a number becomes 0 instead
    // of an error; the texts are not trimmed here as FromTsv trims them.
    for (const DbRow &r : db.rows(QStringLiteral("select * from %1 order by TableName,XH").arg(mxTable))) {
        CatalogColumn col;
        col.tableName = r.text(QStringLiteral("TableName"));
        col.xh = r.value(QStringLiteral("XH")).toInt();
        col.mc = r.text(QStringLiteral("MC"));
        col.lx = r.text(QStringLiteral("LX"));
        col.kd = r.value(QStringLiteral("KD")).toInt();
        col.xsw = r.value(QStringLiteral("XSW")).toInt();
        col.allowNull = flag(r.text(QStringLiteral("AllowNull"))) != QLatin1String("F");
        col.mr = r.text(QStringLiteral("MR"));
        // The ninth result column is taken by position, whatever its name.
        if (r.names().size() >= 9) col.sm = r.values()[8].toString();
        c.columns << col;
    }
    // The indexes always come from the compiled-in catalogue, so this call can throw when those
    // files cannot be read.
    c.indexes = Standard().indexes;
    sortCatalog(c);
    return c;
}

const CatalogTable *AccountSetCatalog::table(const QString &name) const
{
    // First match without letter case; the pointer stays valid only while tables is not changed.
    for (const CatalogTable &t : tables)
        if (t.tableName.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QVector<CatalogColumn> AccountSetCatalog::columnsOf(const QString &table) const
{
    QVector<CatalogColumn> out;
    // Copies, in the columns' sorted order (XH within the table).
    for (const CatalogColumn &c : columns)
        if (c.tableName.compare(table, Qt::CaseInsensitive) == 0) out << c;
    return out;
}

const CatalogColumn *AccountSetCatalog::column(const QString &table, const QString &column) const
{
    for (const CatalogColumn &c : columns)
        if (c.tableName.compare(table, Qt::CaseInsensitive) == 0 && c.mc.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QVector<CatalogTable> AccountSetCatalog::tablesInUse() const
{
    QVector<CatalogTable> out;
    for (const CatalogTable &t : tables)
        if (t.isUse == QLatin1String("T")) out << t;
    return out;
}

void AccountSetCatalog::validateTable(const QString &table) const
{
    const QString prefix = QStringLiteral("数据表目录中的表[%1]").arg(table);
    // Names and clauses of the catalogue go into statements as they stand:
    // only plain names and plain defaults are taken.
    if (!IsPlainIdentifier(table)) throw DbError(prefix + QStringLiteral("的表名无效"));
    const QVector<CatalogColumn> cols = columnsOf(table);
    if (cols.isEmpty()) throw DbError(prefix + QStringLiteral("没有任何列"));
    QSet<QString> seen;
    int keys = 0;
    bool identityKey = false;
    for (const CatalogColumn &c : cols) {
        const QString where = prefix + QStringLiteral("的列[%1]").arg(c.mc);
        if (c.mc.isEmpty()) throw DbError(prefix + QStringLiteral("有一列没有列名"));
        if (!IsPlainIdentifier(c.mc)) throw DbError(where + QStringLiteral("的列名无效"));
        // Compared in upper case: "Code" and "CODE" clash.
        if (seen.contains(c.mc.toUpper())) throw DbError(where + QStringLiteral("重复"));
        seen.insert(c.mc.toUpper());
        const QString lx = c.lx.toLower();
        if (lx.isEmpty()) throw DbError(where + QStringLiteral("没有类型"));
        if (!IsPlainIdentifier(c.lx.trimmed())) throw DbError(where + QStringLiteral("的类型无效"));
        if (!IsPlainDefault(c.mr)) throw DbError(where + QStringLiteral("的默认值无效"));
        // Example: "varchar" with KD 0 is refused, with KD 30 taken.
        if (lx == QLatin1String("varchar") && c.kd <= 0) throw DbError(where + QStringLiteral("没有宽度"));
        // Precision above zero and scale from 0 to the precision: KD 18 with XSW 4 passes, XSW 20
        // or -1 is refused.
        if (lx == QLatin1String("numeric") && (c.kd <= 0 || c.xsw < 0 || c.xsw > c.kd))
            throw DbError(where + QStringLiteral("的精度或小数位不对"));
        // Each not-null column is one key column.
        if (!c.allowNull) ++keys;
        if (lx == QLatin1String("identity")) {
            if (c.allowNull) throw DbError(where + QStringLiteral("是自增列，必须是主键"));
            identityKey = true;
        }
    }
    if (keys == 0) throw DbError(prefix + QStringLiteral("没有主键列（AllowNull 为 F 的列）"));
    // An identity column next to any other not-null column gives two keys and is refused.
    if (identityKey && keys != 1) throw DbError(prefix + QStringLiteral("的自增列必须单独作主键"));
}

void AccountSetCatalog::validate() const
{
    QSet<QString> ids, names;
    for (const CatalogTable &t : tables) {
        if (t.tableName.isEmpty()) throw DbError(QStringLiteral("数据表目录中有一行没有表名"));
        // IDs must be unique as exact texts; table names compare in upper case.
        if (t.id.isEmpty() || ids.contains(t.id))
            throw DbError(QStringLiteral("数据表目录中的表[%1]的ID为空或重复").arg(t.tableName));
        if (names.contains(t.tableName.toUpper()))
            throw DbError(QStringLiteral("数据表目录中的表[%1]重复").arg(t.tableName));
        ids.insert(t.id);
        names.insert(t.tableName.toUpper());
        // Only tables created with a new set get their columns checked.
        if (t.isUse == QLatin1String("T")) validateTable(t.tableName);
    }
    for (const CatalogIndex &ix : indexes) {
        // Only the names are checked here; an index whose table or column is missing is left to
        // createIndexSql, which returns nothing for it.
        bool plain = IsPlainIdentifier(ix.name) && IsPlainIdentifier(ix.tableName);
        for (const QString &c : ix.columns) plain = plain && IsPlainIdentifier(c);
        if (!plain) throw DbError(QStringLiteral("数据表目录中的索引[%1]的名称无效").arg(ix.name));
    }
}

QString AccountSetCatalog::createTableSql(const QString &table, DbEngine engine, const QString &asName) const
{
    validateTable(table);
    const QString name = asName.isEmpty() ? table : asName;
    // The output name goes into the statement too, so it is checked even when it differs from the
    // table.
    RequireTableName(name);
    QStringList parts, keys;
    bool rowidKey = false;
    for (const CatalogColumn &c : columnsOf(table)) {
        const QString colName = SqlColumnName(c.mc);
        QString def = colName + QLatin1Char(' ') + EngineColumnType(c, engine);
        const bool identity = c.lx.compare(QLatin1String("identity"), Qt::CaseInsensitive) == 0;
        // When the engine gives a row-key clause, the identity column is the key itself and no
        // separate key constraint is added; with an empty clause the column falls to the not-null
        // branch and joins the key.
        if (const QString rowKey = identity ? IdentityRowKey(engine) : QString(); !rowKey.isEmpty()) {
            def += rowKey;
            rowidKey = true;
        } else if (!c.allowNull) {
            def += QStringLiteral(" not null");
            keys << colName;
        } else {
            // The nullable definition replaces the whole text built above, with the default or
            // clock.
            def = NullableColumnDefinition(c, engine);
        }
        parts << def;
    }
    // The constraint is named after the output name, so a copy under asName gets its own key name.
    if (!rowidKey) parts << QStringLiteral("constraint %1_PK primary key (%2)").arg(name, keys.join(QLatin1Char(',')));
    QString sql = QStringLiteral("create table %1 (%2)").arg(name, parts.join(QStringLiteral(", ")));
    // Only the kept-balance tables, and never with a row-id key, get the engine's key-order
    // option.
    if (!rowidKey && IsStoredInKeyOrder(table)) sql += KeyOrderedTableOption(engine);
    return sql;
}

QString AccountSetCatalog::createIndexSql(const CatalogIndex &ix, bool ifMissing) const
{
    const CatalogTable *t = table(ix.tableName);
    // Nothing is made for an index whose table is missing or that lists no column.
    if (!t || ix.columns.isEmpty()) return {};
    QStringList cols;
    for (const QString &c : ix.columns) {
        // One missing column drops the whole index rather than making a shorter one.
        if (!column(ix.tableName, c)) return {};
        cols << SqlColumnName(c);
    }
    // The table is written as the catalogue spells it; the prefix carries its own trailing space,
    // e.g. "create index if not exists IX on T(A,B)".
    return QStringLiteral("create index %1%2 on %3(%4)")
        .arg(ifMissing ? QStringLiteral("if not exists ") : QString(), ix.name, t->tableName, cols.join(QLatin1Char(',')));
}

void AccountSetCatalog::writeTableRow(Db &db, const QString &zbTable, const CatalogTable &t)
{
    RequireTableName(zbTable);
    // All values are bound as parameters; only the checked table name is pasted into the
    // statement.
    db.exec(QStringLiteral("insert into ") + zbTable
                + QStringLiteral("(ID,TableName,DisplayName,IsType,IsUse,IsExecute,IsEnd,UpDownFlag,BillName) "
                                 "values(?,?,?,?,?,?,?,?,?)"),
            {t.id, t.tableName, t.displayName, t.isType, t.isUse, t.isExecute, t.isEnd, t.upDownFlag, t.billName});
}

void AccountSetCatalog::writeColumnRow(Db &db, const QString &mxTable, const CatalogColumn &c)
{
    RequireTableName(mxTable);
    // allowNull is written back as "T" or "F", so an empty flag in the source becomes "T".
    db.exec(QStringLiteral("insert into ") + mxTable
                + QStringLiteral("(TableName,XH,MC,LX,KD,XSW,AllowNull,MR,SM) values(?,?,?,?,?,?,?,?,?)"),
            {c.tableName, c.xh, c.mc, c.lx, c.kd, c.xsw, c.allowNull ? QStringLiteral("T") : QStringLiteral("F"), c.mr,
             c.sm});
}

void AccountSetCatalog::writeRows(Db &db, const QString &zbTable, const QString &mxTable) const
{
    // All table rows go first, then all column rows; the table name is checked again for each row.
    for (const CatalogTable &t : tables) writeTableRow(db, zbTable, t);
    for (const CatalogColumn &c : columns) writeColumnRow(db, mxTable, c);
}
