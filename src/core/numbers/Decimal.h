#pragma once
// Exact decimal numbers for quantities, prices, amounts and costs.
// A value is a 128-bit integer mantissa and a decimal scale (the number of
// digits after the point): 12.30 is 1230 at scale 2. Sums, differences and
// products are exact; a quotient is taken to a scale the caller names.
// Rounding goes half away from zero on the exact value, so 1.005 → 1.01 and
// 7 × 0.145 = 1.015 → 1.02, which binary floating point cannot promise.
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <optional>
#include <stdexcept>

// A result that does not fit the mantissa (about 38 significant digits).
class DecimalOverflow : public std::overflow_error {
public:
    DecimalOverflow() : std::overflow_error("decimal value out of range") {}
};

// A quotient by zero.
class DecimalDivisionByZero : public std::domain_error {
public:
    DecimalDivisionByZero() : std::domain_error("division by zero") {}
};

class Decimal {
public:
    using Mantissa = __int128;
    static constexpr int kMaxScale = 36;

    constexpr Decimal() = default;
    constexpr Decimal(int v) : m_m(v) {}
    constexpr Decimal(long v) : m_m(v) {}
    constexpr Decimal(long long v) : m_m(v) {}
    // mantissa × 10^-scale; scale 0..kMaxScale.
    static Decimal fromRaw(Mantissa mantissa, int scale);

    // Text such as "12.30", "-0.5", "+3", ".25", "1.5e3", blanks around
    // allowed. nullopt when the text is no number or does not fit.
    static std::optional<Decimal> parse(QStringView text);
    // As parse(); 0 (and *ok false) when the text is no number.
    static Decimal fromString(QStringView text, bool *ok = nullptr);
    // A double as its 15-significant-digit decimal form (what SQLite hands
    // back for a REAL). Infinite and NaN give 0 and *ok false.
    static Decimal fromDouble(double d, bool *ok = nullptr);
    // A database or model value: Decimal, text, integer or double. Null
    // counts as 0, like an empty numeric field.
    static Decimal fromVariant(const QVariant &v, bool *ok = nullptr);
    // The same, rounded to a column's scale, so that a sum of REALs read
    // from SQLite compares equal to the exact value.
    static Decimal fromVariant(const QVariant &v, int scale, bool *ok = nullptr);

    // At the value's own scale: 12.30 stays "12.30".
    QString toString() const;
    // Rounded (half away from zero) to exactly `decimals` digits.
    QString toString(int decimals) const;
    // Shortest form: trailing zeros and a bare point removed ("12.3", "5").
    QString toPlainString() const;
    QVariant toVariant() const { return QVariant::fromValue(*this); }
    // Only for display helpers and charts, never for counting.
    double toDouble() const;

    Mantissa mantissa() const { return m_m; }
    int scale() const { return m_s; }
    int sign() const { return m_m > 0 ? 1 : (m_m < 0 ? -1 : 0); }
    bool isZero() const { return m_m == 0; }
    bool isNegative() const { return m_m < 0; }
    Decimal abs() const { return m_m < 0 ? -*this : *this; }
    // Same value with trailing zeros of the fraction removed.
    Decimal normalized() const;
    // Rounded half away from zero to `decimals` digits (negative: tens,
    // hundreds ...); the result has exactly that scale (at least 0), so
    // 2.5.round(2) is 2.50.
    Decimal round(int decimals) const;
    // this / by, rounded half away from zero to `scale` digits. Throws
    // DecimalDivisionByZero when `by` is zero.
    Decimal divided(const Decimal &by, int scale) const;

    Decimal operator-() const;
    Decimal &operator+=(const Decimal &o);
    Decimal &operator-=(const Decimal &o);
    Decimal &operator*=(const Decimal &o);
    friend Decimal operator+(Decimal a, const Decimal &b) { return a += b; }
    friend Decimal operator-(Decimal a, const Decimal &b) { return a -= b; }
    friend Decimal operator*(Decimal a, const Decimal &b) { return a *= b; }

    // Values compare by amount: 1.0 == 1.00.
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b) { return compare(a, b); }
    friend bool operator==(const Decimal &a, const Decimal &b) { return compare(a, b) == 0; }

private:
    static std::strong_ordering compare(const Decimal &a, const Decimal &b);
    Mantissa m_m = 0;
    int m_s = 0;
};

Q_DECLARE_METATYPE(Decimal)

size_t qHash(const Decimal &d, size_t seed = 0) noexcept;
