/*
 * Finds fields by name or by position, and reads row values for the three row sources a report
 * walks through its master band. Each source's value() goes through the shared fieldIndex(), which
 * rebuilds the name list from fieldNames() on every call. An unknown field or a row out of range
 * gives an invalid QVariant.
 */
#include "core/report/ReportData.h"

#include "core/db/Db.h"

#include <QAbstractItemModel>

bool ReportRowSource::hasField(const QString &field) const { return fieldIndex(field) >= 0; }

int ReportRowSource::fieldIndex(const QString &field) const
{
    const QStringList names = fieldNames();
    // A '#' prefix means position: "#2" is the third field, while "#x" or "#-1" give -1 and never
    // fall back to a field literally named so.
    if (field.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const int n = field.mid(1).toInt(&ok);
        return ok && n >= 0 && n < names.size() ? n : -1;
    }
    // The first name that matches without case wins, so of two headers differing only in case the
    // later one can't be reached by name.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ModelRowSource::rowCount() const { return m_model ? m_model->rowCount() : 0; }

QStringList ModelRowSource::fieldNames() const
{
    QStringList names;
    if (!m_model)
        return names;
    for (int c = 0; c < m_model->columnCount(); ++c)
        names << m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return names;
}

QVariant ModelRowSource::value(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    if (c < 0 || row < 0 || row >= rowCount())
        return {};
    return m_model->data(m_model->index(row, c), Qt::DisplayRole);
}

DbRowsSource::DbRowsSource(QVector<DbRow> rows) : m_rows(std::move(rows)) {}
DbRowsSource::~DbRowsSource() = default;

int DbRowsSource::rowCount() const { return int(m_rows.size()); }

// Names come from the first row, so a source with no rows has no fields.
QStringList DbRowsSource::fieldNames() const { return m_rows.isEmpty() ? QStringList() : m_rows.first().names(); }

QVariant DbRowsSource::value(int row, const QString &field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const int c = fieldIndex(field);
    return c < 0 ? QVariant() : m_rows[row].values().value(c);
}

QVariant TableRowSource::value(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    if (c < 0 || row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].value(c);
}
