#pragma once
// The values of one grid row, kept compactly: a list of hundreds of
// thousands of rows (a stock list, a journal over a month) held each cell
// as a QVariant of 32 bytes, its numbers as texts of their own on the heap.
// Here a cell takes 16 bytes: a text keeps a reference to the very text it
// was given (shared texts stay shared), an exact number as the database
// hands it over ("1234.50") or as a Decimal is kept as its digits and
// scale, integers, doubles and dates in place; anything else as the
// QVariant it was. at() gives back a QVariant equal to the one stored, of
// the same type, null-ness and text ("1.50" stays "1.50", not "1.5").
#include <QVariant>
#include <QVariantList>

class PackedValues {
public:
    PackedValues() = default;
    // `count` invalid values.
    explicit PackedValues(int count);
    explicit PackedValues(const QVariantList &values);
    PackedValues(const PackedValues &other);
    PackedValues(PackedValues &&other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    PackedValues &operator=(const PackedValues &other);
    PackedValues &operator=(PackedValues &&other) noexcept;
    ~PackedValues();

    int size() const;
    QVariant at(int i) const;
    bool isNull(int i) const;
    void set(int i, const QVariant &value);
    // One more value at the end.
    void append(const QVariant &value);

private:
    struct Cell;
    struct Block;
    static Block *allocate(int count);
    static void pack(Cell &cell, const QVariant &value);
    static QVariant unpack(const Cell &cell);
    static void copyCell(Cell &to, const Cell &from);
    static void release(Cell &cell);
    void destroy();

    Block *m_block = nullptr;
};
