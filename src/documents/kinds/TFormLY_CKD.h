#pragma once
// The issue (领用出库单, CKD): goods taken out of a warehouse for a
// department and its recipient, priced at the warehouse's average cost; an
// issue with a return period is a loan with a due date.
#include "documents/DocumentWindow.h"
#include "documents/kinds/PageSubtotals.h"

const DocumentKind &IssueKind();

class TFormLY_CKD : public DocumentWindow {
    Q_OBJECT
public:
    explicit TFormLY_CKD(QWidget *parent = nullptr, Db *db = nullptr);

protected:
    QVariantMap newDocumentValues() override;
    void headerEdited(const QString &field) override;
    bool goodsEntryReady() override;
    QVector<DbRow> lookupGoods(const QString &text, int mode) override;
    void noGoodsFound(const QString &text, int mode) override;
    Decimal newLinePrice(int row, const DbRow &goods) override;
    void preparePrint(Report &report) override;

private:
    PageSubtotals m_subtotals;
};

extern TFormLY_CKD *FormLY_CKD;
