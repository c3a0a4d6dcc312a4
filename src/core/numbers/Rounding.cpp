#include "core/numbers/Rounding.h"

#include "core/ui/MsgBox.h"

namespace {
bool textInRange(const QString &text) { return text.size() <= (text.contains(u'.') ? 12 : 10); }

Decimal roundChecked(int decimals, const QString &label, const Decimal &value, bool silentWithoutLabel)
{
    const Decimal r = value.round(decimals);
    const QString text = r.toPlainString();
    if (textInRange(text)) return r;
    if (!(silentWithoutLabel && label.isEmpty()))
        MsgBox(nullptr, QStringLiteral("[%1]的值[%2]超出允许范围！").arg(label, text), QStringLiteral("提示："),
               MsgIcon::None, MB_OK);
    return Decimal(0).round(decimals < 0 ? 0 : decimals);
}
} // namespace

Decimal Round2(const QString &label, const Decimal &value) { return roundChecked(2, label, value, false); }

Decimal RoundDec(int decimals, const QString &label, const Decimal &value)
{
    return roundChecked(decimals, label, value, true);
}
