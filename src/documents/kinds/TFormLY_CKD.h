#pragma once
// The issue (领用出库单, CKD): goods taken out of a warehouse for a
// department and its recipient, priced at the warehouse's average cost; an
// issue with a return period is a loan with a due date.
#include "documents/kinds/WarehouseGoodsWindow.h"
#include "documents/kinds/PageSubtotals.h"

const DocumentKind &IssueKind();

class TFormLY_CKD : public WarehouseGoodsWindow {
    Q_OBJECT
public:
    explicit TFormLY_CKD(QWidget *parent = nullptr, Db *db = nullptr);

protected:
    QVariantMap newDocumentValues() override;
    void headerEdited(const QString &field) override;
    void preparePrint(Report &report) override;

private:
    PageSubtotals m_subtotals;
};

extern TFormLY_CKD *FormLY_CKD;
