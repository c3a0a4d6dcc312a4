/*
 * Edits one print format through a PrintFormatSetup. The constructor copies the setup's values
 * into the form and shows the rows and copies fields only where the setup uses them. takeValues
 * copies the form back into the setup: design calls it before opening the designer, and done calls
 * it before saving. However the dialog ends, done saves once and shows an error box when the save
 * fails.
 */
#include "core/print/TFormPrintFormat_ALL.h"

#include "core/ui/MsgBox.h"
#include "core/print/PrintFormatSetup.h"
#include "ui_TFormPrintFormat_ALL.h"

TFormPrintFormat_ALL::TFormPrintFormat_ALL(QWidget *owner, const QString &shortName, PrintFormatKind kind)
    : QDialog(owner), ui(new Ui::TFormPrintFormat_ALL), m_setup(std::make_unique<PrintFormatSetup>(kind, shortName))
{
    ui->setupUi(this);
    setWindowTitle(m_setup->caption());
    ui->LabelTemplateDir->setText(m_setup->templateDir());
    ui->EditFileName->setText(m_setup->fileName);
    ui->CheckPreview->setChecked(m_setup->preview);
    ui->EditRows->setText(m_setup->allRows);
    ui->EditCopies->setText(m_setup->allCopies);
    ui->LabelRows->setVisible(m_setup->showsRows());
    ui->EditRows->setVisible(m_setup->showsRows());
    ui->LabelCopies->setVisible(m_setup->showsCopies());
    ui->EditCopies->setVisible(m_setup->showsCopies());
    connect(ui->btBrowse, &QPushButton::clicked, this, &TFormPrintFormat_ALL::browse);
    connect(ui->btDesign, &QPushButton::clicked, this, &TFormPrintFormat_ALL::design);
    connect(ui->btExit, &QPushButton::clicked, this, &QDialog::accept);
}

TFormPrintFormat_ALL::~TFormPrintFormat_ALL() { delete ui; }

void TFormPrintFormat_ALL::takeValues()
{
    m_setup->fileName = ui->EditFileName->text();
    m_setup->preview = ui->CheckPreview->isChecked();
    m_setup->allRows = ui->EditRows->text();
    m_setup->allCopies = ui->EditCopies->text();
}

void TFormPrintFormat_ALL::browse()
{
    const QString file = AskOpenFileName(this, m_setup->browseRequest());
    if (!file.isEmpty()) ui->EditFileName->setText(file);
}

void TFormPrintFormat_ALL::design()
{
    // The designer works with the values typed so far, saved or not.
    takeValues();
    m_setup->design(this);
}

// The exit button, Esc and the close box all end here.
void TFormPrintFormat_ALL::done(int result)
{
    // m_saved limits the save to one, even if done() runs again.
    if (!m_saved) {
        m_saved = true;
        takeValues();
        QString error;
        if (!m_setup->save(&error)) ErrorBox(this, QStringLiteral("保存失败！"), error);
    }
    QDialog::done(result);
}
