#pragma once
// The tables of the account set's catalogue (GG_TB_ZB, ordered by group and
// ID) with a tick each, for the windows that work on chosen tables. The
// ticks live only in the window (they start cleared and are never
// written); rows cannot be added or removed.
#include "core/db/Db.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

class CatalogTableTicks : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColTableName, ColDisplayName, ColIsExecute, ColIsType, ColumnCount };
    explicit CatalogTableTicks(QObject *parent = nullptr);

    void load(const Db &db); // throws DbError
    // Ticks (or clears) every table of the group (an IsType value).
    void setGroup(int isType, bool ticked);
    void setTicked(int row, bool ticked);
    bool isTicked(int row) const { return m_rows.value(row).ticked; }
    // The ticked tables in list order.
    QStringList tickedTables() const;
    QString tableName(int row) const { return m_rows.value(row).tableName; }
    int isType(int row) const { return m_rows.value(row).isType; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        QString tableName;
        QString displayName;
        int isType = 0;
        bool ticked = false;
    };
    QVector<Row> m_rows;
};
