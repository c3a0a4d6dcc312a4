#pragma once
// Typed numbers: what counts as a number, the check of a typed text against
// the decimals of a field, and the price/quantity entries of a barcode box.
#include "core/numbers/Decimal.h"

#include <QString>
#include <QVariant>

// A non-empty text that reads as a number ("12", "-1.5", ".5", "1e3"; blanks
// around allowed); "inf" and "nan" are not numbers.
bool IsNumber(const QString &text);
// The integer value of the text; 0 when it is empty or no integer.
int StrToIntZero(const QString &text);
// The value with `decimals` digits (rounded half away from zero); a zero
// without showZero gives "". `width` is kept for the callers' formats: the
// text carries no leading blanks.
QString FormatNum(int width, int decimals, bool showZero, const Decimal &value);

// A price entry: contains ".", at most 12 characters, a number.
bool IsPriceInput(const QString &text);
// A quantity entry: "+" followed by at most 12 characters that are a number.
bool IsQtyInput(const QString &text);

enum class NumberTextCheck { Ok, Empty, NotNumber, IntegerTooLong, FractionTooLong };
// Checks a typed text for a field with `decimals` declared decimals: at most
// 12 - decimals characters before the point (a sign counts), at most
// `decimals` after it. When both limits are broken the fraction is named.
NumberTextCheck CheckNumberText(const QString &text, int decimals);

// Assigns a typed text to a numeric field: an empty text makes it null,
// an accepted one its value at the field's scale (a Decimal). A refused text
// leaves the field as it is; the refusal, naming `label` (or the field's own
// label when that is empty) and the text, is returned for the window to
// show. An empty result means assigned.
QString AssignNumberText(QVariant &fieldValue, int fieldDecimals, const QString &fieldLabel, const QString &text,
                         const QString &label = QString());
