/*
 * Shows one stock row's quantity, average cost and amount in three edits, and writes the row back
 * through a StockAdjustment. The constructor loads the row, records whether it was found, and
 * fills the edits. When editing of any edit ends, takeEdit checks the typed text against that
 * field's decimals and hands it to the adjustment. It then redraws all three values, so a value
 * the adjustment derives shows at once. Saving first retakes every edit and then saves under the
 * session's negative-stock setting.
 */
#include "documents/TFormKC_KCTZ.h"

#include "ui_TFormKC_KCTZ.h"

#include "core/numbers/NumberText.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MsgBox.h"
#include "core/ui/NumberRefusals.h"
#include "core/ui/StockRowWindows.h"

namespace {
// The decimals a field's typed text is checked against, and the caption that names the field in a
// refusal.
struct FieldFormat {
    int decimals;
    QString label;
};
} // namespace

TFormKC_KCTZ::TFormKC_KCTZ(QWidget *owner, const QString &goodsName, const QString &goodsCode,
                           const QString &warehouseName, const QString &warehouseCode, Db &db)
    : QDialog(owner), ui(std::make_unique<Ui::TFormKC_KCTZ>()), m_adjustment(db, warehouseCode, goodsCode)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("库存调整(仓库:") + warehouseName + QStringLiteral("  品名:") + goodsName
                   + QStringLiteral(")"));
    // Enter moves on; no hot keys here.
    m_keys = new WindowKeyHandler(this, {});
    // The lambda captures its edit, so one takeEdit serves all three fields; editingFinished fires
    // on Enter and on loss of focus.
    for (QLineEdit *edit : {ui->Edit_KCSL, ui->Edit_CBJJ, ui->Edit_KCJE})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { takeEdit(edit); });
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFormKC_KCTZ::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TFormKC_KCTZ::BitBtn2Click);
    // A database error while loading counts as a missing row. OpenStockAdjustment then reports it
    // instead of showing the dialog.
    try {
        m_missing = !m_adjustment.load();
    } catch (const DbError &) {
        m_missing = true;
    }
    showValues();
    // As high as its three rows need; wide enough for a long caption.
    setMinimumWidth(qMax(480, fontMetrics().horizontalAdvance(windowTitle()) + 120));
    resize(minimumWidth(), sizeHint().height());
}

TFormKC_KCTZ::TFormKC_KCTZ(QWidget *owner, const QString &goodsName, const QString &goodsCode,
                           const QString &warehouseName, const QString &warehouseCode)
    : TFormKC_KCTZ(owner, goodsName, goodsCode, warehouseName, warehouseCode, FormDM->MainConnection)
{
}

TFormKC_KCTZ::~TFormKC_KCTZ() = default;

void TFormKC_KCTZ::showValues()
{
    const SessionState &s = Session();
    // Written with the same FormatNum arguments takeEdit uses to recognise an untouched edit. The
    // amount always has 2 decimals.
    ui->Edit_KCSL->setText(FormatNum(12, s.QtyDecimals, true, m_adjustment.quantity()));
    ui->Edit_CBJJ->setText(FormatNum(12, s.PriceDecimals, true, m_adjustment.cost()));
    ui->Edit_KCJE->setText(FormatNum(12, 2, true, m_adjustment.amount()));
}

bool TFormKC_KCTZ::takeEdit(QLineEdit *edit)
{
    // A refusal's message takes the focus from the edit, which reports the
    // end of editing once more.
    if (m_taking) return false;
    const SessionState &s = Session();
    // The field is found by comparing pointers; any edit that is neither quantity nor cost is
    // treated as the amount.
    const FieldFormat format = edit == ui->Edit_KCSL   ? FieldFormat{s.QtyDecimals, QStringLiteral("实际数量")}
                               : edit == ui->Edit_CBJJ ? FieldFormat{s.PriceDecimals, QStringLiteral("成本均价")}
                                                       : FieldFormat{2, QStringLiteral("库存金额")};
    const Decimal current = edit == ui->Edit_KCSL   ? m_adjustment.quantity()
                            : edit == ui->Edit_CBJJ ? m_adjustment.cost()
                                                    : m_adjustment.amount();
    const QString text = edit->text().trimmed();
    // Text equal to what showValues would write for the current value is left alone, so leaving an
    // edit unchanged neither re-checks it nor resets a derived value.
    if (text == FormatNum(12, format.decimals, true, current)) return true; // untouched
    // Only the check itself is guarded. The redisplay and setFocus below run with the guard
    // cleared.
    m_taking = true;
    QVariant value;
    const bool accepted = SetNumberText(value, format.decimals, format.label, text);
    m_taking = false;
    // A refused text is dropped: all edits go back to the stored values and the focus returns to
    // the refused edit.
    if (!accepted) {
        showValues();
        edit->setFocus();
        return false;
    }
    const Decimal typed = Decimal::fromVariant(value);
    // setQuantity and setCost return a result that ShowNumberRefusal reports; setAmount's is not
    // shown. showValues then redraws every field.
    if (edit == ui->Edit_KCSL) ShowNumberRefusal(m_adjustment.setQuantity(typed));
    else if (edit == ui->Edit_CBJJ) ShowNumberRefusal(m_adjustment.setCost(typed));
    else m_adjustment.setAmount(typed);
    showValues();
    return true;
}

void TFormKC_KCTZ::BitBtn1Click()
{
    // Each edit is applied before the save. The first refusal stops the save, leaving the focus on
    // that edit.
    for (QLineEdit *edit : {ui->Edit_KCSL, ui->Edit_CBJJ, ui->Edit_KCJE})
        if (!takeEdit(edit)) return;
    const StockAdjustment::SaveResult r = m_adjustment.save(Session().AllowNegativeStock);
    // The save's own message is always shown, with a warning icon unless the result is ok.
    MsgBox(this, r.message, QStringLiteral("提示："), r.ok() ? MsgIcon::None : MsgIcon::Warning);
    // Nothing is left to adjust once the row is gone.
    if (r.status == StockAdjustment::SaveStatus::Missing) reject();
}

void TFormKC_KCTZ::BitBtn2Click() { reject(); }

void OpenStockAdjustment(QWidget *owner, const QString &goodsName, const QString &goodsCode,
                         const QString &warehouseName, const QString &warehouseCode)
{
    // Built on the main connection; the constructor has already loaded the row, so rowMissing is
    // known before exec.
    TFormKC_KCTZ dialog(owner, goodsName, goodsCode, warehouseName, warehouseCode);
    if (dialog.rowMissing()) {
        MsgBox(owner, StockAdjustment::missingText(), QStringLiteral("提示："), MsgIcon::Warning);
        return;
    }
    dialog.exec();
}

// The stock list opens the adjustment of its current row.
static const bool kStockListAdjustment = [] {
    // Runs during static initialisation, so the stock list finds the opener without including this
    // dialog.
    StockRowWindowRegistry().adjustment = &OpenStockAdjustment;
    return true;
}();
