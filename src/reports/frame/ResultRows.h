#pragma once
// Small changes to result rows as they are read, before they reach a table.
#include "core/db/Db.h"

#include <QPair>
#include <QVector>

// The row with each named number as an exact value at its scale, and empty
// where it is zero (a report shows no "0").
DbRow NumbersOrEmpty(const DbRow &row, const QVector<QPair<QString, int>> &fields);

// The totals of the rows a run hands to its window, added up as they
// arrive: footers and counts are those of the rows shown, never of a read
// of their own at another moment.
class RowTotals {
public:
    // The number fields summed, each at its scale.
    explicit RowTotals(const QVector<QPair<QString, int>> &fields = {}) : m_fields(fields), m_sums(fields.size()) {}
    void clear();
    void add(const QVector<DbRow> &rows);
    qint64 rows() const { return m_rows; }
    // The exact sum of a field named at construction; zero for another.
    Decimal sum(const QString &field) const;

private:
    QVector<QPair<QString, int>> m_fields;
    QVector<Decimal> m_sums;
    qint64 m_rows = 0;
};
