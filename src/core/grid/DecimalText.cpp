/*
 * Implements ScaledDecimal, an exact decimal held as a 128-bit integer count of units with a
 * power-of-ten scale, and the grid's number formatting on top of it. parse() reads a sign, digits,
 * one point and an optional exponent into units and scale, limiting significant digits to 36 and
 * the scale to 18. Sums and comparisons first raise both operands to the larger scale, and
 * toText() rounds or pads to the requested decimals.
 */
#include "core/grid/DecimalText.h"

#include <QRegularExpression>
#include <algorithm>

namespace {
constexpr int kMaxScale = 18; // keeps 10^scale and the sums well inside 128 bits

// Computes 10^n by repeated multiplication; n ≤ 0 gives 1.
__int128 pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}
} // namespace

std::optional<ScaledDecimal> ScaledDecimal::parse(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    __int128 units = 0;
    int scale = 0, digits = 0;
    bool point = false, anyDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            anyDigit = true;
            if (digits >= 36) return std::nullopt; // beyond any column of ours
            // Leading zeros are not counted as significant, so "000012" counts 2 digits.
            if (units != 0 || c != '0') ++digits;
            units = units * 10 + (c.unicode() - '0');
            if (point) ++scale;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            // Any other character ends the digits; only an exponent may follow them.
            break;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (i < text.size()) {
        if (text[i] != 'e' && text[i] != 'E') return std::nullopt;
        bool ok = false;
        const int exp = text.mid(i + 1).toInt(&ok);
        if (!ok || exp > 18 || exp < -18) return std::nullopt;
        // Example: "1.5e-3" reads units 15 with scale 1, then scale 1+3 = 4, which is 15/10^4 =
        // 0.0015.
        scale -= exp;
    }
    // A negative scale is folded into the units: "12e3" reads units 12 with scale -3 and becomes
    // 12000 with scale 0.
    if (scale < 0) {
        if (digits - scale > 36) return std::nullopt;
        units *= pow10(-scale);
        scale = 0;
    }
    ScaledDecimal d(negative ? -units : units, scale);
    // The text comes back with exactly 18 places, so the second parse returns at scale 18.
    if (scale > kMaxScale) {
        // Far below any display: keep kMaxScale places, rounded.
        const QString t = d.toText(kMaxScale);
        return parse(t);
    }
    return d;
}

std::optional<ScaledDecimal> ScaledDecimal::fromVariant(const QVariant &v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return parse(v.toString());
}

ScaledDecimal ScaledDecimal::rescaled(int scale) const
{
    if (scale <= m_scale) return *this;
    return ScaledDecimal(m_units * pow10(scale - m_scale), scale);
}

ScaledDecimal ScaledDecimal::operator+(const ScaledDecimal &o) const
{
    const int s = std::max(m_scale, o.m_scale);
    return ScaledDecimal(rescaled(s).m_units + o.rescaled(s).m_units, s);
}

int ScaledDecimal::compare(const ScaledDecimal &o) const
{
    const int s = std::max(m_scale, o.m_scale);
    const __int128 a = rescaled(s).m_units, b = o.rescaled(s).m_units;
    return a < b ? -1 : (a > b ? 1 : 0);
}

QString ScaledDecimal::toText(int decimals) const
{
    decimals = std::clamp(decimals, 0, kMaxScale);
    __int128 u = m_units;
    const bool negative = u < 0;
    if (negative) u = -u;
    if (decimals < m_scale) {
        const __int128 div = pow10(m_scale - decimals);
        // Example: 1.25 (units 125, scale 2) to one place gives div 10, rest 5 and u 12; since 5*2
        // ≥ 10, u becomes 13, giving "1.3".
        const __int128 rest = u % div;
        u /= div;
        if (rest * 2 >= div) ++u; // half away from zero (sign applied below)
    } else {
        u *= pow10(decimals - m_scale);
    }
    QString digits;
    if (u == 0) digits = QStringLiteral("0");
    while (u > 0) {
        digits.prepend(QChar('0' + int(u % 10)));
        u /= 10;
    }
    if (decimals > 0) {
        while (digits.size() <= decimals) digits.prepend('0');
        digits.insert(digits.size() - decimals, '.');
    }
    // A negative value that rounds to zero prints without a minus sign: -0.004 at two places gives
    // "0.00".
    const bool allZero = !digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negative && !allZero ? QStringLiteral("-") : QString()) + digits;
}

QString ScaledDecimal::toPlainText() const
{
    // Examples: "1.2500" becomes "1.25" and "3.000" becomes "3".
    QString t = toText(m_scale);
    if (t.contains('.')) {
        while (t.endsWith('0')) t.chop(1);
        if (t.endsWith('.')) t.chop(1);
    }
    return t;
}

QString FormatDecimalValue(const QVariant &v, int decimals)
{
    if (!v.isValid() || v.isNull()) return QString();
    const QString text = v.toString();
    if (text.trimmed().isEmpty()) return QString();
    const auto d = ScaledDecimal::parse(text);
    // Text that does not parse is shown unchanged.
    return d ? d->toText(decimals) : text;
}
