#pragma once
// The editing around a goods grid, shared by the goods window and the goods
// picker, on the list editing: new rows under the selected leaf category,
// the row copy and paste (sbCopy, sbPaste), the clipboard (Ctrl+C the current
// row, Ctrl+V a value into the cell or rows from another program), the
// ellipsis buttons of attributes 2 and 3 and the unit, disabled goods in
// grey, the walk over the rows before a save and the question on closing.
#include "core/grid/GridDelegate.h"
#include "masterdata/GoodsRows.h"
#include "masterdata/ListEditing.h"

class GridView;
class PagedListPanel;
class QAbstractButton;
class QKeyEvent;
class QWidget;

// Cells of a goods grid: an ellipsis button in the cells of the value-list
// columns, and the text of a disabled item in the grey of disabled text.
class GoodsCellDelegate : public GridDelegate {
    Q_OBJECT
public:
    GoodsCellDelegate(GridView *grid, QStringList ellipsisFields);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    // The button of a cell was pressed (its editor closed unsaved).
    void ellipsisClicked(int sourceRow, const QString &field);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QString fieldOf(const QModelIndex &index) const;
    GridView *m_grid;
    QStringList m_ellipsis;
};

class GoodsEditing : public ListEditing {
    Q_OBJECT
public:
    // saveRight is tested before any save or initials rebuild.
    // copy and paste: the buttons that copy the current row and paste it.
    GoodsEditing(QWidget *window, GoodsRows &rows, PagedListPanel &panel, const NavigatorButtons &navigator,
                 QAbstractButton *copy, QAbstractButton *paste, RightCheck saveRight = {});

    // On closing: unsaved rows ask "数据还没有保存，您确信要退出吗？" (No is
    // the default). False keeps the window open.
    bool mayClose();

    // Not at the root or an uncategorised node, only under a category
    // without sub-categories.
    bool refuseNewRows() override;
    void copyRow();
    void pasteRow();
    // Ctrl+C and Ctrl+V in the grid; true when the key was used.
    bool gridKey(QKeyEvent *event);
    // The shown columns in their order (for the clipboard and pasted rows).
    QStringList shownFields() const;

private:
    // The next code of the category, with the unit of the current row.
    int addRow() override;
    bool refuseIncompleteRow() override;
    void pasteClipboard();

    GoodsRows &m_rows;
    PagedListPanel &m_panel;
    QAbstractButton *m_paste;
};
