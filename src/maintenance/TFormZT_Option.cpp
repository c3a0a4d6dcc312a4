/*
 * Edits the account set's options through AccountSetOptions and this workstation's options.
 * FormCreate loads the option models and binds each editor to row 0 of its model, so user edits
 * change the models at once. Nothing reaches the database until 保存 runs applyChanges inside
 * GuardedWrite. Workstation options are read once when the dialog opens and written separately on
 * save. The default supplier is resolved from a typed code or picked with btGHS. BitBtn51 rebuilds
 * the custom columns from the field specs on a connection of its own.
 */
#include "maintenance/TFormZT_Option.h"

#include "core/accountset/AccountSetBackup.h"
#include "core/files/Paths.h"
#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/GuardedWrite.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"
#include "core/ui/ProgressRunner.h"
#include "core/ui/ToolButtons.h"
#include "ui_TFormZT_Option.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QToolButton>

KG_REGISTER_MENU_DIALOG(XT_Option, TFormZT_Option)

namespace {
Db &mainDb() { return FormDM->MainConnection; }
} // namespace

// m_options is built on the main connection before the body runs, so FormCreate can load it.
TFormZT_Option::TFormZT_Option(QWidget *parent) : QDialog(parent), ui(new Ui::TFormZT_Option), m_options(mainDb())
{
    ui->setupUi(this);
    m_tbSave = AddToolButton(this, ui->layoutTools, QStringLiteral("tbSave"), QStringLiteral("保存[&S]"));
    m_tbExit = AddToolButton(this, ui->layoutTools, QStringLiteral("tbExit"), QStringLiteral("退出[&E]"));
    ui->layoutTools->addStretch(1);
    connect(m_tbSave, &QToolButton::clicked, this, &TFormZT_Option::tbSaveClick);
    connect(m_tbExit, &QToolButton::clicked, this, &TFormZT_Option::tbExitClick);
    connect(ui->btGHS, &QToolButton::clicked, this, &TFormZT_Option::btGHSClick);
    connect(ui->Image1, &QToolButton::clicked, this, &TFormZT_Option::Image1Click);
    connect(ui->BitBtn51, &QPushButton::clicked, this, &TFormZT_Option::BitBtn51Click);
    FormCreate();
}

TFormZT_Option::~TFormZT_Option() { delete ui; }

// With no row 0 the edit is disabled and stays unbound. Otherwise it takes its maximum length from
// the column size when positive, its text from row 0, and writes each user edit back. The lambda
// keeps a reference to the model, which m_options owns for the dialog's lifetime.
void TFormZT_Option::bindEdit(QLineEdit *edit, GridModel &model, const QString &field)
{
    if (model.rowCount() == 0) {
        edit->setEnabled(false);
        return;
    }
    const int c = model.columnIndex(field);
    if (model.column(c).size > 0) edit->setMaxLength(model.column(c).size);
    edit->setText(model.value(0, field).toString());
    // textEdited fires only for user typing, not for setText, so setSupplier writes its own value
    // to the model.
    connect(edit, &QLineEdit::textEdited, this, [&model, field](const QString &text) { model.setValue(0, field, text); });
}

