/*
 * Answers the variables of a print template for one document. GetPrintValue upper-cases the name,
 * hands dotted names to fieldReference, and answers the rest from the session, the amount text or
 * the database. fieldReference either reads the head or runs a one-value query on a master table,
 * keyed by a head code or by the current line's code. Package counts come from splitLine, which
 * divides a line's SL exactly by the goods item's MJSL; SplitPackages gives callers the same
 * split. Every query goes through FormDM->MainConnection, and a name that cannot be answered gives
 * kPrintEmpty.
 */
#include "core/print/PrintVariables.h"

#include "core/session/DataModule.h"
#include "core/db/SecretColumns.h"
#include "core/numbers/Decimal.h"
#include "core/ui/MsgBox.h"
#include "core/session/SessionState.h"
#include "core/print/MoneyToChinese.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

namespace {
// A line's split, exact, for sums over all lines.
struct SplitExact {
    // Whole packages; zero when the line has no usable units per package.
    Decimal whole;
    // The rest after the whole packages; the full quantity when no split can be made.
    Decimal loose;
};

// whole := trunc(SL / MJSL) on the exact values; loose := SL − MJSL × whole.
SplitExact splitLine(const PrintRecords &r, int line)
{
    SplitExact out;
    // Without a line reader both parts stay zero.
    if (!r.line) return out;
    bool ok = false;
    const Decimal sl = Decimal::fromVariant(r.line(line, QStringLiteral("SL")), &ok);
    // One query per call, so BZSLHJ queries once for each line.
    const QVariant perPackage = FormDM->MainConnection.scalar(
        QStringLiteral("select MJSL from BM_SP where BM=?"), {r.line(line, QStringLiteral("SPBM")).toString()});
    const Decimal mj = Decimal::fromVariant(perPackage, &ok);
    // A missing or unreadable MJSL, or zero or negative units per package, leaves everything
    // loose; this also keeps the division below away from zero.
    if (!ok || mj.sign() <= 0) {
        out.loose = sl;
        return out;
    }
    // Both mantissas are brought to the larger scale so that their integer quotient is the
    // quotient of the values. SL 2.5 (25, scale 1) and MJSL 1 (1, scale 0) give 25 / 10 = 2 whole
    // and 2.5 − 2 = 0.5 loose.
    const int scale = std::max(sl.scale(), mj.scale());
    Decimal::Mantissa a = sl.mantissa(), b = mj.mantissa();
    for (int i = sl.scale(); i < scale; ++i) a *= 10;
    for (int i = mj.scale(); i < scale; ++i) b *= 10;
    // A negative quantity splits the same way: SL −25 by 12 gives −2 whole and −1 loose.
    out.whole = Decimal::fromRaw(a / b, 0); // integer division truncates towards zero
    out.loose = sl - mj * out.whole;
    return out;
}

QString lookup(const QString &sql, const QVariantList &params)
{
    return PrintText(FormDM->MainConnection.scalar(sql, params));
}

QString headText(const PrintRecords &r, const QString &field)
{
    return r.head ? r.head(field).toString() : QString();
}

QString currentLineText(const PrintRecords &r, const QString &field)
{
    return r.line && r.currentLine >= 0 ? r.line(r.currentLine, field).toString() : QString();
}

// prefix."FIELD": the value of a field reference, "empty" when unresolved.
QString fieldReference(const PrintRecords &r, const QString &name)
{
    // GetPrintValue has already upper-cased name. Only the first dot splits it: BM_SP.MC gives
    // prefix BM_SP and field MC.
    const int point = name.indexOf(QLatin1Char('.'));
    const QString prefix = name.left(point).trimmed();
    QString field = name.mid(point + 1).trimmed();
    // A quoted field, as in SQL_ZB."FIELD", loses its quotes before it is checked.
    if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
        field = field.mid(1, field.size() - 2).trimmed();
    // Passwords are never printed, whichever table a template names.
    if (IsSecretColumn(field)) return QString();
    // A secret column answers an empty text, not kPrintEmpty. SQL_MX references are left to the
    // report.
    if (prefix == QLatin1String("SQL_MX")) return kPrintEmpty;
    // The field comes from a template file, which operators may choose
    // themselves: only a plain column name ever reaches a statement.
    if (!IsPlainColumnName(field)) return kPrintEmpty;
    // Head fields come straight from the head reader; a field the head lacks gives an invalid
    // QVariant and so kPrintEmpty.
    if (prefix == QLatin1String("SQL_ZB")) {
        const QVariant v = r.head ? r.head(field) : QVariant();
        return v.isValid() ? PrintText(v) : kPrintEmpty;
    }
    // Only the column name is spliced into the statement, after the IsPlainColumnName check; each
    // key value is bound as a parameter.
    const QString select = QStringLiteral("select ") + field + QStringLiteral(" from ");
    if (prefix == QLatin1String("BM_GHS"))
        return lookup(select + QStringLiteral("BM_GHS where BM=?"), {headText(r, QStringLiteral("GHSBM"))});
    if (prefix == QLatin1String("BM_CK"))
        return lookup(select + QStringLiteral("BM_CK where BM=?"), {headText(r, QStringLiteral("CKBM"))});
    // BM_DCCK and BM_DRCK both query table BM_CK, keyed by the head's DCCKBM and DRCKBM codes.
    if (prefix == QLatin1String("BM_DCCK"))
        return lookup(select + QStringLiteral("BM_CK where BM=?"), {headText(r, QStringLiteral("DCCKBM"))});
    if (prefix == QLatin1String("BM_DRCK"))
        return lookup(select + QStringLiteral("BM_CK where BM=?"), {headText(r, QStringLiteral("DRCKBM"))});
    // Goods fields follow the line being printed, not the head; with no current line the key is
    // empty.
    if (prefix == QLatin1String("BM_SP"))
        return lookup(select + QStringLiteral("BM_SP where BM=?"), {currentLineText(r, QStringLiteral("SPBM"))});
    // GG_XTBL has no key: the single row the limit clause allows answers.
    if (prefix == QLatin1String("GG_XTBL"))
        return lookup(select + QStringLiteral("GG_XTBL") + FormDM->MainConnection.limitClause(1), {});
    // The captions of the goods attributes (规格 ...), as the windows title
    // the columns SX01 to SX04.
    if (prefix == QLatin1String("GG_SX"))
        return lookup(select + QStringLiteral("GG_SX") + FormDM->MainConnection.limitClause(1), {});
    // An unknown prefix is left to the report.
    return kPrintEmpty;
}

// "%12.2f" without leading blanks; 0 gives an empty text.
QString amountFigures(const QString &amount)
{
    // An amount whose cents are 123450 gives 1234.50; −5 cents gives −0.05.
    qint64 cents = 0;
    // Text that is not a money amount prints as given, without surrounding blanks.
    if (!ParseMoneyCents(amount, cents)) return amount.trimmed();
    if (cents == 0) return {};
    // The magnitude is taken in unsigned arithmetic, so even the most negative qint64 has a
    // representable absolute value.
    const quint64 u = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(u / 100) + QLatin1Char('.')
        + QStringLiteral("%1").arg(u % 100, 2, 10, QLatin1Char('0'));
}
} // namespace

