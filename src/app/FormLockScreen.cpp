/*
 * Keeps a modal lock dialog up until btOKClick finds the typed password to be the current user's.
 * Only then is m_unlocked set. The overrides of reject, keyPressEvent and closeEvent each refuse
 * every other way out.
 */
#include "app/FormLockScreen.h"

#include "core/ui/MsgBox.h"
#include "core/session/UserCheck.h"
#include "ui_FormLockScreen.h"

#include <QCloseEvent>
#include <QKeyEvent>

TFormLockScreen::TFormLockScreen(QWidget *parent) : QDialog(parent), ui(new Ui::TFormLockScreen)
{
    ui->setupUi(this);
    // No border icons: nothing on the frame closes or hides the lock.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    connect(ui->btOK, &QPushButton::clicked, this, &TFormLockScreen::btOKClick);
}

TFormLockScreen::~TFormLockScreen() { delete ui; }

void TFormLockScreen::btOKClick()
{
    if (IsCurrentPassword(ui->Edit_Password->text())) {
        m_unlocked = true;
        accept();
        return;
    }
    // After a wrong password the field keeps focus with its text selected, so typing again
    // replaces it.
    MsgBox(this, QStringLiteral("密码错,请重新填写！"), QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
    ui->Edit_Password->setFocus();
    ui->Edit_Password->selectAll();
}

// Left empty so that QDialog's own paths to reject cannot hide the lock.
void TFormLockScreen::reject() {}

void TFormLockScreen::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    // Escape is swallowed here because QDialog would otherwise turn it into reject.
    case Qt::Key_Escape: return;
    case Qt::Key_Return:
    // Enter submits the password from any control.
    case Qt::Key_Enter: btOKClick(); return;
    default: QDialog::keyPressEvent(e);
    }
}

void TFormLockScreen::closeEvent(QCloseEvent *e)
{
    // A close is allowed only once m_unlocked is set.
    if (m_unlocked) e->accept();
    else e->ignore();
}