void TFormZT_Option::FormCreate()
{
    try {
        // A failed load only warns. Any model left without rows makes its bound editors disabled
        // below.
        m_options.load();
    } catch (const DbError &e) {
        ErrorBox(this, QStringLiteral("读取帐套选项失败！"), e.text());
    }
    GridModel &sys = m_options.system();
    bindEdit(ui->DBEdit_DWMC, sys, QStringLiteral("DWMC"));
    bindEdit(ui->DBEdit_DWJC, sys, QStringLiteral("DWJC"));
    bindEdit(ui->DBEdit_DZ, sys, QStringLiteral("DZ"));
    bindEdit(ui->DBEdit_DH, sys, QStringLiteral("DH"));
    bindEdit(ui->DBEdit_GHS, sys, QStringLiteral("DEFAULT_GHS"));
    // The flag marks real typing, so leaving the box untouched does not start a supplier search.
    connect(ui->DBEdit_GHS, &QLineEdit::textEdited, this, [this] { m_supplierTyped = true; });
    connect(ui->DBEdit_GHS, &QLineEdit::editingFinished, this, &TFormZT_Option::SQL_XTBLDEFAULT_GHSSetText);
    // The stored default supplier by its code alone.
    if (sys.rowCount() > 0) {
        try {
            // If the lookup fails, only the name label stays empty.
            ui->Label_GHSMC->setText(m_options.supplierName(sys.value(0, QStringLiteral("DEFAULT_GHS")).toString()));
        } catch (const DbError &) {
            // Only the name beside the code stays empty.
        }
    }
    ui->DBComboBox_GoodsName->addItems(AccountSetOptions::GoodsTerms());
    if (sys.rowCount() > 0) {
        ui->DBComboBox_GoodsName->setCurrentText(sys.value(0, QStringLiteral("GOODS_NAME")).toString());
        const int c = sys.columnIndex(QStringLiteral("GOODS_NAME"));
        if (sys.column(c).size > 0 && ui->DBComboBox_GoodsName->lineEdit())
            ui->DBComboBox_GoodsName->lineEdit()->setMaxLength(sys.column(c).size);
        // Connected after the stored value is shown, so filling the box on open does not write the
        // model.
        connect(ui->DBComboBox_GoodsName, &QComboBox::currentTextChanged, this,
                [this](const QString &text) { m_options.system().setValue(0, QStringLiteral("GOODS_NAME"), text); });
        // The field stores "T" or "F"; any value other than "T" shows as unticked.
        ui->DBCheckBox_FKC->setChecked(sys.value(0, QStringLiteral("ALLOW_FKC")).toString() == QLatin1String("T"));
        connect(ui->DBCheckBox_FKC, &QCheckBox::toggled, this, [this](bool on) {
            m_options.system().setValue(0, QStringLiteral("ALLOW_FKC"), on ? QStringLiteral("T") : QStringLiteral("F"));
        });
    } else {
        ui->DBComboBox_GoodsName->setEnabled(false);
        ui->DBCheckBox_FKC->setEnabled(false);
    }
    GridModel &sx = m_options.attributes();
    bindEdit(ui->DBEdit_SX01, sx, QStringLiteral("SX01"));
    bindEdit(ui->DBEdit_SX02, sx, QStringLiteral("SX02"));
    bindEdit(ui->DBEdit_SX03, sx, QStringLiteral("SX03"));
    bindEdit(ui->DBEdit_SX04, sx, QStringLiteral("SX04"));

    GridModel &xs = m_options.decimals();
    // Returning false rejects the typed text after showing the warning. The value is passed by
    // reference so DecimalsRefusal can set what is stored.
    xs.setSetTextHandler([this](const GridColumn &column, const QString &text, QVariant &value) {
        const QString refusal = AccountSetOptions::DecimalsRefusal(column.title, text, value);
        if (refusal.isEmpty()) return true;
        MsgBox(this, refusal, QStringLiteral("提示："), MsgIcon::Warning);
        return false;
    });
    // Both grids edit the models directly; their changes wait for 保存 like the edits.
    ui->DBGridEh_XS->setGridModel(&xs);
    ui->DBGridEh_XS->setFillColumn(QStringLiteral("XM"));
    ui->DBGridEh_ZD->setGridModel(&m_options.fields());
    ui->DBGridEh_ZD->setFillColumn(QStringLiteral("SM"));

    const SessionState &s = Session();
    const WorkstationOptions local = ReadWorkstationOptions();
    ui->RadioGroup_FS->setTitle(s.GoodsTerm + QStringLiteral("图例(片)存放方式"));
    // Input methods are the desktop's own here: the setting is kept as text.
    if (!s.ImeName.isEmpty()) ui->ComboBox_SRF->addItem(s.ImeName);
    ui->ComboBox_SRF->setCurrentText(s.ImeName);
    ui->Edit_CodeBarStorage->setText(local.barcodeLibrary);
    (local.pictureStorage == 1 ? ui->RadioButton_FS1 : ui->RadioButton_FS0)->setChecked(true);
    ui->CheckBox_LJ->setChecked(local.accumulate);
    ui->PageControl1->setCurrentIndex(0);
}

WorkstationOptions TFormZT_Option::workstationOptions() const
{
    WorkstationOptions o;
    o.inputMethod = ui->ComboBox_SRF->currentText();
    o.barcodeLibrary = ui->Edit_CodeBarStorage->text();
    // The reverse of the mapping in FormCreate: FS1 gives 1, anything else gives 0.
    o.pictureStorage = ui->RadioButton_FS1->isChecked() ? 1 : 0;
    o.accumulate = ui->CheckBox_LJ->isChecked();
    return o;
}

void TFormZT_Option::setSupplier(const QString &code, const QString &name)
{
    // Without a system row nothing changes, not even the edit text.
    if (m_options.system().rowCount() == 0) return;
    m_options.system().setValue(0, QStringLiteral("DEFAULT_GHS"), code);
    // setText does not emit textEdited, so m_supplierTyped stays false and no second search
    // starts.
    ui->DBEdit_GHS->setText(code);
    ui->Label_GHSMC->setText(name);
}

