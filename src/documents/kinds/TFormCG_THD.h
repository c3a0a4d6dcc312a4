#pragma once
// The purchase return (采购退货单, THD): goods of one warehouse sent back to a
// supplier. Goods come only from what the warehouse holds, a line price falls
// back to the warehouse's average cost, lines can be taken from a receipt,
// and the audit takes the lines out of stock at their document price.
#include "documents/kinds/SupplierDocumentWindow.h"

const DocumentKind &ReturnKind();

class TFormCG_THD : public SupplierDocumentWindow {
    Q_OBJECT
public:
    explicit TFormCG_THD(QWidget *parent = nullptr, Db *db = nullptr);

protected:
    QVector<DbRow> lookupGoods(const QString &text, int mode) override;
    void noGoodsFound(const QString &text, int mode) override;
    bool chooseGoods(QStringList &codes) override;

private:
    bool warehouseGiven();
    bool m_noWarehouse = false; // the lookup refused for want of a warehouse
};

extern TFormCG_THD *FormCG_THD;
