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

protected:
    Decimal newLinePrice(int row, const DbRow &goods) override;
};

extern TFormLY_TKD *FormLY_TKD;
