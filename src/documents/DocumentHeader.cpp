/*
 * Keeps a document header as three parallel lists of the same length: field names, current values
 * and the values last read or saved. load and create fill them, setValue changes only the current
 * value, and changedFields compares the two value lists with sameValue, so a value typed back to
 * what was stored no longer counts as changed. accept and setStored make current values count as
 * stored. Field lookups ignore letter case.
 */
#include "documents/DocumentHeader.h"

#include "core/grid/GridModel.h"

#include <QDateTime>

void DocumentHeader::clear()
{
    m_names.clear();
    m_values.clear();
    m_originals.clear();
}

void DocumentHeader::load(const DbRow &row)
{
    m_names = row.names();
    m_values = row.values();
    m_originals = m_values;
}

void DocumentHeader::create(const QStringList &columns, const QVariantMap &values)
{
    clear();
    for (const QString &c : columns) {
        m_names << c;
        // A new header has no stored values, so every column given a non-blank value counts as
        // changed.
        m_originals << QVariant();
        QVariant v;
        // Keys match the column ignoring case; when several match, the last in map order wins, and
        // a column with none stays null.
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.key().compare(c, Qt::CaseInsensitive) == 0) v = it.value();
        m_values << v;
    }
}

int DocumentHeader::indexOf(const QString &field) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant DocumentHeader::value(const QString &field) const
{
    const int i = indexOf(field);
    return i < 0 ? QVariant() : m_values[i];
}

QVariant DocumentHeader::original(const QString &field) const
{
    const int i = indexOf(field);
    return i < 0 ? QVariant() : m_originals[i];
}

bool DocumentHeader::setValue(const QString &field, const QVariant &value)
{
    const int i = indexOf(field);
    // Compares with the current value, not the stored one; an unknown field or an equal value
    // changes nothing and returns false.
    if (i < 0 || sameValue(m_values[i], value)) return false;
    m_values[i] = value;
    return true;
}

void DocumentHeader::setStored(const QString &field, const QVariant &value)
{
    const int i = indexOf(field);
    if (i < 0) return;
    m_values[i] = value;
    m_originals[i] = value;
}

QStringList DocumentHeader::changedFields() const
{
    QStringList changed;
    for (int i = 0; i < m_names.size(); ++i)
        if (!sameValue(m_values[i], m_originals[i])) changed << m_names[i];
    return changed;
}

void DocumentHeader::accept() { m_originals = m_values; }

// Two blanks are equal and a blank never equals a value, so null, an invalid variant and "" match
// each other. When either side is a number, both are read as numbers where possible, so Int 5 and
// Double 5.0 match; if either cannot be read, the comparison goes on to dates or text.
bool DocumentHeader::sameValue(const QVariant &a, const QVariant &b)
{
    const auto blank = [](const QVariant &v) {
        return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    };
    if (blank(a) || blank(b)) return blank(a) && blank(b);
    const auto isNumber = [](const QVariant &v) {
        return v.metaType() == QMetaType::fromType<Decimal>() || v.typeId() == QMetaType::Double
            || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
    };
    if (isNumber(a) || isNumber(b)) {
        const auto x = NumberValue(a), y = NumberValue(b);
        if (x && y) return *x == *y;
    }
    const auto isDate = [](const QVariant &v) {
        return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
    };
    // Dates compare as ParseDbDateTime reads both sides, so a date and a text it parses to the
    // same moment match.
    if (isDate(a) || isDate(b)) return ParseDbDateTime(a) == ParseDbDateTime(b);
    return a.toString() == b.toString();
}
