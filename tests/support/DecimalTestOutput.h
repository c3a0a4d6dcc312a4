#pragma once
// Lets QCOMPARE print Decimal values when they differ.
#include "core/numbers/Decimal.h"

#include <QtTest>

inline char *toString(const Decimal &d) { return QTest::toString(d.toString()); }

// Decimal from a literal text in test tables.
inline Decimal Dec(const char *text)
{
    const auto d = Decimal::parse(QString::fromLatin1(text));
    if (!d) qFatal("bad decimal literal in test: %s", text);
    return *d;
}
