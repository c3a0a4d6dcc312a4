#pragma once
// An amount written in Chinese capitals, as on invoices and receipts:
// 1005 → 壹仟零伍元整, 100.07 → 壹佰元零柒分, −12.34 → 负壹拾贰元叁角肆分.
#include "core/numbers/Decimal.h"

#include <QString>
#include <QtGlobal>

// The text given when the amount does not fit the widest money column
// (numeric(18,2): sixteen digits before the point).
inline const QString kMoneyOutOfRange = QStringLiteral("金额超出范围");

// The amount as exact decimal text ("12.345", "-0.5", "1000"): rounded half
// away from zero to cents before it is written. Text that is no number gives
// an empty result; amounts beyond the widest money column give
// kMoneyOutOfRange.
QString MoneyToChinese(const QString &amountText);
// The amount rounded half away from zero to cents.
QString MoneyToChinese(const Decimal &amount);
// The amount in whole cents.
QString MoneyToChineseCents(qint64 cents);

// Parses exact decimal text into whole cents, rounding half away from zero.
// Returns false for text that is no number or lies beyond
// ±9999999999999999.99.
bool ParseMoneyCents(const QString &text, qint64 &cents);
