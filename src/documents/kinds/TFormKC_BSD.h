#pragma once
// The loss report (报损单, BSD) writes off goods of a warehouse's stock, each
// line with its loss reason; and its twin the overflow report (报溢单, BYD)
// that books goods found over the stock, from all enabled goods, without
// reasons. Both take positive quantities only.
#include "documents/kinds/WarehouseGoodsWindow.h"

class QToolButton;

const DocumentKind &LossKind();
const DocumentKind &OverflowKind();

class TFormKC_BSD : public WarehouseGoodsWindow {
    Q_OBJECT
public:
    explicit TFormKC_BSD(QWidget *parent = nullptr, Db *db = nullptr);

    // The reason last put into a line; a new line starts with it.
    QString LastLossReason;

public slots:
    // A reason typed into the line: its text, the one reason it matches, or
    // the choice among several.
    void SQL_MXBSYYSetText(int row, const QString &text);
    // The reason chooser for the current line; nothing on an audited report.
    void DBGridEh1Columns12EditButtonClick();

private:
    void setReason(int row, const QString &reason);
};

class TFormKC_BYD : public WarehouseGoodsWindow {
    Q_OBJECT
public:
    explicit TFormKC_BYD(QWidget *parent = nullptr, Db *db = nullptr);
};

extern TFormKC_BSD *FormKC_BSD;
extern TFormKC_BYD *FormKC_BYD;
