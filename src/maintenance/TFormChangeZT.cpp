/*
 * Dialog for switching account sets, which forwards its widgets to an AccountSetSwitch. m_progress
 * reports connection progress in lbMsg. The constructor fills the login fields from the session
 * and, only if openList succeeds, fills the drop-down through ShowZT. Every way out goes through
 * done, which stops the progress and closes the list before ending with m_switch's result.
 */
#include "maintenance/TFormChangeZT.h"

#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/AccountSetBoxes.h"
#include "core/ui/MsgBox.h"
#include "maintenance/TFormZT_Setup.h"
#include "ui_TFormChangeZT.h"

#include <QCheckBox>
#include <QKeyEvent>

KG_REGISTER_MENU_DIALOG(XT_ChangeZT, TFormChangeZT)

TFormChangeZT::TFormChangeZT(QWidget *parent) : QDialog(parent), ui(new Ui::TFormChangeZT)
{
    ui->setupUi(this);
    m_progress.attach(this, m_switch.connector(), ui->lbMsg);
    connect(ui->btLogin, &QPushButton::clicked, this, &TFormChangeZT::btLoginClick);
    connect(ui->btExit, &QPushButton::clicked, this, &TFormChangeZT::btExitClick);
    connect(ui->btAccount, &QPushButton::clicked, this, &TFormChangeZT::btAccountClick);
    connect(ui->ComboBox_ZT, &QComboBox::currentIndexChanged, this, &TFormChangeZT::ComboBox_ZTChange);

    ui->Edit_LoginName->setText(Session().LoginName);
    ui->Edit_Password->setText(Session().LoginPassword);
    // When openList fails, the drop-down stays empty.
    if (m_switch.openList()) ShowZT();
}

TFormChangeZT::~TFormChangeZT() { delete ui; }

void TFormChangeZT::ShowZT()
{
    ui->lbMsg->clear();
    // The blocker keeps the clear and refill from firing ComboBox_ZTChange and so from calling
    // choiceChanged.
    const QSignalBlocker block(ui->ComboBox_ZT);
    ui->ComboBox_ZT->clear();
    try {
        m_switch.showZT();
    } catch (const DbError &e) {
        ShowAccountSetListFailure(this, e);
        return;
    }
    ui->ComboBox_ZT->addItems(m_switch.names());
    ui->ComboBox_ZT->setCurrentIndex(m_switch.defaultIndex());
}

bool TFormChangeZT::ConnectDB() { return m_switch.connectDB(ui->ComboBox_ZT->currentIndex()); }

void TFormChangeZT::btLoginClick()
{
    switch (m_switch.login(ui->ComboBox_ZT->currentIndex(), ui->Edit_LoginName->text(), ui->Edit_Password->text())) {
    case AccountSetSwitch::Outcome::LoggedIn:
    // A login and an ended switch both close the dialog. Stay keeps it open for another try.
    case AccountSetSwitch::Outcome::Ended: done(m_switch.result()); break;
    case AccountSetSwitch::Outcome::Stay: break;
    }
}

void TFormChangeZT::btExitClick() { done(m_switch.result()); }

void TFormChangeZT::btAccountClick()
{
    OpenAccountSetManager(this);
    // The manager may have added or removed account sets, so the list is read again.
    ShowZT();
}

void TFormChangeZT::ComboBox_ZTChange()
{
    m_switch.choiceChanged();
    ui->lbMsg->clear();
}

void TFormChangeZT::Timer1Timer(bool finish)
{
    if (finish) m_progress.finish();
    else m_progress.tick();
}

// Esc and the window's close end with m_switch.result(), not QDialog::Rejected.
void TFormChangeZT::reject() { btExitClick(); }

void TFormChangeZT::done(int result)
{
    // Progress stops and the list closes before the dialog ends, on every path including Esc.
    m_progress.stop();
    m_switch.closeList();
    QDialog::done(result);
}

void TFormChangeZT::keyPressEvent(QKeyEvent *e)
{
    // Only plain or keypad Enter is handled. Enter with Shift, Ctrl or Alt goes to QDialog.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)) {
        // A focused push button is clicked. A check box is skipped, so Enter moves past it instead
        // of toggling it.
        if (auto *b = qobject_cast<QAbstractButton *>(focusWidget()); b && !qobject_cast<QCheckBox *>(b)) {
            b->click();
            return;
        }
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}
