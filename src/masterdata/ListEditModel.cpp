#include "masterdata/ListEditModel.h"

#include "core/ui/MsgBox.h"

bool ListEditModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !m_check || !index.isValid() || index.row() >= rowCount()) {
        return GridModel::setData(index, value, role);
    }
    if (!column(index.column()).isEditableNow()) return false;
    QVariant v = value;
    const GridColumn &c = column(index.column());
    if (c.type == FieldType::Text && c.size > 0 && v.typeId() == QMetaType::QString) v = v.toString().left(c.size);
    // Retyping the value a cell holds changes nothing and needs no check.
    if (v.toString() == this->value(index.row(), index.column()).toString()) return true;
    try {
        if (!m_check(index.row(), c.field, v)) return false;
    } catch (const DbError &e) {
        // The check could not be made: the value is not taken.
        ErrorBox(nullptr, QStringLiteral("检查失败！"), e.text());
        return false;
    }
    return GridModel::setData(index, v, role);
}
