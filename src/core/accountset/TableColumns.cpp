/*
 * Describes a table's columns, either from the catalogue or from the columns the database reports,
 * and converts single values between their stored form and data-file text. TableColumnsOf takes
 * the catalogue's entry for each column the table has and types any other column by
 * SizeColumnNumber. ColumnCellText writes a value out according to its type word. ColumnValueOf
 * parses a cell back, checking width, the custom-field name rule, the 32-bit range, numeric
 * precision and base64 form, and throws DbError when something does not fit.
 */
#include "core/accountset/TableColumns.h"

#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/CustomColumns.h"
#include "core/numbers/Decimal.h"

#include <algorithm>
#include <limits>

namespace {
TableColumn fromCatalog(const CatalogColumn &c)
{
    // A column whose catalogue entry forbids NULL is marked as a key.
    TableColumn column{c.mc, c.lx.toLower(), c.kd, c.xsw, !c.allowNull};
    // A custom field's name comes into the set by the table import too.
    if (c.tableName.trimmed().compare(QLatin1String("GG_ZD"), Qt::CaseInsensitive) == 0
        && c.mc.trimmed().compare(QLatin1String("MC"), Qt::CaseInsensitive) == 0)
        column.rule = [](const QString &text) { return CustomFieldNameRefusal(text.trimmed()); };
    return column;
}

// 10^digits, the first value with more than `digits` digits before the point.
const Decimal &wholeDigitsLimit(int digits)
{
    // The 37 limits, 10^0 to 10^36, are built once on the first call. Digits outside 0..36 are
    // clamped, so any larger gap is checked against 10^36.
    static const QVector<Decimal> limits = [] {
        QVector<Decimal> v;
        for (int d = 0; d <= 36; ++d) v << Decimal::fromString(QStringLiteral("1") + QString(d, QLatin1Char('0')));
        return v;
    }();
    return limits[std::clamp(digits, 0, 36)];
}

QString shown(const QString &text)
{
    // Error messages show at most 40 characters of a value, followed by an ellipsis.
    return text.size() > 40 ? text.left(40) + QStringLiteral("…") : text;
}
} // namespace

QVector<TableColumn> CatalogTableColumns(const AccountSetCatalog &catalog, const QString &table)
{
    QVector<TableColumn> columns;
    for (const CatalogColumn &c : catalog.columnsOf(table)) columns << fromCatalog(c);
    return columns;
}

QVector<TableColumn> TableColumnsOf(const Db &db, const AccountSetCatalog &catalog, const QString &table)
{
    QVector<TableColumn> columns;
    for (const QString &name : db.columnNames(table)) {
        if (const CatalogColumn *c = catalog.column(table, name)) {
            columns << fromCatalog(*c);
            continue;
        }
        // A column the catalogue lacks is typed by SizeColumnNumber: 0 gives varchar(200), a
        // positive number gives int, and a negative one gives text with the name kept as the
        // database reports it.
        const int size = SizeColumnNumber(table, name);
        if (size == 0) columns << TableColumn{name.toUpper(), QStringLiteral("varchar"), 200, 0, false};
        else if (size > 0) columns << TableColumn{name.toUpper(), QStringLiteral("int"), 0, 0, false};
        else columns << TableColumn{name, QStringLiteral("text"), 0, 0, false};
    }
    return columns;
}

QVariant ColumnCellText(const TableColumn &column, const QVariant &stored)
{
    // Both an invalid and a null variant give null, never empty text.
    if (!stored.isValid() || stored.isNull()) return {};
    const QString &lx = column.lx;
    if (lx == QLatin1String("numeric")) return Decimal::fromVariant(stored, column.xsw).toString(column.xsw);
    if (lx == QLatin1String("int") || lx == QLatin1String("identity"))
        return Decimal::fromVariant(stored, 0).toString(0);
    if (lx == QLatin1String("datetime")) {
        const QDateTime dt = ParseDbDateTime(stored);
        return dt.isValid() ? DateTimeText(dt) : stored.toString();
    }
    if (lx == QLatin1String("image")) return QString::fromLatin1(stored.toByteArray().toBase64());
    return stored.toString();
}

QVariant ColumnValueOf(const TableColumn &column, const QVariant &cell)
{
    if (!cell.isValid() || cell.isNull()) return {};
    const QString text = cell.toString();
    const QString &lx = column.lx;
    // Text is not trimmed, so surrounding spaces count toward the width, and an empty cell stays
    // empty text rather than null.
    if (lx == QLatin1String("varchar") || lx == QLatin1String("text")) {
        if (lx == QLatin1String("varchar") && column.kd > 0 && text.size() > column.kd)
            throw DbError(QStringLiteral("值[%1]有%2个字符，超过列的宽度%3").arg(shown(text)).arg(text.size()).arg(column.kd));
        if (column.rule)
            if (const QString refusal = column.rule(text); !refusal.isEmpty()) throw DbError(refusal);
        return text;
    }
    // Cells of the other types are trimmed first, and a blank cell becomes null.
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    if (lx == QLatin1String("int") || lx == QLatin1String("identity")) {
        bool ok = false;
        // The value is parsed as 64-bit, then held to the qint32 range: "3000000000" parses but is
        // refused.
        const qlonglong n = t.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            throw DbError(QStringLiteral("值[%1]不是整数").arg(shown(t)));
        return n;
    }
    if (lx == QLatin1String("numeric")) {
        const std::optional<Decimal> d = Decimal::parse(t);
        if (!d) throw DbError(QStringLiteral("值[%1]不是数字").arg(shown(t)));
        // The value is rounded to the scale before the range check. For numeric(5,2) the limit is
        // 10^3, so 999.99 passes and 1000 is refused. When kd is not above xsw, no limit is
        // checked.
        const Decimal v = d->round(column.xsw);
        // At most precision - scale digits before the point.
        if (column.kd > column.xsw && v.abs() >= wholeDigitsLimit(column.kd - column.xsw))
            throw DbError(QStringLiteral("值[%1]超出列的范围numeric(%2,%3)").arg(t).arg(column.kd).arg(column.xsw));
        return v.toVariant();
    }
    if (lx == QLatin1String("datetime")) {
        const QDateTime dt = ParseDbDateTime(t);
        if (!dt.isValid()) throw DbError(QStringLiteral("值[%1]不是日期").arg(shown(t)));
        return dt;
    }
    if (lx == QLatin1String("image")) {
        const auto decoded = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // A cell passes only if strict decoding succeeds, its length is a multiple of 4, and it
        // survives a Latin-1 round trip, which refuses characters that toLatin1 would have
        // replaced.
        if (!decoded || t.size() % 4 != 0 || QString::fromLatin1(t.toLatin1()) != t)
            throw DbError(QStringLiteral("值[%1]不是base64编码的数据").arg(shown(t)));
        return *decoded;
    }
    return text;
}
