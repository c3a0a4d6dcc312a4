/*
 * Picks and fills cell editors from the grid column behind an index. columnOf follows any chain of
 * proxy models down to the GridModel and looks up that model's column description. A column with a
 * lookup list gets a combo box that holds each key as item data and shows its name, with a blank
 * first entry for no key. Any other column gets the default editor, right-aligned for numbers.
 * setEditorData selects the entry whose key matches the raw value, and setModelData writes the
 * chosen key back.
 */
#include "core/grid/GridDelegate.h"

#include "core/grid/GridModel.h"

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QLineEdit>

namespace {
// Returns null when the base model is not a GridModel or the column lies past its columns. The
// proxy's column number is used as the source column.
const GridColumn *columnOf(const QModelIndex &index)
{
    const QAbstractItemModel *m = index.model();
    while (auto proxy = qobject_cast<const QAbstractProxyModel *>(m)) m = proxy->sourceModel();
    auto grid = qobject_cast<const GridModel *>(m);
    if (!grid || index.column() >= grid->columnCount()) return nullptr;
    return &grid->column(index.column());
}
} // namespace

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const GridColumn *c = columnOf(index);
    if (c && !c->lookup.isEmpty()) {
        auto combo = new QComboBox(parent);
        combo->setMaxVisibleItems(20);
        combo->addItem(QString(), QVariant()); // no key
        for (const auto &item : c->lookup) combo->addItem(item.second, item.first);
        return combo;
    }
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (c && c->isNumeric())
        if (auto line = qobject_cast<QLineEdit *>(editor)) line->setAlignment(Qt::AlignRight);
    return editor;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto combo = qobject_cast<QComboBox *>(editor)) {
        const QVariant key = index.data(GridModel::RawValueRole);
        int at = 0;
        // Starts at 1 to skip the blank entry. A null key or no match leaves index 0. Keys compare
        // as text, so an integer 5 matches an item keyed "5".
        for (int i = 1; i < combo->count(); ++i)
            if (!key.isNull() && combo->itemData(i).toString() == key.toString()) at = i;
        combo->setCurrentIndex(at);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto combo = qobject_cast<QComboBox *>(editor)) {
        model->setData(index, combo->currentData(), Qt::EditRole);
        return;
    }
    // A cell only looked into writes nothing when it is left; text typed
    // into it is written even when it is the text the cell held.
    if (auto line = qobject_cast<QLineEdit *>(editor))
        if (!line->isModified() && line->text() == index.data(Qt::EditRole).toString()) return;
    QStyledItemDelegate::setModelData(editor, model, index);
}
