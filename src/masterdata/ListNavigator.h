#pragma once
// The record navigator of the list windows (first, prior, next, last,
// insert, delete; deleting asks nothing): its buttons, laid out in the
// window's form as nbFirst ... nbDelete inside the navigator widget, act on
// the grid's current row.
#include <functional>

class GridView;
class QKeyEvent;
class QWidget;

void ConnectNavigator(QWidget *navigator, GridView *grid, std::function<void()> insertRow,
                      std::function<void()> deleteRow);

// Ctrl+V in the grid: the clipboard's text typed into the current cell
// (through the cell's checks); false when the key is no paste.
bool PasteIntoGrid(GridView *grid, const QKeyEvent *event);

// Moves the grid's current row by delta rows (clamped), keeping the column.
void MoveGridRow(GridView *grid, int delta);
