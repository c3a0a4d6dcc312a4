/*
 * Splits template text into literal and bracketed parts, resolves field names, and turns values
 * into text. It also does exact decimal arithmetic on number texts. Numbers are parsed into a
 * 128-bit mantissa plus a decimal scale, so rounding (ReportFormatDecimals) and summing
 * (ReportExactSum) never go through binary floating point. decimalText turns a mantissa and scale
 * back into text.
 */
#include "core/report/ReportExpr.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace {

// The most decimals any parsed number or requested rounding may have.
constexpr int kMaxScale = 18;

// 10 to the n by repeated multiplication; the callers here keep n at 37 or less, within the signed
// 128-bit range.
__int128 pow10(int n)
{
    __int128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// "-12.340" -> mantissa -12340, scale 3. False for anything else.
bool parseDecimal(const QString &raw, __int128 *mantissa, int *scale)
{
    const QString s = raw.trimmed();
    if (s.isEmpty())
        return false;
    int i = 0;
    bool negative = false;
    if (s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+')) {
        negative = s[0] == QLatin1Char('-');
        ++i;
    }
    __int128 m = 0;
    int sc = 0, digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        // A second point falls to the invalid branch; only ASCII digits count, so other Unicode
        // digits fail.
        if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (c.isDigit() && c.unicode() < 128) {
            // At most 36 digits, so the mantissa stays below 10^36.
            if (digits >= 36)
                return false;
            m = m * 10 + (c.unicode() - '0');
            ++digits;
            if (point && ++sc > kMaxScale)
                return false;
        } else {
            return false;
        }
    }
    // A lone sign or point has no digits and fails, while "5." and ".5" pass with scale 0 and 1.
    if (digits == 0)
        return false;
    *mantissa = negative ? -m : m;
    *scale = sc;
    return true;
}

QString decimalText(__int128 m, int scale)
{
    const bool negative = m < 0;
    if (negative)
        m = -m;
    QString digits;
    // The do loop writes at least one digit, so zero prints as "0".
    do {
        digits.prepend(QChar('0' + int(m % 10)));
        m /= 10;
    } while (m > 0);
    // Zeros are padded so a digit stays before the point: mantissa 5 at scale 3 becomes "0005",
    // then "0.005".
    while (digits.size() <= scale)
        digits.prepend(QLatin1Char('0'));
    if (scale > 0)
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    bool zero = true;
    for (QChar c : digits)
        if (c != QLatin1Char('0') && c != QLatin1Char('.'))
            zero = false;
    return negative && !zero ? QLatin1Char('-') + digits : digits;
}

} // namespace

QList<ReportTextPart> SplitReportText(const QString &text)
{
    QList<ReportTextPart> parts;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        // "[[" is an escaped bracket and yields a literal '[', as EscapeReportText writes it.
        if (text[i] == QLatin1Char('[') && i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
            literal += QLatin1Char('[');
            i += 2;
            continue;
        }
        // A '[' with no matching ']' falls through and is kept as literal text.
        if (text[i] == QLatin1Char('[')) {
            // The matching bracket, allowing nested ones inside.
            int depth = 0, j = i;
            for (; j < text.size(); ++j) {
                if (text[j] == QLatin1Char('['))
                    ++depth;
                else if (text[j] == QLatin1Char(']') && --depth == 0)
                    break;
            }
            if (j < text.size()) {
                if (!literal.isEmpty())
                    parts << ReportTextPart {false, literal};
                literal.clear();
                // The inner text is trimmed and keeps nested brackets: "[SUM([A])]" gives the
                // expression "SUM([A])".
                parts << ReportTextPart {true, text.mid(i + 1, j - i - 1).trimmed()};
                i = j + 1;
                continue;
            }
        }
        literal += text[i++];
    }
    if (!literal.isEmpty())
        parts << ReportTextPart {false, literal};
    return parts;
}

QString EscapeReportText(const QString &text)
{
    QString out = text;
    return out.replace(QLatin1Char('['), QStringLiteral("[["));
}

QString ReportSumField(const QString &expr)
{
    // SUM in any case, with optional brackets and spaces around the field: "sum( [SQL_MX."JE"] )"
    // yields JE; anything else gives an empty string.
    static const QRegularExpression re(QStringLiteral("^\\s*SUM\\s*\\(\\s*\\[?(.*?)\\]?\\s*\\)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(expr);
    return m.hasMatch() ? ReportFieldOfName(m.captured(1)) : QString();
}

QString ReportFieldOfName(const QString &name, QString *prefix)
{
    // Only the first dot splits prefix from field, so "A.B.C" gives prefix A and field B.C;
    // enclosing double quotes are then stripped.
    const int dot = name.indexOf(QLatin1Char('.'));
    QString field = dot < 0 ? name : name.mid(dot + 1);
    if (prefix)
        *prefix = dot < 0 ? QString() : name.left(dot).trimmed();
    field = field.trimmed();
    if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
        field = field.mid(1, field.size() - 2).trimmed();
    return field;
}

QString ReportValueText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // 15 significant digits hide binary noise: 0.1+0.2 prints "0.3".
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return value.toString();
    }
}

QString ReportFormatDecimals(const QString &text, int decimals)
{
    __int128 m = 0;
    int scale = 0;
    // Text that is not a plain decimal, or decimals outside 0..18, comes back unchanged.
    if (decimals < 0 || decimals > kMaxScale || !parseDecimal(text, &m, &scale))
        return text;
    // 36 digits and 18 more decimals would pass the 128-bit range.
    const __int128 limit = pow10(37);
    // Scaling up is refused when the mantissa would reach 10^37, and the text is kept as it is.
    if (scale < decimals && (m >= limit / pow10(decimals - scale) || -m >= limit / pow10(decimals - scale)))
        return text;
    if (scale < decimals) {
        m *= pow10(decimals - scale);
    } else if (scale > decimals) {
        const __int128 div = pow10(scale - decimals);
        const __int128 half = div / 2;
        // Rounds half away from zero: "2.345" at 2 decimals is (2345+5)/10 = 235, "2.35"; "-2.345"
        // gives "-2.35".
        m = m < 0 ? -((-m + half) / div) : (m + half) / div;
    }
    return decimalText(m, decimals);
}

void ReportExactSum::add(const QVariant &value)
{
    __int128 m = 0;
    int scale = 0;
    // Values that aren't plain decimals, such as text or null, are skipped and not counted.
    if (!parseDecimal(ReportValueText(value), &m, &scale))
        return;
    // Both sides take the larger scale before adding: 1.5 then 0.25 turns 15 into 150 at scale 2,
    // plus 25 is 175, "1.75".
    if (scale > m_scale) {
        m_mantissa *= pow10(scale - m_scale);
        m_scale = scale;
    } else {
        m *= pow10(m_scale - scale);
    }
    m_mantissa += m;
    ++m_count;
}

void ReportExactSum::clear()
{
    m_mantissa = 0;
    m_scale = 0;
    m_count = 0;
}

// The sum keeps the largest scale seen, so 1.5 plus 2.50 prints "4.00".
QString ReportExactSum::text() const { return decimalText(m_mantissa, m_scale); }
