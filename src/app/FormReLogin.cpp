/*
 * Runs the user-switch dialog: the OK button hands name and password to the UserSwitch member,
 * whose outcome closes the dialog as accepted or cancelled, or keeps it open.
 */
#include "app/FormReLogin.h"

#include "core/ui/RefusalBox.h"
#include "ui_FormReLogin.h"

TFormReLogin::TFormReLogin(QWidget *parent) : QDialog(parent), ui(new Ui::TFormReLogin)
{
    ui->setupUi(this);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFormReLogin::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TFormReLogin::~TFormReLogin() { delete ui; }

void TFormReLogin::BitBtn1Click()
{
    switch (m_switch.trySwitch(ui->Edit_LoginName->text(), ui->Edit_Password->text())) {
    case LoginOutcome::Accepted: accept(); break;
    case LoginOutcome::Cancelled: reject(); break;
    // Stay leaves the dialog open for another try; the refusal text comes from the same switch
    // object.
    case LoginOutcome::Stay: ShowRefusal(nullptr, m_switch.refusal()); break;
    }
}
