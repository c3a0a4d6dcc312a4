#pragma once
// The transfer (调拨单, DBD): goods of the source warehouse's stock moved to
// the destination warehouse at the source's cost. Besides the shared shape:
// two warehouses that must differ, and "全部调拨(&V)" that takes the whole
// positive stock of the source (of one goods category, or all) into lines.
#include "documents/kinds/WarehouseGoodsWindow.h"

class QComboBox;
class QPushButton;

const DocumentKind &TransferKind();

class TFormKC_DBD : public WarehouseGoodsWindow {
    Q_OBJECT
public:
    explicit TFormKC_DBD(QWidget *parent = nullptr, Db *db = nullptr);

    QComboBox *categoryBox() const { return m_category; }

public slots:
    void btALLClick();

protected:
    void preparePrint(Report &report) override;

private:
    QComboBox *m_category = nullptr;
    QPushButton *m_all = nullptr;
};

extern TFormKC_DBD *FormKC_DBD;
