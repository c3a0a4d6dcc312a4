/*
 * A dialog that lists reference documents for choosing one. The constructor builds a read-only
 * grid with whole-row selection, sets both dates to the work day and lists that period at once.
 * tbHZClick relists by period and an optional supplier, and searchNumber relists by the start of a
 * number once the number box has been edited. tbChoiceClick stores the current row's ID in
 * ChosenID and accepts. done saves the supplier-limit setting and empties the list however the
 * dialog ends.
 */
#include "documents/TFormCX_CKDJ.h"

#include "ui_TFormCX_CKDJ.h"

#include "core/ui/PeriodBoxes.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/KeyboardRoutines.h"
#include "documents/ReferenceDocuments.h"
#include "masterdata/CachedListSave.h"

#include <QKeyEvent>

namespace {
// The ini key under Public that remembers whether the supplier limit is ticked; every chooser
// shares it.
const QString kLimitKey = QStringLiteral("LIMIT_WLDW");
}

TFormCX_CKDJ::TFormCX_CKDJ(QWidget *owner, bool hideNumberPanel, const QVector<GridColumn> &columns,
                           const QString &documentName, const QString &headTable, const QString &supplierCode,
                           Db *db)
    : QDialog(owner), ui(std::make_unique<Ui::TFormCX_CKDJ>()), m_db(db ? *db : FormDM->MainConnection),
      m_headTable(headTable), m_supplierCode(supplierCode)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("参考单据") + QStringLiteral(" - ") + documentName);
    m_list.setResultSet(true);
    m_list.setColumns(columns);
    ui->DBGridEh1->setGridModel(&m_list);
    ui->DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->DBGridEh1->installEventFilter(this);

    FillPeriodList(ui->ComboBox_sd);
    // An invalid work date falls back to the system date, and both ends on one day list that day's
    // documents.
    const QDate today = Session().WorkDate.isValid() ? Session().WorkDate : QDate::currentDate();
    ui->DateTimePicker1->setDate(today);
    ui->DateTimePicker2->setDate(today);
    ui->Panel1->setVisible(!hideNumberPanel);
    // With no supplier there is no limit to offer: the box is hidden, and its setting is neither
    // read here nor written in done.
    if (m_supplierCode.isEmpty()) ui->CheckBox1->hide();
    else ui->CheckBox1->setChecked(DefaultIni().readBool(QStringLiteral("Public"), kLimitKey, false));

    connect(ui->ComboBox_sd, &QComboBox::activated, this,
            [this] { SetPeriod(ui->ComboBox_sd->currentText(), ui->DateTimePicker1, ui->DateTimePicker2); });
    connect(ui->tbHZ, &QToolButton::clicked, this, &TFormCX_CKDJ::tbHZClick);
    connect(ui->tbChoice, &QToolButton::clicked, this, &TFormCX_CKDJ::tbChoiceClick);
    connect(ui->tbExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(ui->DBGridEh1, &QAbstractItemView::doubleClicked, this, &TFormCX_CKDJ::tbChoiceClick);
    // Typing marks the number as changed and empties the list; searchNumber then acts on
    // editingFinished only if something was typed.
    connect(ui->Edit1, &QLineEdit::textEdited, this, [this] {
        m_numberChanged = true;
        m_list.clear();
    });
    connect(ui->Edit1, &QLineEdit::editingFinished, this, &TFormCX_CKDJ::searchNumber);
    new WindowKeyHandler(this, [](int) {});
    tbHZClick();
}

TFormCX_CKDJ::~TFormCX_CKDJ() = default;

void TFormCX_CKDJ::tbHZClick()
{
    // Listing by period clears the number box and its flag, so a later editingFinished without new
    // typing does not relist by number.
    ui->Edit1->clear();
    m_numberChanged = false;
    m_list.clear();
    // The supplier limit applies only while its box is ticked.
    const QString supplier = ui->CheckBox1->isChecked() ? m_supplierCode : QString();
    RunGuarded(this, [&] {
        m_list.loadRows(ReferenceDocuments::byPeriod(m_db, m_headTable, ui->DateTimePicker1->date(),
                                                     ui->DateTimePicker2->date(), supplier));
    });
    // When anything was found, the first row's first column becomes current.
    if (m_list.rowCount() > 0) ui->DBGridEh1->setCurrentCell(0, m_list.column(0).field);
}

void TFormCX_CKDJ::searchNumber()
{
    // editingFinished also fires when focus leaves the box, so the flag keeps an untouched number
    // from being searched again.
    if (!m_numberChanged) return;
    m_numberChanged = false;
    const QString text = ui->Edit1->text().trimmed();
    // An empty box lists nothing; the edit has already cleared the list.
    if (text.isEmpty()) return;
    RunGuarded(this, [&] { m_list.loadRows(ReferenceDocuments::byNumber(m_db, m_headTable, text)); });
    if (m_list.rowCount() > 0) ui->DBGridEh1->setCurrentCell(0, m_list.column(0).field);
}

void TFormCX_CKDJ::tbChoiceClick()
{
    const int row = ui->DBGridEh1->currentSourceRow();
    if (row < 0) return;
    ChosenID = m_list.value(row, QStringLiteral("ID")).toString();
    // A row with an empty ID does not accept, so the dialog is accepted only with a non-empty
    // ChosenID.
    if (!ChosenID.isEmpty()) accept();
}

bool TFormCX_CKDJ::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->DBGridEh1 && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Ctrl+Enter in the grid chooses the row and is consumed, while a plain Enter goes on to
        // the grid.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier)) {
            tbChoiceClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormCX_CKDJ::done(int result)
{
    // The limit setting is saved whether the dialog was accepted or cancelled.
    if (!m_supplierCode.isEmpty()) DefaultIni().writeBool(QStringLiteral("Public"), kLimitKey, ui->CheckBox1->isChecked());
    m_list.clear();
    QDialog::done(result);
}
