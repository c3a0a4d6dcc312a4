/*
 * Implements Decimal as a 128-bit mantissa and a scale, with every scale change made by
 * multiplying or dividing by a power of ten from one cached table. Text is read first by a quick
 * reader for plain decimals of up to 18 significant digits, then by a full reader that handles
 * exponents and rounds fractions beyond the widest scale. Doubles are read from their shortest
 * scientific digits, falling back to their 15-digit text. Checked helpers turn every mantissa
 * overflow into DecimalOverflow, and rounding in shiftDownRounded, round and divided goes half
 * away from zero. At start-up, QString converters are registered so that QVariant can turn a
 * Decimal into text and back.
 */
#include "core/numbers/Decimal.h"

#include <QHashFunctions>
#include <array>
#include <charconv>
#include <cmath>

namespace {
using M = Decimal::Mantissa;
constexpr int kMaxDigits = 38; // 10^38 - 1 still fits a signed 128-bit integer

M pow10(int n)
{
    // Built once, on the first call, holding 10^0 through 10^38; any shift outside that range
    // throws DecimalOverflow instead of reading past the table.
    static const auto table = [] {
        std::array<M, kMaxDigits + 1> t{};
        t[0] = 1;
        for (int i = 1; i <= kMaxDigits; ++i) t[i] = t[i - 1] * 10;
        return t;
    }();
    if (n < 0 || n > kMaxDigits) throw DecimalOverflow();
    return table[n];
}

M checkedMul(M a, M b)
{
    M r;
    if (__builtin_mul_overflow(a, b, &r)) throw DecimalOverflow();
    return r;
}

M checkedAdd(M a, M b)
{
    M r;
    if (__builtin_add_overflow(a, b, &r)) throw DecimalOverflow();
    return r;
}

M absM(M v) { return v < 0 ? -v : v; }

// Divides by 10^d, rounding half away from zero.
M shiftDownRounded(M m, int d)
{
    if (d <= 0) return m;
    if (d > kMaxDigits) return 0; // |m| < 10^38.3 < half of 10^39
    const M p = pow10(d);
    M q = m / p;
    const M r = absM(m % p);
    // The remainder's magnitude against half the divisor decides: 125 shifted by 1 gives q 12, r
    // 5, and 5 >= 5 makes it 13; -125 gives -12 and then -13.
    if (r >= p - r) q += (m < 0 ? -1 : 1);
    return q;
}

// Writes the digits backwards from the end of the buffer; 48 places hold the 39 digits of any
// 128-bit magnitude.
QString digitsOf(M v) // v >= 0
{
    if (v == 0) return QStringLiteral("0");
    char buf[48];
    int i = sizeof buf;
    while (v > 0) {
        buf[--i] = char('0' + int(v % 10));
        v /= 10;
    }
    return QString::fromLatin1(buf + i, int(sizeof buf) - i);
}

void registerConverters()
{
    QMetaType::registerConverter<Decimal, QString>([](const Decimal &d) { return d.toString(); });
    QMetaType::registerConverter<QString, Decimal>([](const QString &s) { return Decimal::fromString(s); });
}
// The comma expression runs the registration during this file's static initialisation.
const bool kConvertersRegistered = (registerConverters(), true);
} // namespace

Decimal Decimal::fromRaw(Mantissa mantissa, int scale)
{
    // Any scale outside 0..kMaxScale is refused, so every Decimal built here has a scale between 0
    // and 36.
    if (scale < 0 || scale > kMaxScale) throw DecimalOverflow();
    Decimal d;
    d.m_m = mantissa;
    d.m_s = scale;
    return d;
}

namespace {
// The usual text, [sign]digits[.digits] with at most 18 significant digits
// and a scale within bounds (every number a database hands back), read
// straight into the mantissa; nullopt leaves any other text to the full
// reading below. Reports read hundreds of thousands of such values.
std::optional<Decimal> plainDecimal(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool negative = false;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
    qint64 m = 0;
    int significant = 0, fraction = 0;
    bool anyDigit = false, seenPoint = false;
    for (; i < n; ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
            if (seenPoint) ++fraction;
            // Leading zeros are not significant: "0.000123" counts 3 significant digits and 6
            // fraction digits, giving 123 at scale 6. The limit of 18 keeps m below 10^18, inside
            // qint64.
            if ((m != 0 || c != u'0') && ++significant > 18) return std::nullopt;
            m = m * 10 + (c - u'0');
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else {
            return std::nullopt;
        }
    }
    // A text with no digit at all ("", "-", ".") is refused; more than 36 fraction digits go to
    // the full reader, which rounds them away.
    if (!anyDigit || fraction > Decimal::kMaxScale) return std::nullopt;
    return Decimal::fromRaw(negative ? -M(m) : M(m), fraction);
}
} // namespace

