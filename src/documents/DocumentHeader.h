#pragma once
// The header record of one document: every column of its header table with
// the value the window holds and the value last read or saved, so that the
// model knows which columns an update must write.
#include "core/db/Db.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class DocumentHeader {
public:
    void clear();
    // An existing header as read ("select *").
    void load(const DbRow &row);
    // A new header of the table's columns, holding the given values.
    void create(const QStringList &columns, const QVariantMap &values);

    bool isEmpty() const { return m_names.isEmpty(); }
    bool has(const QString &field) const { return indexOf(field) >= 0; }
    const QStringList &fields() const { return m_names; }
    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }
    QVariant original(const QString &field) const;
    // Returns true when the value differs from the one held (a field the
    // table does not have is ignored).
    bool setValue(const QString &field, const QVariant &value);
    // Sets the value as stored: it counts as saved.
    void setStored(const QString &field, const QVariant &value);

    bool isChanged() const { return !changedFields().isEmpty(); }
    QStringList changedFields() const;
    // What is held now is what the database holds.
    void accept();

    // Values compare as the database would store them: a number by its
    // amount, a date by its time, an empty text like a null.
    static bool sameValue(const QVariant &a, const QVariant &b);

private:
    int indexOf(const QString &field) const;
    QStringList m_names;
    QVariantList m_values;
    QVariantList m_originals;
};
