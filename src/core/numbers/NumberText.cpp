/*
 * Number-text helpers built on Decimal::parse. CheckNumberText counts the characters before and
 * after the point, then, for exponent texts, checks the value itself. AssignNumberText turns each
 * check result into a field value or a refusal message.
 */
#include "core/numbers/NumberText.h"

bool IsNumber(const QString &text) { return !text.trimmed().isEmpty() && Decimal::parse(text).has_value(); }

int StrToIntZero(const QString &text)
{
    bool ok = false;
    // Both non-integer text and an int overflow make toInt fail, and either gives 0.
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

QString FormatNum(int width, int decimals, bool showZero, const Decimal &value)
{
    Q_UNUSED(width);
    if (value.isZero() && !showZero) return {};
    return value.toString(decimals);
}

// "12." and ".5" pass, while "12" fails because it has no point.
bool IsPriceInput(const QString &text) { return text.contains(u'.') && text.size() <= 12 && IsNumber(text); }

bool IsQtyInput(const QString &text)
{
    if (!text.startsWith(u'+')) return false;
    const QString rest = text.mid(1);
    return rest.size() <= 12 && IsNumber(rest);
}

NumberTextCheck CheckNumberText(const QString &text, int decimals)
{
    if (text.isEmpty()) return NumberTextCheck::Empty;
    const auto value = Decimal::parse(text);
    if (!value) return NumberTextCheck::NotNumber;
    const qsizetype point = text.indexOf(u'.');
    // With 2 decimals, "123456789012.5" has 1 digit after the point but 12 characters before it (a
    // sign would count), which is more than 10, so the result is IntegerTooLong.
    const qsizetype before = point < 0 ? text.size() : point;
    const qsizetype after = point < 0 ? 0 : text.size() - point - 1;
    if (after > decimals) return NumberTextCheck::FractionTooLong;
    if (before > 12 - decimals) return NumberTextCheck::IntegerTooLong;
    if (text.contains(u'e', Qt::CaseInsensitive)) {
        // "5e-3" or "1e20" pass the character counts; the value must fit too.
        const Decimal v = value->normalized();
        if (v.scale() > decimals) return NumberTextCheck::FractionTooLong;
        const QString whole = v.round(0).abs().toString();
        if (whole.size() + (v.isNegative() ? 1 : 0) > 12 - decimals) return NumberTextCheck::IntegerTooLong;
    }
    return NumberTextCheck::Ok;
}

QString AssignNumberText(QVariant &fieldValue, int fieldDecimals, const QString &fieldLabel, const QString &text,
                         const QString &label)
{
    QString message;
    switch (CheckNumberText(text, fieldDecimals)) {
    case NumberTextCheck::Empty:
        fieldValue = QVariant();
        return {};
    case NumberTextCheck::Ok:
        // The fraction already fits at this point, so rounding only pads the scale: "1.5" at 2
        // decimals is stored as 1.50.
        fieldValue = Decimal::fromString(text).round(fieldDecimals).toVariant();
        return {};
    case NumberTextCheck::NotNumber: message = QStringLiteral("[%1]的值[%2]不是合法的数字！"); break;
    case NumberTextCheck::IntegerTooLong: message = QStringLiteral("对于[%1]的值[%2],其整数部分超出允许范围！"); break;
    case NumberTextCheck::FractionTooLong: message = QStringLiteral("对于[%1]的值[%2],其小数部分超出允许范围！"); break;
    }
    // The given label takes precedence over the field's own label.
    return message.arg(label.isEmpty() ? fieldLabel : label, text);
}
