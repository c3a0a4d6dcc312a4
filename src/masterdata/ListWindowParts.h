#pragma once
// Pieces of the list windows whose layout is made from a description (the
// tree windows, the code lists): the toolbar buttons and the record
// navigator with the names and texts the designed windows use.
#include <QString>

class GridView;
class QBoxLayout;
class QToolButton;
class QWidget;

// A toolbar button named and captioned as given, added to the layout.
QToolButton *AddToolButton(QWidget *parent, QBoxLayout *layout, const char *name, const QString &text);
// The navigator DBNavigator1 (nbFirst, nbPrior, nbNext, nbLast, nbInsert,
// nbDelete), ready for ConnectNavigator.
QWidget *MakeNavigator(QWidget *parent);

// The widest column of the grid's descriptors takes the room the others
// leave, so that a short list fills the window without a blank band or a
// check-box column stretched across it.
void StretchWidestColumn(GridView *grid);
