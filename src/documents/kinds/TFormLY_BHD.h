#pragma once
// The replenishment request (领用补货单, BHD): goods a warehouse needs bought
// or brought in, each line with a remark of its own, priced at the goods'
// reference price. Its audit moves no stock: it only marks the request
// approved. The request is edited in a modal dialog made per call (see
// ReplenishmentDialog.h for the callers' entry).
#include "documents/DocumentWindow.h"

const DocumentKind &ReplenishmentKind();

class TFormLY_BHD : public DocumentWindow {
    Q_OBJECT
public:
    // Shows the request of that number at once (a number no request has
    // yet becomes a new request, with the "Add" right); empty: none until
    // a number is typed or 新增 is pressed.
    explicit TFormLY_BHD(QWidget *owner = nullptr, const QString &number = {}, Db *db = nullptr);

    // The dialog's result: the number of the saved request shown when it
    // closed (empty when none was, when it was never saved, also after the
    // shown one was deleted).
    QString shownOnClose() const { return m_shownOnClose; }

protected:
    void noGoodsFound(const QString &text, int mode) override;
    // Only a saved request is remembered: the number of one never saved is
    // free, and another operator could take it.
    void saveSettings() override { m_shownOnClose = model().isNew() ? QString() : BillNo(); }

private:
    QString m_shownOnClose;
};
