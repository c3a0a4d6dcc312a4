/*
 * Rewrites rows as they are read and adds up their number fields. NumbersOrEmpty copies a row and
 * turns each listed field into an exact value, or empty when it is zero. RowTotals keeps one
 * running sum per field and a row count across every add until clear.
 */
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
            // A zero becomes an invalid QVariant, so the table shows nothing there; any other
            // value is rounded to the field's scale.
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
    // The rows of one statement share one list of names: each field's place
    // in it is found once, not by name on every row.
    QStringList placedNames;
    bool placed = false;
    QVector<int> place(m_fields.size(), -1);
    for (const DbRow &row : rows) {
        // isSharedWith tests for the same shared list data, so a row carrying other names makes
        // the places be found again.
        if (!placed || !row.names().isSharedWith(placedNames)) {
            placedNames = row.names();
            placed = true;
            for (int i = 0; i < m_fields.size(); ++i) {
                place[i] = -1;
                // The first name that matches, ignoring case, wins; a field with no match keeps -1
                // and adds an empty value.
                for (int n = 0; n < placedNames.size() && place[i] < 0; ++n)
                    if (placedNames[n].compare(m_fields[i].first, Qt::CaseInsensitive) == 0) place[i] = n;
            }
        }
        for (int i = 0; i < m_fields.size(); ++i)
            m_sums[i] += Decimal::fromVariant(place[i] >= 0 ? row.values().at(place[i]) : QVariant(), m_fields[i].second);
        ++m_rows;
    }
}

Decimal RowTotals::sum(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].first.compare(field, Qt::CaseInsensitive) == 0) return m_sums[i];
    // A field not named at construction gives a default Decimal.
    return {};
}
