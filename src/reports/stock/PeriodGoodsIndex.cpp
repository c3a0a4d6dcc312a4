/*
 * Finds a period statement's goods row by code with two open-addressing hash tables. One table
 * holds codes exactly as read, the other their case-folded forms, and both map to rows of
 * m_st.goods. A code first met in a new spelling is found through the folded table and then added
 * to the exact table, so its later look-ups stay in the exact table.
 */
#include "reports/stock/PeriodGoodsIndex.h"

#include <QHashFunctions>

#include <cstring>

namespace {
size_t hashOf(const QString &s) { return qHash(QStringView(s), 0); }
} // namespace

int PeriodGoodsIndex::Table::lookUp(const QString &key, size_t hash) const
{
    if (cells.empty()) return -1;
    const size_t mask = cells.size() - 1;
    // The table size is a power of two, so hash & mask picks the slot and the probe wraps at the
    // end. Since the table is at most half full, an empty slot (goods < 0) always ends a miss.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &s = cells[i];
        if (s.goods < 0) return -1;
        // The stored hash and length rule out most slots before the UTF-16 texts are compared.
        if (s.hash == hash && s.size == key.size()
            && std::memcmp(s.text, key.constData(), size_t(s.size) * sizeof(QChar)) == 0)
            return s.goods;
    }
}

void PeriodGoodsIndex::Table::rehash(size_t cellCount)
{
    std::vector<Slot> grown(cellCount);
    const size_t mask = grown.size() - 1;
    for (const Slot &s : cells) {
        if (s.goods < 0) continue;
        // Slots move with their stored hash and text pointer; no key is hashed again.
        size_t i = s.hash & mask;
        while (grown[i].goods >= 0) i = (i + 1) & mask;
        grown[i] = s;
    }
    cells.swap(grown);
}

void PeriodGoodsIndex::Table::reserve(qsizetype n)
{
    // The slots keep pointers into the keys' texts, which a moved QString
    // keeps: growing the list of keys does not move the texts.
    keys.reserve(keys.size() + n);
    // For example, 1500 codes needed: 3000 > 1024 doubles to 2048, then 3000 > 2048 doubles to
    // 4096.
    size_t wanted = cells.empty() ? 1024 : cells.size();
    while (size_t(keys.size() + n) * 2 > wanted) wanted *= 2;
    if (wanted > cells.size()) rehash(wanted);
}

void PeriodGoodsIndex::Table::insert(const QString &key, size_t hash, int row)
{
    // The table doubles before an insert would make it more than half full.
    if (size_t(keys.size() + 1) * 2 > cells.size()) rehash(cells.empty() ? 1024 : cells.size() * 2);
    keys.append(key);
    const QString &kept = keys.constLast();
    const size_t mask = cells.size() - 1;
    size_t i = hash & mask;
    while (cells[i].goods >= 0) i = (i + 1) & mask;
    cells[i] = {hash, kept.constData(), kept.size(), row};
}

void PeriodGoodsIndex::reserve(qsizetype n)
{
    m_st.goods.reserve(m_st.goods.size() + n);
    m_exact.reserve(n);
    m_folded.reserve(n);
}

PeriodGoods *PeriodGoodsIndex::find(const QString &code)
{
    const size_t hash = hashOf(code);
    int row = m_exact.lookUp(code, hash);
    if (row < 0) {
        const QString folded = code.toCaseFolded();
        row = m_folded.lookUp(folded, hashOf(folded));
        if (row < 0) return nullptr;
        // An exact-table miss that the folded table finds caches this spelling, so the next
        // look-up of it takes one probe.
        m_exact.insert(code, hash, row);
    }
    return &m_st.goods[row];
}

PeriodGoods &PeriodGoodsIndex::at(const QString &code)
{
    const size_t hash = hashOf(code);
    int row = m_exact.lookUp(code, hash);
    if (row < 0) {
        const QString folded = code.toCaseFolded();
        const size_t foldedHash = hashOf(folded);
        row = m_folded.lookUp(folded, foldedHash);
        // A code with no match, case ignored, gets a new row whose code is the spelling first
        // read.
        if (row < 0) {
            row = int(m_st.goods.size());
            PeriodGoods g;
            g.code = code;
            m_st.goods.append(std::move(g));
            m_folded.insert(folded, foldedHash, row);
        }
        m_exact.insert(code, hash, row);
    }
    return m_st.goods[row];
}
