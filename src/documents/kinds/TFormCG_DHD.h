#pragma once
// The purchase order (采购订货单, DHD): what is ordered from a supplier, with
// delivery place and date, contact and contract number. It never changes
// stock; the receipts that name it move each line's received (YDSL) and
// outstanding (WDSL) quantities when they are audited, and its audit is not
// cancelled while a receipt names it.
#include "documents/kinds/SupplierDocumentWindow.h"

const DocumentKind &OrderKind();

class TFormCG_DHD : public SupplierDocumentWindow {
    Q_OBJECT
public:
    explicit TFormCG_DHD(QWidget *parent = nullptr, Db *db = nullptr);

    // The delivery place, contact and telephone a new order proposes: those
    // of the order saved last.
    QString rememberedPlace, rememberedContact, rememberedPhone;

protected:
    QVariantMap newDocumentValues() override;
    void saveSettings() override;
};

extern TFormCG_DHD *FormCG_DHD;