std::optional<Decimal> Decimal::parse(QStringView text)
{
    const QStringView t = text.trimmed();
    if (const auto plain = plainDecimal(t)) return plain;
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool negative = false;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
    QString digits; // all mantissa digits, integer and fraction
    int fraction = 0;
    bool seenPoint = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            digits += c;
            if (seenPoint) ++fraction;
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else {
            // Stops at the first other character so that an exponent can be read next; anything
            // else is refused at the end check.
            break;
        }
    }
    if (digits.isEmpty()) return std::nullopt;
    long exponent = 0;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (t[i] == u'+' || t[i] == u'-')) expNegative = t[i++] == u'-';
        const qsizetype start = i;
        for (; i < n && t[i] >= u'0' && t[i] <= u'9'; ++i) {
            exponent = exponent * 10 + (t[i].unicode() - u'0');
            // The cap keeps the zeros padded in below bounded; a larger exponent makes the text no
            // number.
            if (exponent > 100000) return std::nullopt;
        }
        if (i == start) return std::nullopt;
        if (expNegative) exponent = -exponent;
    }
    if (i != n) return std::nullopt;

    // "1.5e3" has digits "15", fraction 1 and exponent 3, so scale -2 pads to "1500" at scale 0;
    // "2.5e-1" keeps "25" at scale 2, that is 0.25.
    long scale = fraction - exponent;
    if (scale < 0) {
        digits += QString(int(-scale), u'0');
        scale = 0;
    }
    // Leading zeros carry nothing; surplus fraction beyond the widest scale
    // is rounded away.
    qsizetype lead = 0;
    while (lead < digits.size() - 1 && digits[lead] == u'0') ++lead;
    digits = digits.mid(lead);
    int cut = 0;
    if (scale > kMaxScale) {
        cut = int(scale - kMaxScale);
        scale = kMaxScale;
    }
    bool roundUp = false;
    if (cut > 0) {
        if (cut > digits.size()) {
            digits = QStringLiteral("0");
        } else {
            // The first digit dropped decides the rounding: with 40 fraction digits, cut is 4 and
            // the fourth-last digit is tested.
            roundUp = digits[digits.size() - cut] >= u'5';
            digits.chop(cut);
            if (digits.isEmpty()) digits = QStringLiteral("0");
        }
    }
    // Only up to 38 digits can be accumulated into the mantissa; a longer digit string is refused
    // rather than overflowing.
    if (digits.size() > kMaxDigits) return std::nullopt;
    M m = 0;
    for (QChar c : std::as_const(digits)) m = m * 10 + (c.unicode() - u'0');
    if (roundUp) m += 1;
    if (negative) m = -m;
    return fromRaw(m, int(scale));
}

Decimal Decimal::fromString(QStringView text, bool *ok)
{
    const auto d = parse(text);
    if (ok) *ok = d.has_value();
    // A failed read gives zero at scale 0.
    return d.value_or(Decimal());
}

