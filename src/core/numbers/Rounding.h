#pragma once
// Rounding of amounts, prices and quantities: half away from zero on the
// exact value, with a range check on the written-out result.
#include "core/numbers/Decimal.h"

#include <QString>
#include <QStringList>

// The value rounded to 2 decimals. A result written out with more than 10
// characters without a point, or more than 12 with one, is out of range: 0
// is returned and the refusal "[label]的值[text]超出允许范围！" added to
// `refusals`, which the window shows.
Decimal Round2(const QString &label, const Decimal &value, QStringList &refusals);
// The same to `decimals` digits; the refusal is added only when the label
// is not empty (0 is returned either way).
Decimal RoundDec(int decimals, const QString &label, const Decimal &value, QStringList &refusals);
// The refusal both add: "[label]的值[text]超出允许范围！". Work that rounds
// without a label (inside a transaction) reports this text afterwards.
QString RoundOutOfRangeText(const QString &label, const Decimal &rounded);
// Whether a rounded value fits the written-out limits above.
bool RoundedInRange(const Decimal &rounded);
