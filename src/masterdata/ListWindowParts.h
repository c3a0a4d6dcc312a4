#pragma once
// Pieces of the list windows whose layout is made from a description (the
// tree windows, the code lists): the toolbar buttons and the record
// navigator with the names and texts the designed windows use.
#include "masterdata/ListNavigator.h"

#include <QString>

class GridView;
class QWidget;

// The navigator DBNavigator1 (nbFirst, nbPrior, nbNext, nbLast, nbInsert,
// nbDelete); its buttons go to *buttons, ready for ConnectNavigator.
QWidget *MakeNavigator(QWidget *parent, NavigatorButtons *buttons);

// The widest column of the grid's descriptors takes the room the others
// leave, so that a short list fills the window without a blank band or a
// check-box column stretched across it.
void StretchWidestColumn(GridView *grid);
