/*
 * Writes money amounts in Chinese capital numerals. Text is parsed into whole cents by
 * ParseMoneyCents, and Decimal values are rounded to cents. Both paths end in MoneyToChineseCents,
 * which walks the integer digits against a table of place units and then appends 角 and 分, or 整.
 * Amounts wider than sixteen integer digits give kMoneyOutOfRange.
 */
#include "core/print/MoneyToChinese.h"

namespace {
const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
// One unit per integer digit, the last digit taking 元. Sixteen places cover
// numeric(18,2); the leftmost 万 stands for 万亿.
const QString kUnits = QStringLiteral("仟佰拾万仟佰拾亿仟佰拾万仟佰拾元");
constexpr int kMaxIntegerDigits = 16;

bool isGroupUnit(QChar u)
{
    return u == QChar(u'元') || u == QChar(u'万') || u == QChar(u'亿');
}
} // namespace

bool ParseMoneyCents(const QString &text, qint64 &cents)
{
    QString s = text.trimmed();
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QChar(0x2212))) {
        negative = true;
        s.remove(0, 1);
    } else if (s.startsWith(QLatin1Char('+'))) {
        s.remove(0, 1);
    }
    const int point = s.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? s : s.left(point);
    const QString frac = point < 0 ? QString() : s.mid(point + 1);
    if (whole.isEmpty() && frac.isEmpty()) return false;
    // Only ASCII 0–9 pass; any other Unicode digit makes the text no number.
    for (QChar c : whole + frac)
        if (!c.isDigit() || c.unicode() > '9') return false;
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
    if (whole.isEmpty()) whole = QStringLiteral("0");
    // Leading zeros are stripped before this count, so "000123" counts as three digits.
    if (whole.size() > kMaxIntegerDigits) return false;

    qint64 value = whole.toLongLong() * 100;
    // Only the third decimal decides the rounding: "1.234" gives f "234" and 123 cents; "1.235"
    // gives 124; "0.5" pads to "500" and gives 50 cents.
    const QString f = (frac + QStringLiteral("000")).left(3);
    value += f.left(2).toLongLong();
    if (f.at(2).unicode() >= '5') ++value; // half away from zero on the magnitude
    if (value > qint64(9999999999999999) * 100 + 99) return false;
    cents = negative ? -value : value;
    return true;
}

QString MoneyToChineseCents(qint64 cents)
{
    if (cents == 0) return QStringLiteral("零元整");
    const bool negative = cents < 0;
    // Negating in unsigned arithmetic keeps the most negative qint64 from overflowing.
    const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
    const quint64 integer = magnitude / 100;
    const int fraction = int(magnitude % 100);
    const QString digits = QString::number(integer);
    if (digits.size() > kMaxIntegerDigits) return kMoneyOutOfRange;

    QString out;
    bool previousWroteZero = false;
    // offset aligns the last digit with 元: for 1005, an offset of 12 pairs the digits with 仟佰拾元.
    const int offset = kUnits.size() - digits.size();
    for (int i = 0; i < digits.size(); ++i) {
        const int d = digits.at(i).unicode() - '0';
        QString numeral = kDigits.at(d);
        QString unit = kUnits.at(offset + i);
        const QChar u = unit.at(0);
        bool wroteZero = false;
        // Each run of zeros writes at most one 零 and no unit of its own. At 元, 万 and 亿 the unit is
        // still written to close its group, and a 零 left just before it is removed. For 1005 this
        // gives 壹仟, then 零 for the hundreds, nothing for the tens, then 伍元.
        if (d == 0) {
            const bool lastIsZero = !out.isEmpty() && out.back() == QChar(u'零');
            if (lastIsZero || previousWroteZero || isGroupUnit(u)) numeral.clear();
            else wroteZero = true;
            if (!isGroupUnit(u)) unit.clear();
            if (isGroupUnit(u) && lastIsZero) {
                out.chop(1);
                // 10000 reads 壹万整, and 万 after 亿 is never written.
                if (!out.isEmpty() && u == QChar(u'元') && out.back() == QChar(u'万')) unit.clear();
                if (!out.isEmpty() && u == QChar(u'万') && out.back() == QChar(u'亿')) unit.clear();
            }
        }
        out += numeral + unit;
        previousWroteZero = wroteZero;
    }
    // An integer part of 0 leaves just 元, which is dropped here, so 0.50 reads 伍角.
    if (out.size() <= 1) out.clear();

    // 7 cents read 零柒分, 30 cents read 叁角, and 34 cents read 叁角肆分.
    if (fraction < 10) {
        if (fraction == 0) out += QStringLiteral("整");
        else out += QStringLiteral("零") + kDigits.at(fraction) + QStringLiteral("分");
    } else {
        out += kDigits.at(fraction / 10) + QStringLiteral("角");
        if (fraction % 10 != 0) out += kDigits.at(fraction % 10) + QStringLiteral("分");
    }
    return negative ? QStringLiteral("负") + out : out;
}

QString MoneyToChinese(const Decimal &amount)
{
    Decimal cents;
    try {
        cents = amount.round(2);
    } catch (const DecimalOverflow &) {
        return kMoneyOutOfRange;
    }
    // After round(2), the mantissa is taken as whole cents and bounded by the same limit
    // ParseMoneyCents uses.
    constexpr Decimal::Mantissa kMaxCents = Decimal::Mantissa(9999999999999999LL) * 100 + 99;
    const Decimal::Mantissa m = cents.mantissa();
    if (m > kMaxCents || m < -kMaxCents) return kMoneyOutOfRange;
    return MoneyToChineseCents(qint64(m));
}

QString MoneyToChinese(const QString &amountText)
{
    qint64 cents = 0;
    if (ParseMoneyCents(amountText, cents)) return MoneyToChineseCents(cents);
    // Tell an amount that is too wide apart from text that is no number.
    QString s = amountText.trimmed();
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+')) || s.startsWith(QChar(0x2212))) s.remove(0, 1);
    // ASCII digits with at most one point, after one optional sign, count as a number too wide to
    // fit. Anything else, or a lone point, is no number and gives an empty result.
    bool digitsOnly = !s.isEmpty() && s.count(QLatin1Char('.')) <= 1;
    for (QChar c : s)
        if (c != QLatin1Char('.') && (!c.isDigit() || c.unicode() > '9')) digitsOnly = false;
    return digitsOnly && s != QLatin1String(".") ? kMoneyOutOfRange : QString();
}
