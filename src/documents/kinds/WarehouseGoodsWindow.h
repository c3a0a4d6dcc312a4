#pragma once
// The window of a document whose goods are priced at a warehouse's average
// cost: the loss and overflow reports and the transfer. With `fromStock` the
// goods come only from that warehouse's stock (the warehouse is needed
// first, the picker lists its stock); without, from all enabled goods.
// Nothing found is a plain warning, never an offer to add goods.
#include "documents/DocumentWindow.h"

class WarehouseGoodsWindow : public DocumentWindow {
    Q_OBJECT
public:
    WarehouseGoodsWindow(const DocumentKind &kind, const QString &warehouseField, bool fromStock, QWidget *parent,
                         Db *db);

protected:
    QVector<DbRow> lookupGoods(const QString &text, int mode) override;
    void noGoodsFound(const QString &text, int mode) override;
    Decimal newLinePrice(int row, const DbRow &goods) override;
    bool chooseGoods(QStringList &codes) override;

    QString warehouse() { return model().headerText(m_warehouseField).trimmed(); }
    // Warns "请先填写[<label>]！" at the warehouse when there is none.
    bool warehouseGiven();

private:
    QString m_warehouseField;
    bool m_fromStock;
    bool m_refused = false; // the last lookup was refused for want of a warehouse
};
