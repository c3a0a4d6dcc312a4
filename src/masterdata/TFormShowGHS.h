#pragma once
// Choice of one supplier among the rows a typed code matched.
#include "masterdata/ShowRowsDialog.h"

class TFormShowGHS : public ShowRowsDialog {
    Q_OBJECT
public:
    explicit TFormShowGHS(QWidget *owner = nullptr);
};
