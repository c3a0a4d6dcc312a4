#pragma once
// The editing around a goods grid, shared by the goods window and the goods
// picker: new rows under the selected leaf category, the delete guard, the
// row copy and paste (sbCopy, sbPaste), the clipboard (Ctrl+C the current
// row, Ctrl+V a value into the cell or rows from another program), the
// ellipsis buttons of attributes 2 and 3 and the unit, disabled goods in
// grey, the save with its walk over the rows, the initials rebuild and the
// questions about unsaved rows.
#include "core/grid/GridDelegate.h"
#include "masterdata/GoodsRows.h"

#include <QObject>
#include <functional>

class GoodsListPanel;
class GridView;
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

class GoodsEditing : public QObject {
    Q_OBJECT
public:
    // A right tested before any save (the picker's SPTZ): true when denied.
    using RightCheck = std::function<bool()>;

    GoodsEditing(QWidget *window, GoodsRows &rows, GoodsListPanel &panel, RightCheck saveRight = {});

    GridView *grid() const { return m_grid; }

    // 保存: posts the open cell, walks the rows, writes them; silent leaves
    // out "保存成功！". False when nothing was saved.
    bool save(bool silent = false);
    // Before a reload: unsaved rows ask "数据没有保存，现在保存吗？" (Yes is the
    // default); Yes saves. False when the save failed (the reload must not
    // drop the rows).
    bool saveBeforeReload();
    // On closing: unsaved rows ask "数据还没有保存，您确信要退出吗？" (No is
    // the default). False keeps the window open.
    bool mayClose();

    void insertRow();
    void deleteRow();
    void copyRow();
    void pasteRow();
    void rebuildInitials();
    // Ctrl+C and Ctrl+V in the grid; true when the key was used.
    bool gridKey(QKeyEvent *event);
    // The shown columns in their order (for the clipboard and pasted rows).
    QStringList shownFields() const;

private:
    bool refuseIncompleteRow();
    void pasteClipboard();

    QWidget *m_window;
    GoodsRows &m_rows;
    GoodsListPanel &m_panel;
    GridView *m_grid;
    RightCheck m_saveRight;
};
