#include "core/print/PrintVariables.h"

#include "core/DataModule.h"
#include "core/MsgBox.h"
#include "core/SessionState.h"
#include "core/print/MoneyToChinese.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {
// Quantities as exact decimals: mantissa and digits after the point.
struct Exact {
    __int128 m = 0;
    int s = 0;
};

bool parseExact(const QVariant &v, Exact &out)
{
    QString t = (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        ? QString::number(v.toDouble(), 'f', 6)
        : v.toString().trimmed();
    if (t.isEmpty()) { out = {}; return true; }
    bool neg = false;
    if (t.startsWith(QLatin1Char('-'))) { neg = true; t.remove(0, 1); }
    else if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    if (t.isEmpty() || t == QLatin1String(".") || t.count(QLatin1Char('.')) > 1 || t.size() > 36) return false;
    Exact e;
    bool afterPoint = false;
    for (QChar c : t) {
        if (c == QLatin1Char('.')) { afterPoint = true; continue; }
        if (c.unicode() < '0' || c.unicode() > '9') return false;
        e.m = e.m * 10 + (c.unicode() - '0');
        if (afterPoint) ++e.s;
    }
    if (neg) e.m = -e.m;
    out = e;
    return true;
}

__int128 pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

void align(Exact &a, Exact &b)
{
    if (a.s < b.s) { a.m *= pow10(b.s - a.s); a.s = b.s; }
    else if (b.s < a.s) { b.m *= pow10(a.s - b.s); b.s = a.s; }
}

QString exactText(Exact e)
{
    while (e.s > 0 && e.m % 10 == 0) { e.m /= 10; --e.s; }
    const bool neg = e.m < 0;
    unsigned __int128 u = neg ? static_cast<unsigned __int128>(-e.m) : static_cast<unsigned __int128>(e.m);
    QString digits;
    do { digits.prepend(QChar(char('0' + int(u % 10)))); u /= 10; } while (u > 0);
    while (digits.size() <= e.s) digits.prepend(QLatin1Char('0'));
    if (e.s > 0) digits.insert(digits.size() - e.s, QLatin1Char('.'));
    return neg ? QLatin1Char('-') + digits : digits;
}

// A line's split as exact values, for sums over all lines.
struct SplitExact {
    Exact whole;
    Exact loose;
};

SplitExact splitLine(const PrintRecords &r, int line)
{
    SplitExact out;
    if (!r.line) return out;
    Exact sl;
    if (!parseExact(r.line(line, QStringLiteral("SL")), sl)) sl = {};
    const QVariant perPackage = FormDM->MainConnection.scalar(
        QStringLiteral("select MJSL from BM_SP where BM=?"), {r.line(line, QStringLiteral("SPBM")).toString()});
    Exact mj;
    if (!parseExact(perPackage, mj) || mj.m <= 0) {
        out.loose = sl;
        return out;
    }
    Exact a = sl;
    align(a, mj);
    out.whole.m = a.m / mj.m; // truncates towards zero
    out.loose.m = a.m - mj.m * out.whole.m;
    out.loose.s = a.s;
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
    const int point = name.indexOf(QLatin1Char('.'));
    const QString prefix = name.left(point).trimmed();
    QString field = name.mid(point + 1).trimmed();
    if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
        field = field.mid(1, field.size() - 2).trimmed();
    if (prefix == QLatin1String("SQL_MX")) return kPrintEmpty;
    // The field comes from a template file, which operators may choose
    // themselves: only a plain column name ever reaches a statement.
    if (!IsPlainColumnName(field)) return kPrintEmpty;
    if (prefix == QLatin1String("SQL_ZB")) {
        const QVariant v = r.head ? r.head(field) : QVariant();
        return v.isValid() ? PrintText(v) : kPrintEmpty;
    }
    const QString select = QStringLiteral("select ") + field + QStringLiteral(" from ");
    if (prefix == QLatin1String("BM_GHS"))
        return lookup(select + QStringLiteral("BM_GHS where BM=?"), {headText(r, QStringLiteral("GHSBM"))});
    if (prefix == QLatin1String("BM_CK"))
        return lookup(select + QStringLiteral("BM_CK where BM=?"), {headText(r, QStringLiteral("CKBM"))});
    if (prefix == QLatin1String("BM_DCCK"))
        return lookup(select + QStringLiteral("BM_CK where BM=?"), {headText(r, QStringLiteral("DCCKBM"))});
    if (prefix == QLatin1String("BM_DRCK"))
        return lookup(select + QStringLiteral("BM_CK where BM=?"), {headText(r, QStringLiteral("DRCKBM"))});
    if (prefix == QLatin1String("BM_SP"))
        return lookup(select + QStringLiteral("BM_SP where BM=?"), {currentLineText(r, QStringLiteral("SPBM"))});
    if (prefix == QLatin1String("GG_XTBL"))
        return lookup(select + QStringLiteral("GG_XTBL") + FormDM->MainConnection.limitClause(1), {});
    return kPrintEmpty;
}

// "%12.2f" without leading blanks; 0 gives an empty text.
QString amountFigures(const QString &amount)
{
    qint64 cents = 0;
    if (!ParseMoneyCents(amount, cents)) return amount.trimmed();
    if (cents == 0) return {};
    const quint64 u = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(u / 100) + QLatin1Char('.')
        + QStringLiteral("%1").arg(u % 100, 2, 10, QLatin1Char('0'));
}
} // namespace

