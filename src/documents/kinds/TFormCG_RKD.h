#pragma once
// The purchase receipt (采购入库单, RKD): goods received from a supplier into
// a warehouse. Its own rules besides the shared document shape: the supplier
// entry, and the price box that prices lines with the supplier's latest
// receipt price.
#include "documents/kinds/SupplierDocumentWindow.h"

const DocumentKind &ReceiptKind();

class TFormCG_RKD : public SupplierDocumentWindow {
    Q_OBJECT
public:
    explicit TFormCG_RKD(QWidget *parent = nullptr, Db *db = nullptr);
};

extern TFormCG_RKD *FormCG_RKD;
