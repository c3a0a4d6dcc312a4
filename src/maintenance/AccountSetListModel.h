#pragma once
// The grid of the account-set manager over the list's rows: number, name,
// creation date, the engine as two tick columns, the default flag and the
// description.
#include <QAbstractTableModel>

class AccountSetRegistry;

class AccountSetListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColXH, ColMC, ColRQ, ColSQLite, ColPostgres, ColDefault, ColDetail, ColumnCount };

    explicit AccountSetListModel(AccountSetRegistry &list, QObject *parent = nullptr);
    void reload(); // after rows were added, removed or changed outside the model
    void rowChanged(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The engine of a row changed (the database page follows it).
    void dbTypeChanged(int row);
    // Writing the default flag failed (the other rows could not be cleared).
    void writeFailed(const QString &text);

private:
    AccountSetRegistry &m_list;
};
