/*
 * Computes the EAN-13 check digit of twelve digits and tests a thirteen-digit code against it; any
 * character outside 0-9 fails both.
 */
#include "core/codes/Ean13.h"

namespace {
bool allDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}
} // namespace

QString Ean13CheckDigit(const QString &twelveDigits)
{
    if (twelveDigits.size() != 12 || !allDigits(twelveDigits)) return {};
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += (twelveDigits[i].unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    // The outer % 10 turns a sum ending in 0 into digit 0 instead of 10; e.g. a sum of 3 gives
    // (10-3)%10 = 7.
    return QString(QChar(u'0' + (10 - sum % 10) % 10));
}

bool IsValidEan13(const QString &code)
{
    return code.size() == 13 && allDigits(code) && Ean13CheckDigit(code.left(12)) == code.right(1);
}
