#include "reports/frame/ResultRows.h"

DbRow NumbersOrEmpty(const DbRow &row, const QVector<QPair<QString, int>> &fields)
{
    DbRow out;
    for (int i = 0; i < row.names().size(); ++i) {
        const QString &name = row.names().at(i);
        QVariant v = row.values().at(i);
        for (const auto &f : fields) {
            if (name.compare(f.first, Qt::CaseInsensitive) != 0) continue;
            const Decimal d = Decimal::fromVariant(v, f.second);
            v = d.isZero() ? QVariant() : d.round(f.second).toVariant();
        }
        out.append(name, v);
    }
    return out;
}

void RowTotals::clear()
{
    m_sums.fill(Decimal());
    m_rows = 0;
}

void RowTotals::add(const QVector<DbRow> &rows)
{
    for (const DbRow &row : rows) {
        for (int i = 0; i < m_fields.size(); ++i) m_sums[i] += row.decimal(m_fields[i].first, m_fields[i].second);
        ++m_rows;
    }
}

Decimal RowTotals::sum(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].first.compare(field, Qt::CaseInsensitive) == 0) return m_sums[i];
    return {};
}
