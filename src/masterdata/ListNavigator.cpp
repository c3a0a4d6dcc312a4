/*
 * Wires a record navigator's buttons to a grid. Moves clamp the current row and keep its column;
 * insert and delete commit the open cell before the window's action; a paste key types the
 * clipboard into the current cell.
 */
#include "masterdata/ListNavigator.h"

#include "core/grid/GridView.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

void MoveGridRow(GridView *grid, int delta)
{
    QAbstractItemModel *m = grid->model();
    if (!m || m->rowCount() == 0) return;
    const QModelIndex cur = grid->currentIndex();
    const int column = cur.isValid() ? cur.column() : 0;
    // With no current cell the move starts from row 0; the first and last buttons pass deltas
    // beyond any row count, which the clamp turns into row 0 and the last row.
    const int row = std::clamp((cur.isValid() ? cur.row() : 0) + delta, 0, m->rowCount() - 1);
    grid->setCurrentIndex(m->index(row, column));
}

void ConnectNavigator(const NavigatorButtons &buttons, GridView *grid, std::function<void()> insertRow,
                      std::function<void()> deleteRow)
{
    const auto onClick = [](QAbstractButton *b, std::function<void()> action) {
        // The button is the connection's context, so the connection ends with the button.
        if (b) QObject::connect(b, &QAbstractButton::clicked, b, [action] { action(); });
    };
    onClick(buttons.first, [grid] { MoveGridRow(grid, -1000000000); });
    onClick(buttons.prior, [grid] { MoveGridRow(grid, -1); });
    onClick(buttons.next, [grid] { MoveGridRow(grid, 1); });
    onClick(buttons.last, [grid] { MoveGridRow(grid, 1000000000); });
    onClick(buttons.insert, [grid, insertRow] {
        grid->postPendingEdit();
        insertRow();
    });
    onClick(buttons.remove, [grid, deleteRow] {
        grid->postPendingEdit();
        deleteRow();
    });
}

bool PasteIntoGrid(GridView *grid, const QKeyEvent *event)
{
    // Called for keys the grid itself receives, so no cell editor is open.
    if (!event->matches(QKeySequence::Paste)) return false;
    const QModelIndex cur = grid->currentIndex();
    // Without a current cell the key is still taken and nothing is pasted.
    if (!cur.isValid()) return true;
    grid->model()->setData(cur, QGuiApplication::clipboard()->text(), Qt::EditRole);
    return true;
}
