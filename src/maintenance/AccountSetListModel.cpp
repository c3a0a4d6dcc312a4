/*
 * Presents each AccountSetRegistry row as one table row and writes edits back through the
 * registry. The model keeps no cache of its own, so every data() call reads the registry's row
 * afresh. An ordinary edit copies the row, changes one field, hands the whole entry to setRow and
 * signals that the row changed. The default flag goes through setDefault instead, because it may
 * clear other rows. Engine changes also emit dbTypeChanged.
 */
#include "maintenance/AccountSetListModel.h"

#include "maintenance/AccountSetRegistry.h"

AccountSetListModel::AccountSetListModel(AccountSetRegistry &list, QObject *parent)
    : QAbstractTableModel(parent), m_list(list)
{
}

void AccountSetListModel::reload()
{
    // Nothing happens between the two calls: the registry has already changed, and the reset only
    // makes attached views drop their indexes and ask for rows and data again.
    beginResetModel();
    endResetModel();
}

void AccountSetListModel::rowChanged(int row)
{
    // Rows outside 0..count-1 are ignored, so no signal ever names an index the model does not
    // have.
    if (row < 0 || row >= m_list.count()) return;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int AccountSetListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_list.count(); }

int AccountSetListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant AccountSetListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_list.count()) return {};
    const AccountSetEntry &e = m_list.row(index.row());
    const int col = index.column();
    if (role == Qt::CheckStateRole) {
        switch (col) {
        // The engine shows as two exclusive ticks: dbType 0 ticks the SQLite column and 1 the
        // PostgreSQL one; any other value ticks neither.
        case ColSQLite: return e.dbType == 0 ? Qt::Checked : Qt::Unchecked;
        case ColPostgres: return e.dbType == 1 ? Qt::Checked : Qt::Unchecked;
        case ColDefault: return e.isDefault != 0 ? Qt::Checked : Qt::Unchecked;
        default: return {};
        }
    }
    if (role == Qt::TextAlignmentRole && (col == ColXH || col == ColRQ)) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    switch (col) {
    case ColXH: return e.xh;
    case ColMC: return e.mc;
    case ColRQ:
        // Editors receive a QDate, while views see yyyy/MM/dd text, or an empty string when the
        // date is invalid.
        if (role == Qt::EditRole) return e.rq.date();
        return e.rq.isValid() ? e.rq.toString(QStringLiteral("yyyy/MM/dd")) : QString();
    case ColDetail: return e.detail;
    default: return {};
    }
}

bool AccountSetListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_list.count()) return false;
    const int row = index.row();
    AccountSetEntry e = m_list.row(row);
    const int col = index.column();
    if (role == Qt::CheckStateRole) {
        const bool on = value.toInt() == Qt::Checked;
        if (col == ColDefault) {
            try {
                m_list.setDefault(row, on ? 1 : 0);
            } catch (const DbError &err) {
                emit writeFailed(err.text());
            }
            // setDefault may clear the flag on other rows, so the whole default column is
            // announced; with five rows that is index(0,5) to index(4,5). This runs and true is
            // returned even when the write threw, since the registry set the row's flag in memory
            // before writing.
            emit dataChanged(this->index(0, ColDefault), this->index(rowCount() - 1, ColDefault));
            return true;
        }
        if (col != ColSQLite && col != ColPostgres) return false;
        // The two ticks are one choice: ticking one takes the other's tick.
        const int type = (col == ColPostgres) == on ? 1 : 0;
        // Traced from the line above: ticking PostgreSQL gives 1, unticking it gives 0, ticking
        // SQLite gives 0 and unticking SQLite gives 1. An unchanged engine returns true without
        // writing or signalling.
        if (type == e.dbType) return true;
        e.dbType = type;
        m_list.setRow(row, e);
        rowChanged(row);
        emit dbTypeChanged(row);
        return true;
    }
    if (role != Qt::EditRole) return false;
    switch (col) {
    case ColMC: e.mc = value.toString().trimmed().left(30); break;
    case ColRQ: {
        const QDate d = value.toDate();
        if (!d.isValid()) return false;
        // Only the date is editable: the stored time of day is kept, or midnight is used when the
        // old value was invalid.
        e.rq = QDateTime(d, e.rq.isValid() ? e.rq.time() : QTime(0, 0));
        break;
    }
    case ColDetail: e.detail = value.toString().left(100); break;
    default: return false;
    }
    m_list.setRow(row, e);
    rowChanged(row);
    return true;
}

Qt::ItemFlags AccountSetListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    switch (index.column()) {
    case ColMC:
    case ColRQ:
    case ColDetail: return f | Qt::ItemIsEditable;
    case ColSQLite:
    case ColPostgres:
    case ColDefault: return f | Qt::ItemIsUserCheckable;
    default: return f;
    }
}

QVariant AccountSetListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColXH: return QStringLiteral("序号");
    case ColMC: return QStringLiteral("帐套名称");
    case ColRQ: return QStringLiteral("建帐日期");
    case ColSQLite: return QStringLiteral("数据库类型\nSQLite");
    case ColPostgres: return QStringLiteral("数据库类型\nPostgreSQL");
    case ColDefault: return QStringLiteral("默认帐套");
    case ColDetail: return QStringLiteral("说明");
    default: return {};
    }
}
