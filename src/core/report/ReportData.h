#pragma once
// The line data a report walks through its master band: rows of named
// fields. Adapters for a Qt item model, for rows read from Db, and a plain
// in-memory table.
#include <QStringList>
#include <QVariant>
#include <QVector>

class QAbstractItemModel;
class DbRow;

class ReportRowSource {
public:
    virtual ~ReportRowSource() = default;
    virtual int rowCount() const = 0;
    virtual QStringList fieldNames() const = 0;
    // The field's value on a row; an invalid QVariant when there is no such
    // field. Field names are matched without letter case; "#n" addresses the
    // n-th field (0-based).
    virtual QVariant value(int row, const QString &field) const = 0;
    bool hasField(const QString &field) const;

protected:
    // Index of a field by name or "#n", -1 when absent.
    int fieldIndex(const QString &field) const;
};

// Any item model: fields are its horizontal header texts (display role),
// values its display role.
class ModelRowSource : public ReportRowSource {
public:
    explicit ModelRowSource(const QAbstractItemModel *model) : m_model(model) {}
    int rowCount() const override;
    QStringList fieldNames() const override;
    QVariant value(int row, const QString &field) const override;

private:
    const QAbstractItemModel *m_model;
};

// Rows read through Db.
class DbRowsSource : public ReportRowSource {
public:
    explicit DbRowsSource(QVector<DbRow> rows);
    ~DbRowsSource() override;
    int rowCount() const override;
    QStringList fieldNames() const override;
    QVariant value(int row, const QString &field) const override;

private:
    QVector<DbRow> m_rows;
};

// A table built in memory: fields, then rows of values in field order.
class TableRowSource : public ReportRowSource {
public:
    TableRowSource() = default;
    explicit TableRowSource(const QStringList &fields) : m_fields(fields) {}
    void setFields(const QStringList &fields) { m_fields = fields; }
    void addRow(const QVariantList &values) { m_rows << values; }
    void clear() { m_rows.clear(); }
    int rowCount() const override { return int(m_rows.size()); }
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(int row, const QString &field) const override;

private:
    QStringList m_fields;
    QVector<QVariantList> m_rows;
};
