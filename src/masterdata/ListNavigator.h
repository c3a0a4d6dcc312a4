#pragma once
// The record navigator of the list windows (first, prior, next, last,
// insert, delete; deleting asks nothing): its buttons, laid out in the
// window's form as nbFirst ... nbDelete inside the navigator widget, act on
// the grid's current row.
#include <functional>

class GridView;
class QAbstractButton;
class QKeyEvent;

// The navigator's buttons; a missing one (null) is left out.
struct NavigatorButtons {
    QAbstractButton *first = nullptr;
    QAbstractButton *prior = nullptr;
    QAbstractButton *next = nullptr;
    QAbstractButton *last = nullptr;
    QAbstractButton *insert = nullptr;
    QAbstractButton *remove = nullptr;
};

// The buttons of a designed form's navigator (nbFirst ... nbDelete).
template <class Form> NavigatorButtons NavigatorButtonsOf(const Form &ui)
{
    return {ui->nbFirst, ui->nbPrior, ui->nbNext, ui->nbLast, ui->nbInsert, ui->nbDelete};
}

void ConnectNavigator(const NavigatorButtons &buttons, GridView *grid, std::function<void()> insertRow,
                      std::function<void()> deleteRow);

// Ctrl+V in the grid: the clipboard's text typed into the current cell
// (through the cell's checks); false when the key is no paste.
bool PasteIntoGrid(GridView *grid, const QKeyEvent *event);

// Moves the grid's current row by delta rows (clamped), keeping the column.
void MoveGridRow(GridView *grid, int delta);
