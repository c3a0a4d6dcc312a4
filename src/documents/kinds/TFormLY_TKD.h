#pragma once
// The issue return (领用退库单, TKD): goods a department brings back into a
// warehouse, priced at the warehouse's average cost; its audit adds them
// to stock.
#include "documents/DocumentWindow.h"

const DocumentKind &IssueReturnKind();

class TFormLY_TKD : public DocumentWindow {
    Q_OBJECT
public:
    explicit TFormLY_TKD(QWidget *parent = nullptr, Db *db = nullptr);

public slots:
    // 参考[&K]: an audited issue whose goods come back.
    void tbCKClick();
    // The issue's department, its recipient as the returner and its handler
    // into the header (the warehouse stays as chosen), and its lines copied
    // as they stand.
    void takeIssue(const QString &issueNo);

protected:
    Decimal newLinePrice(int row, const DbRow &goods) override;
};

extern TFormLY_TKD *FormLY_TKD;
