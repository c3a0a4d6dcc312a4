/*
 * Builds, writes, reads back and binds defined conditions. Every page builder goes through make,
 * which refuses any item whose column is not a plain or alias-qualified name. text() writes the
 * stored form, and ParseConditionText accepts that same shape again. bound and JoinConditions turn
 * a list into SQL with every value as a parameter.
 */
#include "reports/conditions/QueryCondition.h"

#include "core/db/LikeLiteral.h"

#include <QRegularExpression>

namespace {
const QString kIdent = QStringLiteral("[A-Za-z_][A-Za-z0-9_]*");

QString quoted(const QString &text)
{
    QString q = text;
    // Doubling the quote is the escape the parser undoes: O'Neil is written 'O''Neil' and read
    // back as O'Neil.
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

std::optional<DefinedCondition> make(const ConditionItem &item, const QString &shownOp, const QString &shownValue,
                                     const QString &op, const QVariant &value)
{
    // The shown operator and value may differ from the compared ones, as they do for dates and
    // "属于".
    if (!IsConditionColumn(item.column)) return std::nullopt;
    DefinedCondition c;
    c.caption = item.caption;
    c.shownOp = shownOp;
    c.shownValue = shownValue;
    c.column = item.column;
    c.op = op;
    c.value = value;
    return c;
}

QString dateTimeText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }
} // namespace

bool IsConditionColumn(const QString &column)
{
    // "Z.CKBM" and "CKBM" pass; "a.b.c", "1A" and anything with blanks fail.
    static const QRegularExpression re(QStringLiteral("^%1(\\.%1)?$").arg(kIdent));
    return re.match(column).hasMatch();
}

QString DefinedCondition::text() const
{
    // Numbers are written unquoted and without blanks ("SL>5"), and texts are quoted with blanks;
    // the parser allows both forms, and a quoted "5" stays text.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return column + op + value.value<Decimal>().toPlainString();
    return column + u' ' + op + u' ' + quoted(value.toString());
}

SqlCondition DefinedCondition::bound(const Db &db) const
{
    if (op == QLatin1String("like")) return {db.ciLikeLiteral(column), {value}};
    return {column + u' ' + op + QStringLiteral(" ?"), {value}};
}

std::optional<DefinedCondition> ParseConditionText(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(%1(?:\\.%1)?)\\s*(>=|<=|=|<|>|\\blike\\b)\\s*(?:'((?:[^']|'')*)'|([0-9]+(?:\\.[0-9]+)?))\\s*$")
            .arg(kIdent),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    DefinedCondition c;
    c.column = m.captured(1);
    c.op = m.captured(2).toLower();
    // Group 4 is the unquoted number; a number with like is refused, because a like value is
    // always quoted text.
    if (m.capturedStart(4) >= 0) {
        const auto d = Decimal::parse(m.captured(4));
        if (!d || c.op == QLatin1String("like")) return std::nullopt;
        c.value = d->toVariant();
    } else {
        c.value = m.captured(3).replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    return c;
}

std::optional<DefinedCondition> LookupCondition(const ConditionItem &item, const ConditionChoice &choice)
{
    const QString kind = item.lookupKind();
    const QString shown = choice.name.trimmed();
    if (kind.isEmpty() || choice.code.isEmpty()) return std::nullopt;
    // Kind 3 compares the column with the shown name, not the code; trimming removes kind 4's
    // indentation.
    if (kind == QLatin1String("3")) return make(item, QStringLiteral("="), shown, QStringLiteral("="), shown);
    if (kind == QLatin1String("4"))
        return make(item, QStringLiteral("属于"), shown, QStringLiteral("like"), LikeLiteral(choice.code) + u'%');
    return make(item, QStringLiteral("="), shown, QStringLiteral("="), choice.code);
}

std::optional<DefinedCondition> CodeCondition(const ConditionItem &item, const QString &code, const QString &name)
{
    if (code.isEmpty()) return std::nullopt;
    return make(item, QStringLiteral("="), name, QStringLiteral("="), code);
}

std::optional<DefinedCondition> NumberCondition(const ConditionItem &item, const QString &op, const QString &text)
{
    // Text such as "1.2.3" is refused here, and signs or exponents never reach Decimal::parse.
    static const QRegularExpression plain(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
    if (op != QLatin1String("=") && op != QLatin1String("<") && op != QLatin1String(">")) return std::nullopt;
    if (!plain.match(text).hasMatch()) return std::nullopt;
    const auto d = Decimal::parse(text);
    if (!d) return std::nullopt;
    return make(item, op, text, op, d->toVariant());
}

std::optional<DefinedCondition> TextCondition(const ConditionItem &item, const QString &text)
{
    if (text.isEmpty()) return std::nullopt;
    return make(item, QStringLiteral("包含"), text, QStringLiteral("like"), u'%' + LikeLiteral(text) + u'%');
}

QVector<DefinedCondition> DateConditions(const ConditionItem &item, const QDate &from, const QDate &to)
{
    QVector<DefinedCondition> out;
    if (!from.isValid() || !to.isValid()) return out;
    const auto a = make(item, QStringLiteral(">="), dateTimeText(from), QStringLiteral(">="), dateTimeText(from));
    // The end is compared as less than the next day's midnight, so any time within the last day
    // counts; both conditions or neither are added.
    const auto b = make(item, QStringLiteral("<="), to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"),
                        QStringLiteral("<"), dateTimeText(to.addDays(1)));
    if (a && b) out << *a << *b;
    return out;
}

SqlCondition JoinConditions(const Db &db, const QVector<DefinedCondition> &conditions)
{
    SqlCondition out;
    for (const DefinedCondition &c : conditions) {
        // Values are appended in list order, matching the order of the placeholders in the joined
        // text.
        const SqlCondition b = c.bound(db);
        if (!out.isEmpty()) out.sql += QStringLiteral(" and ");
        out += b;
    }
    return out;
}
