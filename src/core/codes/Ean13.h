#pragma once
// The EAN-13 check digit: goods barcodes the program makes and the label
// print's choice of symbology both rest on it.
#include <QString>

// The check digit of twelve digits (weights 1 and 3 from the left, the
// tens complement of the sum), as one character; empty when the text is
// not exactly twelve digits 0-9.
QString Ean13CheckDigit(const QString &twelveDigits);
// Thirteen digits whose last one is the check digit of the twelve before.
bool IsValidEan13(const QString &code);
