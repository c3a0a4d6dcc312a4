#pragma once
#include <QString>

// The application title: SoftTitle + "[" + SoftEdition + "]", used by the
// login dialog's and the main window's captions and the about box.
QString ApplicationTitle();