Decimal Decimal::fromDouble(double d, bool *ok)
{
    if (!std::isfinite(d)) {
        if (ok) *ok = false;
        return {};
    }
    // The value of QString::number(d, 'g', 15) read back, without the text,
    // for the doubles whose shortest exact text has at most 15 significant
    // digits (every decimal a program stores): those digits are the 15
    // correctly rounded ones. Longer ones (0.1 + 0.2) may round on a tie,
    // which the text rounds away from zero: they take the text. A stock
    // posting reads thousands of numbers this way.
    char text[40];
    // Without a precision, to_chars writes the shortest digits that read back to the same double.
    const auto written = std::to_chars(text, text + sizeof text, d, std::chars_format::scientific);
    // [-]d[.ddd]e±xx
    const char *p = text;
    const bool negative = written.ec == std::errc() && *p == '-';
    if (negative) ++p;
    char digits[17];
    int count = 0;
    for (; written.ec == std::errc() && p < written.ptr && *p != 'e' && count <= 15; ++p)
        if (*p != '.') digits[count++] = *p;
    int exponent = 0;
    // The text path is taken when formatting fails, when there are more than 15 digits, when the
    // exponent is missing, or when the exponent lies outside ±20.
    if (written.ec != std::errc() || count > 15 || p == written.ptr || *p != 'e'
        || std::from_chars(p + 1 + (p[1] == '+'), written.ptr, exponent).ec != std::errc() || exponent < -20 || exponent > 20)
        return fromString(QString::number(d, 'g', 15), ok);
    while (count > 1 && digits[count - 1] == '0') --count;
    M m = 0;
    for (int i = 0; i < count; ++i) m = m * 10 + (digits[i] - '0');
    // 12.3 is written "1.23e+01": 3 digits and exponent 1 give 123 at scale 1. 1500 is written
    // "1.5e+03": the scale comes to -2, and the loop multiplies to 1500 at scale 0.
    int scale = count - 1 - exponent;
    for (; scale < 0; ++scale) m *= 10;
    if (ok) *ok = true;
    return fromRaw(negative ? -m : m, scale);
}

