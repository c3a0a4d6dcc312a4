/*
 * A dialog that picks a purchase receipt, by typed number or through the document chooser, and
 * lists its lines through ReceiptTicks for ticking. On confirm it saves the ticks and returns the
 * number and the ticked line numbers in ChosenID and ChosenLines. m_numberChanged ties the number
 * box to the lines shown: typing clears them, and leaving the box or confirming reloads them.
 */
#include "reports/labels/TFormCX_RKD.h"

#include "ui_TFormCX_RKD.h"

#include "core/grid/FieldFormat.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MsgBox.h"
#include "documents/TFormCX_CKDJ.h"
#include "documents/kinds/PurchaseRules.h"
#include "masterdata/CachedListSave.h"

#include <QStyle>

TFormCX_RKD::TFormCX_RKD(QWidget *owner, Db *db)
    : QDialog(owner), ui(std::make_unique<Ui::TFormCX_RKD>()), m_db(db ? *db : FormDM->MainConnection), m_ticks(m_db)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("从[采购入库单]中选取") + Session().GoodsTerm);
    ui->Image1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui->tbChoice->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ui->tbExit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    GridView *g = ui->DBGridEh1;
    RunGuarded(this, [this] { SetFieldsFormat(m_ticks.model(), m_db); });
    g->setGridModel(&m_ticks.model());
    // Clicking a title does not sort, so the grid keeps load's XH order.
    g->setTitleSorting(false);
    g->setFillColumn(QStringLiteral("SPMC"));
    MarkNoEnterToTab(g);

    // textEdited fires only when the user types, not on setText, so a number put in by the chooser
    // does not set the flag.
    connect(ui->Edit1, &QLineEdit::textEdited, this, [this] {
        // Another number closes the lines shown.
        m_numberChanged = true;
        m_ticks.clear();
    });
    connect(ui->Edit1, &QLineEdit::editingFinished, this, &TFormCX_RKD::Edit1Exit);
    connect(ui->Image1, &QToolButton::clicked, this, &TFormCX_RKD::Image1Click);
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { m_ticks.tickAll(true); });
    connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { m_ticks.tickAll(false); });
    connect(ui->tbChoice, &QToolButton::clicked, this, &TFormCX_RKD::tbChoiceClick);
    connect(ui->tbExit, &QToolButton::clicked, this, &QDialog::reject);
    new WindowKeyHandler(this, [](int) {});
}

TFormCX_RKD::~TFormCX_RKD() = default;

GridView *TFormCX_RKD::grid() const { return ui->DBGridEh1; }

void TFormCX_RKD::loadLines(const QString &number)
{
    // The flag is reset before loading, so after a failed load, leaving the box does not retry.
    // Confirming still reloads, because receipt() keeps the old number.
    m_numberChanged = false;
    RunGuarded(this, [&] { m_ticks.load(number); });
    if (m_ticks.model().rowCount() > 0) ui->DBGridEh1->setCurrentCell(0, QStringLiteral("FLAG"));
}

void TFormCX_RKD::Edit1Exit()
{
    if (!m_numberChanged) return;
    const QString number = ui->Edit1->text().trimmed();
    // An emptied box shows no lines, since textEdited already cleared them.
    if (number.isEmpty()) return;
    loadLines(number);
}

void TFormCX_RKD::Image1Click()
{
    TFormCX_CKDJ chooser(this, true, ReceiptReferenceSource().columns, QStringLiteral("采购入库单"),
                         QStringLiteral("RKD_ZB"), QString(), &m_db);
    if (chooser.exec() != QDialog::Accepted || chooser.ChosenID.isEmpty()) return;
    ui->Edit1->setText(chooser.ChosenID);
    loadLines(chooser.ChosenID);
}

void TFormCX_RKD::tbChoiceClick()
{
    // Pushes a tick still being edited in the grid into the model before the marks are saved.
    ui->DBGridEh1->postPendingEdit();
    const QString number = ui->Edit1->text().trimmed();
    if (number.isEmpty()) return;
    // A number typed and not yet left shows its lines first: the labels
    // are taken only from lines the user has seen.
    if (m_numberChanged || m_ticks.receipt() != number) {
        loadLines(number);
        return;
    }
    const QString error = m_ticks.save();
    if (!error.isEmpty()) {
        MsgBox(this, QStringLiteral("保存失败！原因：") + error, QStringLiteral("提示："), MsgIcon::Warning);
        return;
    }
    // With nothing ticked, ChosenLines is empty and the dialog still accepts.
    ChosenID = number;
    ChosenLines = m_ticks.tickedLines();
    accept();
}
