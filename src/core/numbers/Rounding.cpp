/*
 * Rounds decimals to a scale and refuses any result whose written-out text is too long, returning
 * zero and collecting the refusal text for the window. Round2 and RoundDec share roundChecked.
 * RoundedInRange and RoundOutOfRangeText let work that rounded without a label run the same test
 * and build the same message later.
 */
#include "core/numbers/Rounding.h"

#include <algorithm>

namespace {
// The text includes any minus sign: "-1234567890" has 11 characters and is out of range, while
// "12345678.90" has 11 with a point and fits.
bool textInRange(const QString &text) { return text.size() <= (text.contains(u'.') ? 12 : 10); }

QString outOfRangeText(const QString &label, const QString &text)
{
    return QStringLiteral("[%1]的值[%2]超出允许范围！").arg(label, text);
}

Decimal roundChecked(int decimals, const QString &label, const Decimal &value, bool silentWithoutLabel,
                     QStringList &refusals)
{
    QString text;
    try {
        const Decimal r = value.round(decimals);
        text = r.toPlainString();
        if (textInRange(text)) return r;
    } catch (const DecimalOverflow &) {
        // Too wide for the decimal type at that scale: out of range as well.
        text = value.toPlainString();
    }
    if (!(silentWithoutLabel && label.isEmpty())) refusals << outOfRangeText(label, text);
    // A refused value becomes zero at the requested scale, with the scale clamped into
    // 0..kMaxScale.
    return Decimal(0).round(std::clamp(decimals, 0, Decimal::kMaxScale));
}
} // namespace

QString RoundOutOfRangeText(const QString &label, const Decimal &rounded)
{
    return outOfRangeText(label, rounded.toPlainString());
}

bool RoundedInRange(const Decimal &rounded) { return textInRange(rounded.toPlainString()); }

Decimal Round2(const QString &label, const Decimal &value, QStringList &refusals)
{
    return roundChecked(2, label, value, false, refusals);
}

Decimal RoundDec(int decimals, const QString &label, const Decimal &value, QStringList &refusals)
{
    return roundChecked(decimals, label, value, true, refusals);
}
