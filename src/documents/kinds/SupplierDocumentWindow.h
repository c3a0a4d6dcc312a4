#pragma once
// The window of a document bought from or returned to a supplier (receipt,
// order, return): the supplier entry of its header (typed code, picker,
// the default of a new document) and the price box that prices lines with
// the supplier's latest receipt price.
#include "documents/DocumentWindow.h"

class QCheckBox;

struct SupplierWindowRules {
    QString priceBoxIniSection; // the kind's Default.ini section keeping the box; empty: starts unticked
    bool defaultFallsBack = true; // a new document's default supplier falls back to the first one
    bool costFallback = false;    // a line price of 0 falls back to the warehouse's average cost
    // Re-pricing leaves a line alone when no price is found for it, rather
    // than set it to 0 (a return would take quantity out of stock without
    // its amount).
    bool repricingKeepsUnpriced = false;
};

class SupplierDocumentWindow : public DocumentWindow {
    Q_OBJECT
public:
    SupplierDocumentWindow(const DocumentKind &kind, const SupplierWindowRules &rules, QWidget *parent, Db *db);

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
    // After every supplier entry (typed, picked or the default).
    virtual void supplierEntered() {}

    Decimal linePrice(const QString &goods) const;
    void enterSupplier(const QString &text, int source);
    void repriceLines();

private:
    SupplierWindowRules m_rules;
    QCheckBox *m_priceBox = nullptr;
};
