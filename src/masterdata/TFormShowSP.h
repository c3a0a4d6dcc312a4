#pragma once
// Choice of one goods item among the rows a typed code, barcode or
// initials matched.
#include "masterdata/ShowRowsDialog.h"

class TFormShowSP : public ShowRowsDialog {
    Q_OBJECT
public:
    explicit TFormShowSP(QWidget *owner = nullptr);
};