void TFormZT_Option::SQL_XTBLDEFAULT_GHSSetText()
{
    // The flag is cleared before the query, so a second editingFinished, such as one caused by the
    // message box taking focus, does not search again.
    if (!m_supplierTyped) return;
    m_supplierTyped = false;
    const QString text = ui->DBEdit_GHS->text();
    QVector<DbRow> rows;
    try {
        rows = m_options.supplierMatches(text);
    } catch (const DbError &e) {
        ErrorBox(this, QStringLiteral("读取数据失败！"), e.text());
        return;
    }
    // When no supplier matches, current stays empty, so setSupplier clears both the code and the
    // name. Typed text also gets a warning; an empty box clears silently.
    if (rows.isEmpty() && !text.isEmpty())
        MsgBox(this, QStringLiteral("无符合条件的供货商！"), QStringLiteral("提示："), MsgIcon::Warning);
    DbRow current;
    // For example, a code that matches three suppliers opens the picker, and cancelling it takes
    // the first match.
    if (rows.size() >= 2) {
        // The row the choice ends on; the first when it is cancelled.
        if (!ShowGHS(rows, current)) current = rows.first();
    } else if (rows.size() == 1) {
        current = rows.first();
    }
    setSupplier(current.text(QStringLiteral("BM")), current.text(QStringLiteral("MC")));
}

void TFormZT_Option::btGHSClick()
{
    QString code, name;
    // The default changes only when the picker reports a choice.
    if (ChoiceGHS(code, name)) setSupplier(code, name);
}

void TFormZT_Option::Image1Click()
{
    FileDialogRequest r;
    r.title = QStringLiteral("选择条码库文件");
    r.folder = DataDir();
    r.defaultSuffix = QStringLiteral("db");
    r.filter = QStringLiteral("条码库文件 (*.db)");
    const QString file = AskOpenFileName(this, r);
    if (!file.isEmpty()) ui->Edit_CodeBarStorage->setText(file);
}

void TFormZT_Option::tbSaveClick()
{
    // Pending cell editors are posted first so their text is in the models before applyChanges.
    ui->DBGridEh_XS->postPendingEdit();
    ui->DBGridEh_ZD->postPendingEdit();
    // The workstation's keys are written first and stay written whatever
    // the database does.
    if (const QString refusal = WriteWorkstationOptions(workstationOptions()); !refusal.isEmpty())
        MsgBox(this, refusal, QStringLiteral("提示："), MsgIcon::Warning);
    // changesSaved is called only when GuardedWrite reports success.
    if (GuardedWrite(mainDb(), this, QStringLiteral("保存"), [this] { m_options.applyChanges(); }))
        m_options.changesSaved();
}

void TFormZT_Option::tbExitClick() { close(); }

void TFormZT_Option::BitBtn51Click()
{
    // Posting the pending edit makes the specs include any cell still being edited.
    ui->DBGridEh_ZD->postPendingEdit();
    const QVector<CustomColumnSpec> fields = m_options.fieldSpecs();
    CustomColumnsOutcome outcome;
    try {
        // The work runs on a connection of its own while the progress shows.
        const AccountSetLocation where = LocationOf(mainDb());
        RunWithProgress(this, QStringLiteral("重新生成字段"), [&](ProgressReporter &p) {
            Db db(QStringLiteral("CustomColumns"));
            OpenAccountSet(db, where);
            outcome = RecreateCustomColumns(db, fields, [&](int done, int total) { p.step(done, total); });
        });
    } catch (const DbError &e) {
        // A DbError becomes the refusal, so open failures and reported refusals share one warning.
        outcome.refusal = e.text();
    }
    if (!outcome.refusal.isEmpty()) {
        MsgBox(this, QStringLiteral("重新生成字段失败！原因：") + outcome.refusal, QStringLiteral("提示："),
               MsgIcon::Warning);
        return;
    }
    MsgBox(this, QStringLiteral("重新生成字段成功！"));
}

void TFormZT_Option::keyPressEvent(QKeyEvent *e)
{
    // Only Return or Enter is handled here, alone or with the keypad modifier.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)) {
        // Push and tool buttons are clicked. Check boxes and radio buttons are skipped, so Enter
        // moves past them without toggling them.
        if (auto *b = qobject_cast<QAbstractButton *>(focusWidget()); b && !qobject_cast<QCheckBox *>(b)
                                                                    && !qobject_cast<QRadioButton *>(b)) {
            b->click();
            return;
        }
        focusNextChild();
        return;
    }
    // Other keys go to QDialog, where Esc rejects.
    QDialog::keyPressEvent(e);
}
