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

public slots:
    // 补货[&U]: the replenishment request last shown from here ([CKD] ID_BHD).
    void tbBHClick();
    // 参考[&K]: lines of an earlier issue, chosen in the reference chooser.
    void tbCKClick();
    // The lines of that issue copied as they stand; the header stays.
    void takeIssue(const QString &issueNo);

protected:
    QVariantMap newDocumentValues() override;
    void headerEdited(const QString &field) override;
    void preparePrint(Report &report) override;

private:
    PageSubtotals m_subtotals;
};

extern TFormLY_CKD *FormLY_CKD;
