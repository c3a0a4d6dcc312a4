/*
 * A table model over the catalogue's tables. load reads the rows and swaps them in with one model
 * reset. The tick column is the only checkable cell. Every tick change goes through setTicked,
 * whether it comes from a view through setData or from setGroup, and setTicked emits dataChanged
 * for that one cell. tickedTables then collects the ticked table names in row order.
 */
#include "maintenance/CatalogTableTicks.h"

CatalogTableTicks::CatalogTableTicks(QObject *parent) : QAbstractTableModel(parent) {}

void CatalogTableTicks::load(const Db &db)
{
    // The rows are built in a local vector first, so a DbError from the query leaves the model and
    // its current ticks as they were. A load that succeeds clears every tick.
    QVector<Row> rows;
    // TableName is trimmed, so blanks stored around a name never reach tickedTables.
    for (const DbRow &r : db.rows(QStringLiteral("select TableName,DisplayName,IsType,ID from GG_TB_ZB order by IsType,ID")))
        rows << Row{r.text(QStringLiteral("TableName")).trimmed(), r.text(QStringLiteral("DisplayName")),
                    r.value(QStringLiteral("IsType")).toInt(), false};
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void CatalogTableTicks::setGroup(int isType, bool ticked)
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].isType == isType) setTicked(i, ticked);
}

void CatalogTableTicks::setTicked(int row, bool ticked)
{
    // A row out of range is ignored, and a tick that is already the asked value emits nothing. So
    // setGroup signals only the rows it really changes.
    if (row < 0 || row >= m_rows.size() || m_rows[row].ticked == ticked) return;
    m_rows[row].ticked = ticked;
    const QModelIndex i = index(row, ColIsExecute);
    emit dataChanged(i, i);
}

QStringList CatalogTableTicks::tickedTables() const
{
    QStringList tables;
    for (const Row &r : m_rows)
        if (r.ticked) tables << r.tableName;
    return tables;
}

int CatalogTableTicks::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int CatalogTableTicks::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CatalogTableTicks::data(const QModelIndex &index, int role) const
{
    // isValid already rules out negative rows; the upper bound guards an index kept across a
    // reset.
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const Row &r = m_rows[index.row()];
    if (index.column() == ColIsExecute) {
        // The tick column gives only a check state, never text.
        if (role == Qt::CheckStateRole) return r.ticked ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case ColTableName: return r.tableName;
    case ColDisplayName: return r.displayName;
    case ColIsType: return r.isType;
    default: return {};
    }
}

bool CatalogTableTicks::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != ColIsExecute || role != Qt::CheckStateRole) return false;
    // Any value other than Qt::Checked unticks; for example, Qt::PartiallyChecked clears the tick.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags CatalogTableTicks::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ColIsExecute) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant CatalogTableTicks::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1 in the vertical header: section 0 shows 1.
    if (orientation == Qt::Vertical) return section + 1;
    // The titles follow the order of the Column enum, so the third title belongs to ColIsExecute.
    static const char *titles[] = {"表名", "表说明", "选中", "类别"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}
