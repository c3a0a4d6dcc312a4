/*
 * Adds supplier handling to a document window: a supplier code box that takes typed, picked or
 * default suppliers through SupplierEntry, and a check box that, while checked, reprices every
 * line through PurchaseLinePrice. SupplierWindowRules decides where the box's setting is kept,
 * whether a new document's default supplier may fall back, whether the warehouse's cost is a price
 * fallback, and whether lines without a price are left alone. A supplier change reprices the
 * lines, and enterSupplier always ends with supplierEntered.
 */
#include "documents/kinds/SupplierDocumentWindow.h"

#include "core/numbers/Rounding.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/PickerLaunchers.h"
#include "documents/kinds/PurchaseRules.h"

#include <QCheckBox>

namespace {
const QString kSupplier = QStringLiteral("GHSBM");
}

SupplierDocumentWindow::SupplierDocumentWindow(const DocumentKind &kind, const SupplierWindowRules &rules,
                                               QWidget *parent, Db *db)
    : DocumentWindow(kind, parent, db), m_rules(rules)
{
    // The box's state is read only when the rules name an ini section, and saveSettings writes it
    // back under the same section and key.
    m_priceBox = new QCheckBox(QStringLiteral("使用当前供货商最近一次供货价格"), this);
    m_priceBox->setObjectName(QStringLiteral("CheckBox_Price"));
    if (!m_rules.priceBoxIniSection.isEmpty())
        m_priceBox->setChecked(DefaultIni().readBool(m_rules.priceBoxIniSection, QStringLiteral("DJ"), false));
    connect(m_priceBox, &QCheckBox::clicked, this, &SupplierDocumentWindow::CheckBox_PriceClick);
    addLineBarWidget(m_priceBox);
}

void SupplierDocumentWindow::saveSettings()
{
    if (!m_rules.priceBoxIniSection.isEmpty())
        DefaultIni().writeBool(m_rules.priceBoxIniSection, QStringLiteral("DJ"), m_priceBox->isChecked());
}

void SupplierDocumentWindow::newDocumentCreated()
{
    // defaultFallsBack chooses between the NewDocument and DefaultOnly sources for the session's
    // default supplier.
    enterSupplier(Session().DefaultGHS, int(m_rules.defaultFallsBack ? SupplierEntry::Source::NewDocument
                                                                      : SupplierEntry::Source::DefaultOnly));
}

void SupplierDocumentWindow::codeBoxEntered(const HeaderField &field, const QString &text)
{
    if (field.field == kSupplier) enterSupplier(text, int(SupplierEntry::Source::Typed));
}

void SupplierDocumentWindow::codeBoxPicker(const HeaderField &field)
{
    if (field.field == kSupplier) btTSClick();
}

void SupplierDocumentWindow::btTSClick()
{
    if (!model().isOpen()) return;
    QString code, name;
    // A cancelled picker changes nothing.
    if (ChoiceGHS(code, name)) enterSupplier(code, int(SupplierEntry::Source::Picked));
}

void SupplierDocumentWindow::enterSupplier(const QString &text, int source)
{
    if (!isEditable()) return;
    const SupplierEntry::Result r = SupplierEntry::enter(db(), text, SupplierEntry::Source(source));
    // Header and lines change only when SupplierEntry reports a change. A failed match warns, and
    // a cancelled typed entry returns focus to the box.
    if (r.outcome != SupplierEntry::Result::Outcome::Unchanged) {
        model().setHeaderValue(kSupplier, r.code);
        model().setHeaderValue(QStringLiteral("GHSMC"), r.name);
        refreshHeader();
    }
    if (r.noMatch) warnAt(kSupplier, QStringLiteral("无符合条件的供货商！"));
    else if (r.cancelled && SupplierEntry::Source(source) == SupplierEntry::Source::Typed)
        if (QWidget *box = headerEditor(kSupplier)) box->setFocus();
    // Repricing comes after the header is set, so that linePrice reads the new supplier.
    if (r.outcome != SupplierEntry::Result::Outcome::Unchanged) repriceLines();
    supplierEntered();
}

// The box changes the prices of the lines, never the supplier.
void SupplierDocumentWindow::CheckBox_PriceClick()
{
    if (isEditable()) guarded([&] { repriceLines(); });
}

Decimal SupplierDocumentWindow::linePrice(const QString &goods) const
{
    const DocumentModel &m = const_cast<SupplierDocumentWindow *>(this)->model();
    return PurchaseLinePrice(db(), m.headerText(kSupplier), goods, m_priceBox->isChecked(),
                             m_rules.costFallback ? m.headerText(QStringLiteral("CKBM")) : QString());
}

void SupplierDocumentWindow::repriceLines()
{
    // Does nothing unless the price box is checked, so unchecking it leaves the prices as they
    // are.
    if (!m_priceBox->isChecked() || !isEditable() || model().lineCount() == 0) return;
    DocumentModel &m = model();
    // Calculation is switched off for the loop, and Calculate runs once after it.
    m.setCalcEnabled(false);
    for (int r = 0; r < m.lineCount(); ++r) {
        const QString goods = m.lines().value(r, QStringLiteral("SPBM")).toString();
        if (goods.isEmpty()) continue;
        const Decimal price = linePrice(goods);
        // A zero price overwrites the line unless repricingKeepsUnpriced is set.
        if (price.isZero() && m_rules.repricingKeepsUnpriced) continue;
        const Decimal qty = NumberValue(m.lines().value(r, QStringLiteral("SL"))).value_or(Decimal());
        m.lines().setValue(r, QStringLiteral("DJ"), price.toVariant());
        QStringList refusals;
        // Quantity times price, rounded by Round2: 3 × 1.25 gives 3.75. A quantity that cannot be
        // read counts as 0.
        const Decimal amount = Round2(QStringLiteral("金额"), qty * price, refusals);
        m.passRefusals(refusals);
        m.lines().setValue(r, QStringLiteral("JE"), amount.toVariant());
    }
    m.setCalcEnabled(true);
    Calculate();
}

// The last receipt price of the current line's goods from this supplier, regardless of the box; 0
// when there is no current line.
Decimal SupplierDocumentWindow::GetPrice()
{
    const int row = currentLine();
    if (row < 0) return Decimal();
    return LastReceiptPrice(db(), model().headerText(kSupplier),
                            model().lines().value(row, QStringLiteral("SPBM")).toString());
}

Decimal SupplierDocumentWindow::newLinePrice(int, const DbRow &goods)
{
    // A new line takes the same price that a reprice would give it.
    return linePrice(goods.text(QStringLiteral("BM")));
}
