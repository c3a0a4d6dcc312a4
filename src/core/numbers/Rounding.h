#pragma once
// Rounding of amounts, prices and quantities: half away from zero on the
// exact value, with a range check on the written-out result.
#include "core/numbers/Decimal.h"

#include <QString>

// The value rounded to 2 decimals. A result written out with more than 10
// characters without a point, or more than 12 with one, is out of range:
// "[label]的值[text]超出允许范围！" is shown and 0 returned.
Decimal Round2(const QString &label, const Decimal &value);
// The same to `decimals` digits; the message is shown only when the label is
// not empty (0 is returned either way).
Decimal RoundDec(int decimals, const QString &label, const Decimal &value);
// The refusal both show: "[label]的值[text]超出允许范围！". Work that may not
// show a message (inside a transaction) rounds silently and reports this
// text afterwards.
QString RoundOutOfRangeText(const QString &label, const Decimal &rounded);
// Whether a rounded value fits the written-out limits above.
bool RoundedInRange(const Decimal &rounded);
