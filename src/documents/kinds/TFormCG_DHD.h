#pragma once
// The purchase order (采购订货单, DHD): what is ordered from a supplier, with
// delivery place and date, contact and contract number. It never changes
// stock; the receipts that name it move each line's received (YDSL) and
// outstanding (WDSL) quantities when they are audited, and its audit is not
// cancelled while a receipt names it. Beside the lines it shows the
// purchase history of the current line's goods; its lines may be taken
// from other orders of the supplier or from replenishment requests.
#include "documents/kinds/SupplierDocumentWindow.h"

class GridModel;
class GridView;

const DocumentKind &OrderKind();

class TFormCG_DHD : public SupplierDocumentWindow {
    Q_OBJECT
public:
    explicit TFormCG_DHD(QWidget *parent = nullptr, Db *db = nullptr);
    ~TFormCG_DHD() override;

    // The delivery place, contact and telephone a new order proposes: those
    // of the order saved last.
    QString rememberedPlace, rememberedContact, rememberedPhone;

    GridView *historyGrid() const { return m_historyGrid; }
    // Reads the history of the current line's goods again (closed without one).
    void refreshHistory();

protected:
    QVariantMap newDocumentValues() override;
    void saveSettings() override;
    void supplierEntered() override;
    QVector<DbRow> lookupGoods(const QString &text, int mode) override;
    QString exportTitle() const override;

private:
    void scheduleHistory(bool always);
    void updateArrivalFooters();

    GridModel *m_history = nullptr;
    GridView *m_historyGrid = nullptr;
    QString m_historyGoods;
    bool m_historyPending = false;
    bool m_historyAlways = false;
};

extern TFormCG_DHD *FormCG_DHD;
