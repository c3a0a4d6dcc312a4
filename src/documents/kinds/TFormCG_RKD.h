#pragma once
// The purchase receipt (采购入库单, RKD): goods received from a supplier into
// a warehouse. Its own rules besides the shared document shape: the supplier
// entry, and the price box that prices lines with the supplier's latest
// receipt price.
#include "documents/DocumentWindow.h"

class QCheckBox;

const DocumentKind &ReceiptKind();

class TFormCG_RKD : public DocumentWindow {
    Q_OBJECT
public:
    explicit TFormCG_RKD(QWidget *parent = nullptr, Db *db = nullptr);

    QCheckBox *priceBox() const { return m_priceBox; }
    // The header supplier's latest receipt price of the current line's goods.
    Decimal GetPrice();

public slots:
    void CheckBox_PriceClick();
    void btTSClick();

protected:
    void newDocumentCreated() override;
    void codeBoxEntered(const HeaderField &field, const QString &text) override;
    void codeBoxPicker(const HeaderField &field) override;
    Decimal newLinePrice(int row, const DbRow &goods) override;
    void saveSettings() override;

private:
    void enterSupplier(const QString &text, int source);
    void repriceLines();

    QCheckBox *m_priceBox = nullptr;
};

extern TFormCG_RKD *FormCG_RKD;
