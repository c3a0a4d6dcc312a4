#pragma once
// Exact arithmetic on the decimal texts that the grids hold (the database
// layer hands exact numerics over as text). Only what the grids need:
// parsing, comparing, summing and formatting with a fixed number of
// decimals, rounding half away from zero. No value passes through double.
#include <QString>
#include <QVariant>
#include <optional>

class ScaledDecimal {
public:
    ScaledDecimal() = default;
    // "12.5", "-0.125", "3", "1.5e-3"; none for text that is no number.
    static std::optional<ScaledDecimal> parse(const QString &text);
    static std::optional<ScaledDecimal> fromVariant(const QVariant &v);

    ScaledDecimal operator+(const ScaledDecimal &o) const;
    int compare(const ScaledDecimal &o) const; // -1, 0, 1
    bool isZero() const { return m_units == 0; }
    // Rounded half away from zero to `decimals` places; 0 gives no point.
    QString toText(int decimals) const;
    // Every digit kept, trailing zeros of the fraction dropped.
    QString toPlainText() const;

private:
    ScaledDecimal(__int128 units, int scale) : m_units(units), m_scale(scale) {}
    ScaledDecimal rescaled(int scale) const;
    __int128 m_units = 0; // value = m_units / 10^m_scale
    int m_scale = 0;
};

// Display text of a number value with the given decimals; empty for null
// or empty values, the value's own text when it is no number.
QString FormatDecimalValue(const QVariant &v, int decimals);