Decimal Decimal::fromVariant(const QVariant &v, bool *ok)
{
    if (ok) *ok = true;
    // Null and invalid values read as zero and still report success.
    if (v.isNull() || !v.isValid()) return {};
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return Decimal(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Unsigned values are widened straight into the mantissa, so those above the signed 64-bit
        // range keep their value.
        return fromRaw(M(v.toULongLong()), 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble(), ok);
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>();
    const QString s = v.toString();
    // Blank text counts as zero with *ok true, like a null.
    if (s.trimmed().isEmpty()) return {};
    return fromString(s, ok);
}

Decimal Decimal::fromVariant(const QVariant &v, int scale, bool *ok)
{
    // The double 2.675 is read as 2.675, so rounding it to scale 2 gives 2.68.
    return fromVariant(v, ok).round(scale);
}

QString Decimal::toString() const
{
    QString digits = digitsOf(absM(m_m));
    if (m_s > 0) {
        // Pads so that there is a digit before the point: mantissa 5 at scale 3 becomes "0005",
        // and then "0.005".
        if (digits.size() <= m_s) digits = QString(m_s - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - m_s, u'.');
    }
    return m_m < 0 ? u'-' + digits : digits;
}

// A negative digit count is treated as 0, so this never rounds to tens.
QString Decimal::toString(int decimals) const { return round(decimals < 0 ? 0 : decimals).toString(); }

QString Decimal::toPlainString() const { return normalized().toString(); }

// The conversion goes through the decimal text, so the double is the one nearest to that text.
double Decimal::toDouble() const { return toString().toDouble(); }

Decimal Decimal::normalized() const
{
    Decimal d = *this;
    // Zero loses its scale, so 0.00 normalizes to 0 at scale 0.
    if (d.m_m == 0) d.m_s = 0;
    while (d.m_s > 0 && d.m_m % 10 == 0) {
        d.m_m /= 10;
        --d.m_s;
    }
    return d;
}

Decimal Decimal::round(int decimals) const
{
    if (decimals > kMaxScale) decimals = kMaxScale;
    // Widening multiplies the mantissa: 2.5 (25 at scale 1) rounded to 2 becomes 250 at scale 2.
    // This can throw DecimalOverflow.
    if (decimals >= m_s) return fromRaw(checkedMul(m_m, pow10(decimals - m_s)), decimals);
    // 1.005 (1005 at scale 3) rounded to 2 shifts down by one digit to 101, that is 1.01.
    if (decimals >= 0) return fromRaw(shiftDownRounded(m_m, m_s - decimals), decimals);
    // Tens, hundreds ...: round away the fraction and -decimals integer digits.
    const M q = shiftDownRounded(m_m, m_s - decimals);
    // More than 38 integer places gives zero before pow10 is asked for a power it would refuse.
    if (-decimals > kMaxDigits) return {};
    return fromRaw(checkedMul(q, pow10(-decimals)), 0);
}

Decimal Decimal::divided(const Decimal &by, int scale) const
{
    if (by.isZero()) throw DecimalDivisionByZero();
    if (scale < 0) scale = 0;
    if (scale > kMaxScale) scale = kMaxScale;
    // Normalizing first makes e smaller, so the loop runs fewer times.
    const Decimal a = normalized();
    const Decimal b = by.normalized();
    // value × 10^scale = a.m × 10^(scale + b.s - a.s) / b.m
    const int e = scale + b.m_s - a.m_s;
    M num = absM(a.m_m);
    M den = absM(b.m_m);
    if (e < 0) den = checkedMul(den, pow10(-e));
    M q = num / den;
    M r = num % den;
    // 2 / 3 at scale 2: q 0, r 2; each step brings down a zero, giving 6 and then 66 with r 2;
    // since 2 >= 3 - 2, the result rounds to 67, that is 0.67.
    for (int i = 0; i < e; ++i) {
        // Long division one digit at a time keeps the numerator in range.
        const M r10 = checkedMul(r, 10);
        q = checkedAdd(checkedMul(q, 10), r10 / den);
        r = r10 % den;
    }
    if (r >= den - r) q = checkedAdd(q, 1);
    // The sign is applied after dividing the magnitudes, so rounding is symmetric around zero.
    const bool negative = (a.m_m < 0) != (b.m_m < 0);
    return fromRaw(negative ? -q : q, scale);
}

Decimal Decimal::operator-() const
{
    Decimal d = *this;
    d.m_m = -d.m_m;
    return d;
}

Decimal &Decimal::operator+=(const Decimal &o)
{
    // Aligns both values to the wider scale: 1.5 + 0.25 becomes 150 + 25, that is 175 at scale 2.
    const int s = std::max(m_s, o.m_s);
    const M a = checkedMul(m_m, pow10(s - m_s));
    const M b = checkedMul(o.m_m, pow10(s - o.m_s));
    m_m = checkedAdd(a, b);
    m_s = s;
    return *this;
}

Decimal &Decimal::operator-=(const Decimal &o) { return *this += -o; }

Decimal &Decimal::operator*=(const Decimal &o)
{
    Decimal a = *this;
    Decimal b = o;
    M r;
    // Mantissas are multiplied directly when possible. On overflow, or when the scales add up to
    // more than 36, trailing zeros are stripped from both and the multiplication is retried,
    // throwing only if it still overflows.
    if (__builtin_mul_overflow(a.m_m, b.m_m, &r) || a.m_s + b.m_s > kMaxScale) {
        a = a.normalized();
        b = b.normalized();
        r = checkedMul(a.m_m, b.m_m);
    }
    int s = a.m_s + b.m_s;
    if (s > kMaxScale) {
        // Digits beyond scale 36 are rounded away, so the product keeps 36 fraction digits.
        r = shiftDownRounded(r, s - kMaxScale);
        s = kMaxScale;
    }
    m_m = r;
    m_s = s;
    return *this;
}

std::strong_ordering Decimal::compare(const Decimal &a, const Decimal &b)
{
    // Different signs decide at once; zero's sign of 0 places it between the two.
    if (a.sign() != b.sign()) return a.sign() <=> b.sign();
    // Integer parts first, then the fractions at the wider scale; neither
    // step can overflow.
    const M ia = a.m_m / pow10(a.m_s);
    const M ib = b.m_m / pow10(b.m_s);
    if (ia != ib) return ia < ib ? std::strong_ordering::less : std::strong_ordering::greater;
    const int s = std::max(a.m_s, b.m_s);
    // The remainders keep the sign of their values: -1.5 against -1.25 gives integer parts of -1
    // and -1, then fractions of -50 and -25 at scale 2, so -1.5 is less.
    const M fa = (a.m_m % pow10(a.m_s)) * pow10(s - a.m_s);
    const M fb = (b.m_m % pow10(b.m_s)) * pow10(s - b.m_s);
    if (fa == fb) return std::strong_ordering::equal;
    return fa < fb ? std::strong_ordering::less : std::strong_ordering::greater;
}

size_t qHash(const Decimal &d, size_t seed) noexcept
{
    // Hashing the normalized value makes 1.0 and 1.00 hash alike, matching operator==; both 64-bit
    // halves of the mantissa are mixed in.
    const Decimal n = d.normalized();
    const auto m = n.mantissa();
    return qHashMulti(seed, quint64(m), quint64(m >> 64), n.scale());
}