bool IsPlainColumnName(const QString &field)
{
    // Anchored at both ends: an empty name fails, as does one that starts with a digit or holds a
    // blank, dot, quote or parenthesis.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(field).hasMatch();
}

QString PrintText(const QVariant &value)
{
    // Null and invalid values print as an empty text.
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: return DateTimeText(value.toDateTime());
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
    // Fifteen significant digits drop binary noise: 0.1 + 0.2 prints as 0.3.
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', 15);
    default: break;
    }
    const QString text = value.toString();
    // Exact numerics arrive as text ("12.3000"): print them shortest.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+\\.[0-9]+$"));
    // Only texts with a decimal point match. Integers, other texts and matches that Decimal::parse
    // rejects print unchanged.
    if (decimal.match(text).hasMatch())
        if (const auto d = Decimal::parse(text)) return d->toPlainString();
    return text;
}

QString GetPrintValue(const PrintRecords &r, const QString &rawName, const QString &amount, const QString &title)
{
    // Upper-casing once here makes every name compare case-insensitively, and fieldReference gets
    // the upper-cased name.
    const QString name = rawName.toUpper();
    if (name.contains(QLatin1Char('.'))) return fieldReference(r, name);
    const SessionState &s = Session();
    Db &db = FormDM->MainConnection;
    if (name == QLatin1String("TITLE")) return s.UnitShortName + title;
    // DXJE joins the amount in capitals and in figures; a zero amount leaves nothing after the ￥.
    if (name == QLatin1String("DXJE"))
        return QStringLiteral("合计：") + MoneyToChinese(amount) + QStringLiteral(" ￥") + amountFigures(amount);
    if (name == QLatin1String("DX")) return MoneyToChinese(amount);
    if (name == QLatin1String("JQH")) return s.ComputerName;
    if (name == QLatin1String("NOW")) return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (name == QLatin1String("CZYBM")) return s.OperatorCode;
    // RECORDCOUNT counts all lines, not just those of the current page.
    if (name == QLatin1String("RECORDCOUNT")) return QString::number(r.lineCount);
    if (name == QLatin1String("DWLB"))
        return lookup(QStringLiteral("select L.MC from BM_GHS G,BM_GHSLB L where G.LB=L.BM and G.BM=?"),
                      {headText(r, QStringLiteral("GHSBM"))});
    // KCSL sums stock for the head's CKBM and the current line's SPBM. When no rows match, SQL
    // gives a null sum, which prints as an empty text.
    if (name == QLatin1String("KCSL"))
        return PrintText(db.scalar(QStringLiteral("select sum(KCSL) from KC_KCDTB where CKBM=? and SPBM=?"),
                                   {headText(r, QStringLiteral("CKBM")), currentLineText(r, QStringLiteral("SPBM"))}));
    if (name == QLatin1String("BZSL_JS") || name == QLatin1String("BZSL_SS") || name == QLatin1String("BZSL_DW")) {
        // Package counts need a current line; with no lines the name is left to the report.
        if (r.currentLine < 0) return kPrintEmpty;
        const SplitExact p = splitLine(r, r.currentLine);
        if (name == QLatin1String("BZSL_JS")) return p.whole.toPlainString();
        if (name == QLatin1String("BZSL_SS")) return p.loose.toPlainString();
        // A split of 2 whole and 1 loose prints as 2件1, followed by the line's JLDW.
        return p.whole.toPlainString() + QStringLiteral("件") + p.loose.toPlainString()
            + currentLineText(r, QStringLiteral("JLDW"));
    }
    if (name == QLatin1String("BZSLHJ")) {
        Decimal whole, loose;
        // Each line is split on its own and the parts are summed exactly. Lines of 25 and 7 with
        // 12 per package give 2+0 whole and 1+7 loose, so 2 and 8.
        for (int i = 0; i < r.lineCount; ++i) {
            const SplitExact p = splitLine(r, i);
            whole += p.whole;
            loose += p.loose;
        }
        return QStringLiteral("整件数合计:") + whole.toPlainString() + QStringLiteral("  散装数合计:") + loose.toPlainString();
    }
    // Any other name is left to the report.
    return kPrintEmpty;
}

PackageSplit SplitPackages(const PrintRecords &records, int line)
{
    const SplitExact p = splitLine(records, line);
    return {p.whole, p.loose};
}

bool CheckPrintReady()
{
    const SessionState &s = Session();
    // False means all three values are set and printing may go on. Any one of them empty brings
    // the warning.
    if (!s.UnitFullName.isEmpty() && !s.UnitAddress.isEmpty() && !s.UnitPhone.isEmpty()) return false;
    MsgBox(nullptr, QStringLiteral("请先在[系统维护->帐套选项->常规]中设置本单位的全称、简称、地址及电话！"),
           QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
    return true;
}
