#pragma once
// The goods rows of a period statement found by code, letter case ignored:
// a report of every goods item looks up a code for each of some hundreds of
// thousands of result rows. The table keeps each code's hash beside its
// row, so a look-up is one probe and a code is compared only where the
// hashes agree; a code's case-folded form is made only the first time the
// code is met as read.
#include "reports/stock/PeriodStatement.h"

#include <vector>

class PeriodGoodsIndex {
public:
    explicit PeriodGoodsIndex(PeriodStatement &st) : m_st(st) {}
    // The row of the code, made (with its code as read) when none matches.
    PeriodGoods &at(const QString &code);
    // Room for n more codes, so that rows and tables are not moved as they
    // grow.
    void reserve(qsizetype n);
    // The row of the code; nullptr for none.
    PeriodGoods *find(const QString &code);

private:
    // A slot holds what a look-up needs (the hash, the key's text, the
    // row), so that finding a code touches the slot and the text only.
    struct Slot {
        size_t hash = 0;
        const QChar *text = nullptr; // the key's, kept alive by Table::keys
        qsizetype size = 0;
        int goods = -1; // -1: empty
    };
    struct Table {
        std::vector<Slot> cells; // a power of two, at most half full
        QVector<QString> keys;
        int lookUp(const QString &key, size_t hash) const;
        void reserve(qsizetype n);
        void rehash(size_t cellCount);
        void insert(const QString &key, size_t hash, int goods);
    };
    PeriodStatement &m_st;
    Table m_exact;  // codes as read
    Table m_folded; // their case-folded forms
};
