/*
 * Re-creates the custom columns of the four tables that carry them in a requested type, width and
 * decimals, without losing a stored value. RecreateCustomColumns validates every spec first.
 * checkAllValues then reads each table's stored types (parseType), compares them with the wanted
 * ones (changesOf) and runs the affected values through convert, stopping at the first that cannot
 * fit, all before anything is written. Only then does recreateTable take each table in a
 * transaction of its own. PostgreSQL alters the columns in place, SQLite remakes the table through
 * value maps, and recordInCatalogue brings GG_TB_MX in line in the same transaction.
 */
#include "core/accountset/CustomColumns.h"

#include "core/accountset/AccountSetCatalog.h"
#include "core/accountset/KeptBalances.h"
#include "core/db/NewColumnName.h"
#include "core/db/NoStatementLimit.h"
#include "core/db/SqlIdentifier.h"
#include "core/db/TableRemake.h"
#include "core/db/TableShape.h"
#include "core/numbers/Decimal.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

namespace {
// These are the exact type words GG_ZD.LX holds; numeric() and CustomColumnSpecRefusal compare
// against them character for character.
const QString kText = QStringLiteral("字符型");
const QString kNumber = QStringLiteral("数值型");
constexpr int kMaxTextWidth = 250;  // the width the values passed through before
constexpr int kMaxDigits = 18;      // the widest numbers of the schema

// A column's type, as stored or as wanted.
struct ColumnType {
    // Missing means an empty stored type, that is, the table has no such column; Other is any type
    // parseType cannot read, and it is never converted.
    enum Kind { Missing, Text, Number, Other } kind = Missing;
    int width = 0;    // 0: unbounded
    int decimals = 0;
    QString word;     // as the engine names it
    bool operator==(const ColumnType &o) const
    {
        // The engine's word is ignored and decimals count only for numbers. So varchar(20) equals
        // VARCHAR (20), but an integer column (width 0) never equals a wanted numeric(10,0).
        return kind == o.kind && width == o.width && (kind != Number || decimals == o.decimals);
    }
    QString sql() const
    {
        return kind == Number ? QStringLiteral("numeric(%1,%2)").arg(width).arg(decimals)
                              : QStringLiteral("varchar(%1)").arg(width);
    }
    QString caption() const
    {
        return kind == Number ? QStringLiteral("数值型(%1,%2)").arg(width).arg(decimals)
                              : QStringLiteral("字符型(%1)").arg(width);
    }
};

// Matches a known type word followed by an optional (width[,scale]); an absent width or scale
// reads as 0 because toInt of an empty capture gives 0.
ColumnType parseType(const QString &stored)
{
    ColumnType t;
    t.word = stored.trimmed();
    if (t.word.isEmpty()) return t;
    static const QRegularExpression re(
        QStringLiteral("^(varchar|character varying|nvarchar|char|character|text|numeric|decimal|integer|int|"
                       "bigint|smallint|int4|int8|int2)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(t.word);
    if (!m.hasMatch()) {
        t.kind = ColumnType::Other;
        return t;
    }
    const QString word = m.captured(1).toLower();
    t.width = m.captured(2).toInt();
    t.decimals = m.captured(3).toInt();
    if (word == QLatin1String("numeric") || word == QLatin1String("decimal")) t.kind = ColumnType::Number;
    else if (word.contains(QLatin1String("int"))) {
        t.kind = ColumnType::Number;
        t.width = t.decimals = 0;
    } else t.kind = ColumnType::Text;
    return t;
}

ColumnType wantedType(const CustomColumnSpec &f)
{
    ColumnType t;
    t.kind = f.numeric() ? ColumnType::Number : ColumnType::Text;
    t.width = f.width;
    t.decimals = f.numeric() ? f.decimals : 0;
    return t;
}

// Columns the four tables have for their own use: every catalogue column
// but the custom ones (DEF and a number).
bool isOwnColumn(const QString &name)
{
    static const QRegularExpression custom(QStringLiteral("^DEF\\d+$"), QRegularExpression::CaseInsensitiveOption);
    // DEF followed by digits is checked first, so that such a name counts as custom even when the
    // catalogue lists it.
    if (custom.match(name).hasMatch()) return false;
    const AccountSetCatalog &catalog = AccountSetCatalog::Standard();
    // A name that any of the four tables has as a catalogue column is reserved for the table's own
    // use.
    for (const QString &table : CustomColumnTables())
        if (catalog.column(table, name)) return true;
    return false;
}

QString shown(const QString &value)
{
    // Refusal texts show at most 40 characters of a value, followed by an ellipsis.
    return value.size() > 40 ? value.left(40) + QStringLiteral("…") : value;
}

// Blanks as the engines' number input skips them.
QString trimAsciiBlanks(const QString &s)
{
    // The blanks are space and the control characters 9 to 13. convertOnPostgres strips the same
    // set with btrim, so both engines agree on which texts are empty.
    auto blank = [](QChar c) { return c == u' ' || (c.unicode() >= 9 && c.unicode() <= 13); };
    int from = 0, to = int(s.size());
    while (from < to && blank(s.at(from))) ++from;
    while (to > from && blank(s.at(to - 1))) --to;
    return s.mid(from, to - from);
}

int integerDigits(const Decimal &d)
{
    // Counts the digits before the point of the absolute value: -123.45 gives 3, and 0.75 gives 0,
    // so numeric(2,2) can hold it.
    const QString before = d.abs().toString().section(QLatin1Char('.'), 0, 0);
    return before == QLatin1String("0") ? 0 : int(before.size());
}

// The value a stored value (as text) takes in the new type; a refusal
// naming it when it cannot.
struct Converted {
    QVariant value;
    QString refusal;
};

// A numeric source is parsed first so that both branches can use it. Into text, a number is
// written at its old decimals: 12.5 from numeric(8,2) becomes "12.50", which is refused for
// varchar(4).
Converted convert(const QString &table, const QString &column, const QString &stored, const ColumnType &from,
                  const ColumnType &to)
{
    Converted c;
    std::optional<Decimal> number;
    if (from.kind == ColumnType::Number) number = Decimal::parse(stored);
    if (to.kind == ColumnType::Text) {
        const QString text = number ? number->toString(from.decimals) : stored;
        if (text.size() > to.width)
            c.refusal = QStringLiteral("数据表[%1]的字段[%2]中的值[%3]超过了%4个字符。")
                            .arg(table, column, shown(text))
                            .arg(to.width);
        else c.value = text;
        return c;
    }
    // Text into a number: the blanks are trimmed, an empty value becomes null, and only the plain
    // decimal or exponent form is parsed, so "1,000" or "12 kg" is refused.
    if (!number) {
        const QString text = trimAsciiBlanks(stored);
        if (text.isEmpty()) return c; // nothing was there: null
        static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        if (plain.match(text).hasMatch()) number = Decimal::parse(text);
        if (!number) {
            c.refusal = QStringLiteral("数据表[%1]的字段[%2]中的值[%3]不是数值，不能改为数值型。")
                            .arg(table, column, shown(stored));
            return c;
        }
    }
    // Rounding to the target decimals comes before the range check. For example, 1234.5 into
    // numeric(5,2) keeps four integer digits, more than the 5-2=3 allowed, and is refused.
    const Decimal rounded = number->round(to.decimals);
    if (integerDigits(rounded) > to.width - to.decimals) {
        // A stored number is named at its decimals, as either engine keeps it.
        const QString value = from.kind == ColumnType::Number ? number->toString(from.decimals) : stored;
        c.refusal = QStringLiteral("数据表[%1]的字段[%2]中的值[%3]超出了%4的范围。")
                        .arg(table, column, shown(value), to.caption());
        return c;
    }
    c.value = rounded.toVariant();
    return c;
}

// What becomes of one column of a table.
struct ColumnChange {
    QString name;
    ColumnType from, to;
    // A column the table lacks is only added; no values are read or converted for it.
    bool add() const { return from.kind == ColumnType::Missing; }
};

// Reads each field's current type in the table. A column that is already as wanted is skipped; one
// of an unreadable type stops the run with a DbError that names the type.
QVector<ColumnChange> changesOf(const Db &db, const QString &table, const QVector<CustomColumnSpec> &fields)
{
    QVector<ColumnChange> out;
    for (const CustomColumnSpec &f : fields) {
        ColumnChange c{f.name, parseType(ReadColumnType(db, table, f.name)), wantedType(f)};
        if (c.from == c.to) continue;
        if (c.from.kind == ColumnType::Other)
            throw DbError(QStringLiteral("数据表[%1]的字段[%2]的类型[%3]不能转换为%4。")
                              .arg(table, f.name, c.from.word, c.to.caption()));
        out << c;
    }
    return out;
}

// The stored values of a column (each once, as text) with what they become;
// the first that cannot convert ends it with its refusal.
QString convertValues(const Db &db, const QString &table, const ColumnChange &c, QVector<QPair<QString, QVariant>> *map)
{
    if (c.add()) return {};
    if (c.from.kind == ColumnType::Text && c.to.kind == ColumnType::Text) {
        // Text stays as it is; only its length counts.
        const auto row = db.firstRow(QStringLiteral("select %1 as V from %2 where length(%1) > ?").arg(c.name, table)
                                         + db.limitClause(1),
                                     {c.to.width});
        // A single row longer than the target width is enough to refuse; convert turns it into the
        // usual refusal text.
        return row ? convert(table, c.name, row->text(QStringLiteral("V")), c.from, c.to).refusal : QString();
    }
    if (!map && c.from.kind == ColumnType::Number && c.to.kind == ColumnType::Number) {
        // Rounding keeps the order of numbers: the smallest and the largest
        // decide whether all fit (a text an engine kept in a number column
        // sorts above every number and is refused as such).
        const auto row = db.firstRow(
            QStringLiteral("select cast(min(%1) as text) as A, cast(max(%1) as text) as B from %2").arg(c.name, table));
        // A null min and max mean the column is empty or entirely null, so there is nothing to
        // check.
        for (const char *end : {"A", "B"})
            if (row && !row->value(QString::fromLatin1(end)).isNull())
                if (const QString r = convert(table, c.name, row->text(QString::fromLatin1(end)), c.from, c.to).refusal;
                    !r.isEmpty())
                    return r;
        return {};
    }
    // Each distinct non-null value is converted once, as text. With a map the pairs feed the
    // SQLite lookup table; without one, the pass only checks.
    QSqlQuery q = db.exec(
        QStringLiteral("select distinct cast(%1 as text) as V from %2 where %1 is not null").arg(c.name, table));
    while (q.next()) {
        const QString stored = q.value(0).toString();
        Converted v = convert(table, c.name, stored, c.from, c.to);
        if (!v.refusal.isEmpty()) return v.refusal;
        if (map) map->append({stored, v.value});
    }
    db.checkFetched(q);
    return {};
}

// Every value of every table checked before anything changes.
QString checkAllValues(const Db &db, const QVector<CustomColumnSpec> &fields)
{
    for (const QString &table : CustomColumnTables()) {
        // Tables the set lacks are skipped here, just as the re-creation skips them.
        if (!db.tableExists(table)) continue;
        // With nullptr the values are only checked and no map is built. changesOf may throw for an
        // unconvertible type, and RecreateCustomColumns catches it.
        for (const ColumnChange &c : changesOf(db, table, fields))
            if (const QString r = convertValues(db, table, c, nullptr); !r.isEmpty()) return r;
    }
    return {};
}

// The set's copy of the catalogue says what the columns now are.
void recordInCatalogue(Db &db, const QString &table, const ColumnChange &c)
{
    if (!db.tableExists(QStringLiteral("GG_TB_MX"))) return;
    const bool number = c.to.kind == ColumnType::Number;
    // The parameters follow the order of the SQL built below: KD, LX, then XSW for numbers, then
    // the table and column names.
    QVariantList params{c.to.width, number ? QStringLiteral("numeric") : QStringLiteral("varchar")};
    QString sql = QStringLiteral("update GG_TB_MX set KD=?,LX=?");
    // An updated text column keeps the XSW its row already had.
    if (number) {
        sql += QStringLiteral(",XSW=?");
        params << c.to.decimals;
    }
    sql += QStringLiteral(" where %1 and %2").arg(db.ciEquals(QStringLiteral("TableName")), db.ciEquals(QStringLiteral("MC")));
    params << table << c.name;
    // An existing row is updated. Only when none matched is a new row appended after the table's
    // highest XH, or at XH 1 when the table has no rows.
    if (db.exec(sql, params).numRowsAffected() > 0) return;
    CatalogColumn col;
    col.tableName = table;
    col.xh = db.scalar(QStringLiteral("select coalesce(max(XH),0)+1 from GG_TB_MX where ")
                           + db.ciEquals(QStringLiteral("TableName")),
                       {table})
                 .toInt();
    col.mc = c.name;
    col.lx = number ? QStringLiteral("numeric") : QStringLiteral("varchar");
    col.kd = c.to.width;
    col.xsw = number ? c.to.decimals : 0;
    AccountSetCatalog::writeColumnRow(db, QStringLiteral("GG_TB_MX"), col);
}

// PostgreSQL converts the columns in place, in one statement (one rewrite
// of the table); a value the cast cannot take fails it whole.
void convertOnPostgres(Db &db, const QString &table, const QVector<ColumnChange> &changes)
{
    QStringList actions;
    for (const ColumnChange &c : changes) {
        if (c.add()) {
            actions << QStringLiteral("add column %1 %2").arg(c.name, c.to.sql());
            continue;
        }
        // Text into text needs no conversion, so the using expression is the column itself.
        QString using_ = c.name;
        // Text into a number strips the same blanks trimAsciiBlanks does and turns an empty text
        // into null before the cast, matching what the value check accepted.
        if (c.to.kind == ColumnType::Number && c.from.kind == ColumnType::Text)
            using_ = QStringLiteral("cast(nullif(btrim(%1, ' '||chr(9)||chr(10)||chr(11)||chr(12)||chr(13)),'') as %2)")
                         .arg(c.name, c.to.sql());
        else if (c.to.kind == ColumnType::Number) using_ = QStringLiteral("cast(%1 as %2)").arg(c.name, c.to.sql());
        else if (c.from.kind == ColumnType::Number) using_ = QStringLiteral("cast(%1 as text)").arg(c.name);
        actions << QStringLiteral("alter column %1 type %2 using %3").arg(c.name, c.to.sql(), using_);
    }
    db.exec(QStringLiteral("alter table %1 %2").arg(table, actions.join(QStringLiteral(", "))));
}

// SQLite cannot change a column's type: the table is remade in the new
// shape (core/db/TableRemake.h; every other column, key and default as
// they were) with the converted values, and the catalogue's indexes made
// where missing.
void remakeOnSqlite(Db &db, const QString &table, const QVector<ColumnChange> &changes)
{
    // newType gives SqliteTableDefinition the new type of each changed column, keyed in upper
    // case; valueOf gives the expression that fills that column in the copy.
    QHash<QString, QString> newType, valueOf;
    QStringList maps;
    for (const ColumnChange &c : changes) {
        if (c.add()) continue;
        newType.insert(c.name.toUpper(), c.to.sql());
        // Values that stay as they are: text into text, a number into one
        // with as many decimals or more (checked to fit beforehand).
        const bool same = c.from.kind == c.to.kind
            && (c.to.kind == ColumnType::Text || c.to.decimals >= c.from.decimals);
        if (same) {
            // A same-kind change needs only the fit check; the copy moves its values unchanged.
            if (const QString r = convertValues(db, table, c, nullptr); !r.isEmpty()) throw DbError(r);
            continue;
        }
        // Any other change collects the converted value of each distinct stored value and keeps
        // them in a temporary table KG_MAP_<column>, keyed by the old text.
        QVector<QPair<QString, QVariant>> map;
        if (const QString r = convertValues(db, table, c, &map); !r.isEmpty()) throw DbError(r);
        const QString mapTable = QStringLiteral("KG_MAP_") + c.name;
        // OLD can be a primary key because the values come from select distinct, so each one
        // appears once.
        db.exec(QStringLiteral("create temporary table %1 (OLD text primary key, NEW)").arg(mapTable));
        DbStatement insert(db, QStringLiteral("insert into %1(OLD,NEW) values(?,?)").arg(mapTable));
        for (const auto &[from, to] : map) insert.exec({from, to});
        maps << mapTable;
        // The new column looks up its value by the old value as text; a null finds no row and
        // stays null.
        valueOf.insert(c.name.toUpper(),
                       QStringLiteral("(select NEW from %1 where OLD = cast(%2 as text))").arg(mapTable, c.name));
    }

    TableRemake r;
    r.table = table;
    // The definition is the table's current one with the changed types, under whatever name the
    // remake chooses.
    r.create = [&](const QString &name) { return SqliteTableDefinition(db, table, name, newType); };
    // Every current column is copied in order. The columns being added are not in the table yet,
    // so they are left out here.
    for (const QString &name : db.columnNames(table)) {
        RequireColumnName(name);
        const QString sqlName = SqlColumnName(name);
        r.columns << sqlName;
        r.values << valueOf.value(name.toUpper(), sqlName);
    }
    RemakeTableWithRows(db, r);
    const AccountSetCatalog &catalog = AccountSetCatalog::Standard();
    // The catalogue's indexes of this table are made again on the new table.
    for (const CatalogIndex &ix : catalog.indexes)
        if (ix.tableName.compare(table, Qt::CaseInsensitive) == 0)
            if (const QString sql = catalog.createIndexSql(ix, true); !sql.isEmpty()) db.exec(sql);
    // The maps are dropped only after the copy that reads them has run.
    for (const QString &m : maps) db.exec(QStringLiteral("drop table ") + m);

    // Columns the table lacked are simply added.
    for (const ColumnChange &c : changes)
        if (c.add()) db.exec(QStringLiteral("alter table %1 add %2 %3").arg(table, c.name, c.to.sql()));
}

void recreateTable(Db &db, const QString &table, const QVector<CustomColumnSpec> &fields)
{
    AllowTableRemakes(db);
    DbTransaction tx(db);
    // Others' work waits while the table changes; a table someone holds
    // for long refuses the run instead of stopping every workstation.
    db.limitLockWait(30);
    // Changes are read again inside the transaction, from the table as it now stands.
    const QVector<ColumnChange> changes = changesOf(db, table, fields);
    if (!changes.isEmpty()) {
        if (db.isPostgres()) convertOnPostgres(db, table, changes);
        else WithoutKeptBalanceTriggers(db, table, [&] { remakeOnSqlite(db, table, changes); });
    }
    // The catalogue rows are written before the commit, so they commit together with the table's
    // change.
    for (const ColumnChange &c : changes) recordInCatalogue(db, table, c);
    tx.commit();
}
} // namespace

// Only the exact number word counts as numeric; CustomColumnSpecRefusal rejects any word other
// than the two types before this matters.
bool CustomColumnSpec::numeric() const { return type == kNumber; }

const QStringList &CustomColumnTables()
{
    // This order fixes both the order of re-creation and the progress count.
    static const QStringList tables = {QStringLiteral("DHD_MX"), QStringLiteral("RKD_MX"), QStringLiteral("CKD_MX"),
                                       QStringLiteral("KC_KCDTB")};
    return tables;
}

QString CustomFieldNameRefusal(const QString &name)
{
    if (const QString r = NewColumnNameRefusal(name); !r.isEmpty()) return r;
    if (isOwnColumn(name)) return QStringLiteral("[%1]是数据表自用的字段，不能作为自定义字段！").arg(name);
    return {};
}

QString CustomColumnSpecRefusal(const CustomColumnSpec &f)
{
    if (const QString r = CustomFieldNameRefusal(f.name); !r.isEmpty()) return r;
    if (f.type != kText && f.type != kNumber)
        return QStringLiteral("字段[%1]的类型[%2]只能是字符型或数值型！").arg(f.name, shown(f.type));
    // Text widths run from 1 to 250 characters and numbers from 1 to 18 digits. Decimals may run
    // from 0 to the width, so numeric(6,6) holds only fractions.
    const int maxWidth = f.numeric() ? kMaxDigits : kMaxTextWidth;
    if (f.width < 1 || f.width > maxWidth)
        return QStringLiteral("字段[%1]的宽度[%2]超出允许范围[1 - %3]！").arg(f.name).arg(f.width).arg(maxWidth);
    if (f.numeric() && (f.decimals < 0 || f.decimals > f.width))
        return QStringLiteral("字段[%1]的小数[%2]超出允许范围[0 - %3]！").arg(f.name).arg(f.decimals).arg(f.width);
    return {};
}

CustomColumnsOutcome RecreateCustomColumns(Db &db, const QVector<CustomColumnSpec> &fields,
                                           const std::function<void(int, int)> &progress)
{
    CustomColumnsOutcome out;
    // Every spec is validated before the database is touched, and the first refusal is returned.
    for (const CustomColumnSpec &f : fields)
        if (const QString r = CustomColumnSpecRefusal(f); !r.isEmpty()) {
            out.refusal = r;
            return out;
        }
    // NoStatementLimit stays in place for the whole run, the value scans and the remakes included.
    NoStatementLimit unlimited(db);
    const QStringList &tables = CustomColumnTables();
    try {
        if (const QString r = checkAllValues(db, fields); !r.isEmpty()) {
            out.refusal = r + QStringLiteral("\r帐套数据没有改动。");
            return out;
        }
        // Each table commits on its own, so a later failure leaves the earlier tables re-created;
        // tablesDone lists them.
        for (int i = 0; i < tables.size(); ++i) {
            // progress(i, 4) is called before each table, skipped tables included, and progress(4,
            // 4) at the end.
            if (progress) progress(i, int(tables.size()));
            if (!db.tableExists(tables.at(i))) continue;
            recreateTable(db, tables.at(i), fields);
            out.tablesDone << tables.at(i);
        }
        if (progress) progress(int(tables.size()), int(tables.size()));
    } catch (const DbError &e) {
        out.refusal = e.text();
        out.refusal += out.tablesDone.isEmpty()
            ? QStringLiteral("\r帐套数据没有改动。")
            : QStringLiteral("\r已重新生成的数据表：") + out.tablesDone.join(QStringLiteral("、"))
                + QStringLiteral("；其余数据表没有改动。");
    }
    return out;
}
