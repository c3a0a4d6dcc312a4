#pragma once
// The navigator over a document's lines (DBNavigator1): first, prior, next,
// last, insert and delete as icon buttons named nbFirst..nbDelete; the
// caller connects them (ConnectNavigator).
#include "masterdata/ListNavigator.h"

class QWidget;

QWidget *MakeLineNavigator(QWidget *parent, NavigatorButtons *buttons);
