#pragma once
// The opening stock (期初库存单, QCKCD): the stock of one warehouse when the
// account set starts, goods lines with quantity, price and amount, whose
// audit adds them to stock. No supplier, no handler, no price box, no
// reference documents and no printing; the number is typed or chosen from
// the drop-down of the stored numbers, without the "See" and "Add" rights.
#include "documents/DocumentWindow.h"

const DocumentKind &OpeningStockKind();

class TFormQC_KCD : public DocumentWindow {
    Q_OBJECT
public:
    explicit TFormQC_KCD(QWidget *parent = nullptr, Db *db = nullptr);
};

extern TFormQC_KCD *FormQC_KCD;
