#pragma once
// The movements of a period statement (every kind but the opening stock)
// summed per goods code as read, as the read plan gets them
// (PeriodReadPlan.h): the kept month sums and the sums of all months where
// the set keeps them (core/accountset/KeptBalances.h), the days they do not
// give from the documents' lines. Sums are held in whole units of the
// columns' last places (quantities 4, amounts 2 decimals), as SQLite adds
// them exactly: a statement of every goods item reads some hundreds of
// thousands of sums.
#include "core/db/Db.h"
#include "core/db/SqlCondition.h"
#include "core/kinds/StockMovements.h"
#include "core/numbers/Decimal.h"

#include <QDate>
#include <QHash>
#include <QVector>

struct PeriodRequest;

class PeriodMovementSums {
public:
    explicit PeriodMovementSums(int kinds) : m_kinds(kinds) {}

    int size() const { return int(m_starts.size()) - 1; }
    // The code as read (UTF-8).
    QByteArrayView code(int i) const { return QByteArrayView(m_text).sliced(m_starts[i], m_starts[i + 1] - m_starts[i]); }
    // The range's sums of movement k, as the lines carry them.
    Decimal quantity(int i, int k) const { return Decimal::fromRaw(m_legs[slot(i, k)], 4); }
    Decimal amount(int i, int k) const { return Decimal::fromRaw(m_legs[slot(i, k) + 1], 2); }
    // Whether movement k has neither quantity nor amount in the range.
    bool rangeIsZero(int i, int k) const { return m_legs[slot(i, k)] == 0 && m_legs[slot(i, k) + 1] == 0; }
    // The opening's, each movement with its sign.
    Decimal openingQuantity(int i) const { return Decimal::fromRaw(m_opening[2 * i], 4); }
    Decimal openingAmount(int i) const { return Decimal::fromRaw(m_opening[2 * i + 1], 2); }
    // The lines in the opening and the range.
    qint64 lines(int i) const { return m_lines[i]; }

    // Room for n codes, so that the rows and their look-up do not move as they grow.
    void reserve(qsizetype n);
    // The row of the code (its bytes as the engine holds them), made when new.
    int row(QByteArrayView code);
    void addRange(int i, int k, qint64 quantity, qint64 amount, int times);
    void addOpening(int i, qint64 quantity, qint64 amount, int times);
    void addLines(int i, qint64 lines, int times) { m_lines[i] += times * lines; }

private:
    qsizetype slot(int i, int k) const { return (qsizetype(i) * m_kinds + k) * 2; }

    // Where the look-up of a code not at the hinted rows goes: while every
    // code came in ascending byte order (the kept sums read by their key
    // on SQLite) the codes themselves are searched, else a hash of them,
    // made when the order first breaks.
    int find(QByteArrayView code);
    int append(QByteArrayView code);

    int m_kinds;
    QByteArray m_text;                // every code's bytes, one after another
    QVector<qsizetype> m_starts{0};   // code i is m_text[m_starts[i], m_starts[i + 1])
    bool m_ascending = true;
    QHash<QByteArray, int> m_index; // once not ascending
    QVector<qint64> m_legs, m_opening, m_lines;
    // Every read comes by code, mostly in the order of the first: the last
    // row and the one after it are tried before the look-up.
    int m_lastRow = -1;
};

// The goods of the category and those below it, as a condition on column
// (nothing for "%").
SqlCondition GoodsCategoryCondition(const Db &db, const QString &column, const QString &category);

// Sums the movements other than the opening stock of the request's range,
// the balance starting on `start`, into sums (its kinds being movements).
void ReadPeriodMovements(const Db &db, const PeriodRequest &request, const QDate &start,
                         const QVector<StockMovement> &movements, PeriodMovementSums &sums);
