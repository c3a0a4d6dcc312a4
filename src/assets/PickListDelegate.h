#pragma once
// The cell editor of a free-text column with suggestions (a pick list): an
// editable drop-down offering the list, any typed text accepted.
#include "core/grid/GridDelegate.h"

#include <QStringList>

class PickListDelegate : public GridDelegate {
    Q_OBJECT
public:
    PickListDelegate(const QStringList &items, QObject *parent) : GridDelegate(parent), m_items(items) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList m_items;
};