bool IsPlainColumnName(const QString &field)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(field).hasMatch();
}

QString PrintText(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: return DateTimeText(value.toDateTime());
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', 15);
    default: break;
    }
    const QString text = value.toString();
    // Exact numerics arrive as text ("12.3000"): print them shortest.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+\\.[0-9]+$"));
    Exact e;
    if (decimal.match(text).hasMatch() && parseExact(text, e)) return exactText(e);
    return text;
}

QString GetPrintValue(const PrintRecords &r, const QString &rawName, const QString &amount, const QString &title)
{
    const QString name = rawName.toUpper();
    if (name.contains(QLatin1Char('.'))) return fieldReference(r, name);
    const SessionState &s = Session();
    Db &db = FormDM->MainConnection;
    if (name == QLatin1String("TITLE")) return s.UnitShortName + title;
    if (name == QLatin1String("DXJE"))
        return QStringLiteral("合计：") + MoneyToChinese(amount) + QStringLiteral(" ￥") + amountFigures(amount);
    if (name == QLatin1String("DX")) return MoneyToChinese(amount);
    if (name == QLatin1String("JQH")) return s.ComputerName;
    if (name == QLatin1String("NOW")) return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (name == QLatin1String("CZYBM")) return s.OperatorCode;
    if (name == QLatin1String("RECORDCOUNT")) return QString::number(r.lineCount);
    if (name == QLatin1String("DWLB"))
        return lookup(QStringLiteral("select L.MC from BM_GHS G,BM_GHSLB L where G.LB=L.BM and G.BM=?"),
                      {headText(r, QStringLiteral("GHSBM"))});
    if (name == QLatin1String("KCSL"))
        return PrintText(db.scalar(QStringLiteral("select sum(KCSL) from KC_KCDTB where CKBM=? and SPBM=?"),
                                   {headText(r, QStringLiteral("CKBM")), currentLineText(r, QStringLiteral("SPBM"))}));
    if (name == QLatin1String("BZSL_JS") || name == QLatin1String("BZSL_SS") || name == QLatin1String("BZSL_DW")) {
        if (r.currentLine < 0) return kPrintEmpty;
        const SplitExact p = splitLine(r, r.currentLine);
        if (name == QLatin1String("BZSL_JS")) return exactText(p.whole);
        if (name == QLatin1String("BZSL_SS")) return exactText(p.loose);
        return exactText(p.whole) + QStringLiteral("件") + exactText(p.loose) + currentLineText(r, QStringLiteral("JLDW"));
    }
    if (name == QLatin1String("BZSLHJ")) {
        Exact whole, loose;
        for (int i = 0; i < r.lineCount; ++i) {
            SplitExact p = splitLine(r, i);
            align(whole, p.whole);
            whole.m += p.whole.m;
            align(loose, p.loose);
            loose.m += p.loose.m;
        }
        return QStringLiteral("整件数合计:") + exactText(whole) + QStringLiteral("  散装数合计:") + exactText(loose);
    }
    return kPrintEmpty;
}

PackageSplit SplitPackages(const PrintRecords &records, int line)
{
    const SplitExact p = splitLine(records, line);
    return {exactText(p.whole), exactText(p.loose)};
}

bool CheckPrintReady()
{
    const SessionState &s = Session();
    if (!s.UnitFullName.isEmpty() && !s.UnitAddress.isEmpty() && !s.UnitPhone.isEmpty()) return false;
    MsgBox(nullptr, QStringLiteral("请先在[系统维护->帐套选项->常规]中设置本单位的全称、简称、地址及电话！"),
           QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
    return true;
}
