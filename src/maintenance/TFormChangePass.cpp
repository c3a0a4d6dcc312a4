/*
 * Dialog for the logged-in user's own password. BitBtn1Click hands the three fields and
 * FormDM->MainConnection to ChangeOwnPassword, which returns a refusal or throws DbError. The
 * dialog shows a warning, an error box or a success box, and stays open in every case. Enter moves
 * focus from field to field and only submits on the OK button.
 */
#include "maintenance/TFormChangePass.h"

#include "core/db/Db.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "maintenance/PasswordChange.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

KG_REGISTER_MENU_DIALOG(XT_ChangePass, TFormChangePass)

TFormChangePass::TFormChangePass(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormChangePass"));
    setWindowTitle(QStringLiteral("登录密码修改") + QStringLiteral(" - ") + Session().OperatorName);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    // Every field hides what is typed and takes at most 12 characters.
    auto box = [this, form](const char *name, const QString &label) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(12);
        e->setMinimumWidth(180);
        form->addRow(label, e);
        return e;
    };
    m_old = box("Edit1", QStringLiteral("原密码："));
    m_new = box("Edit2", QStringLiteral("新密码："));
    m_confirm = box("Edit3", QStringLiteral("验证密码："));
    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("确定[&O]"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto *cancel = new QPushButton(QStringLiteral("退出[&E]"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    // Without autoDefault, neither button takes Enter as the dialog's default, so keyPressEvent
    // decides what Enter does.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &TFormChangePass::BitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormChangePass::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Only with focus on OK does Enter submit. On the cancel button, Enter moves focus instead
        // of closing.
        if (focusWidget() == findChild<QWidget *>(QStringLiteral("BitBtn1"))) BitBtn1Click();
        else focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFormChangePass::BitBtn1Click()
{
    QString refusal;
    try {
        // The old password is passed as typed, and the check is left to ChangeOwnPassword.
        refusal = ChangeOwnPassword(FormDM->MainConnection, m_old->text(), m_new->text(), m_confirm->text());
    } catch (const DbError &e) {
        ErrorBox(this, QStringLiteral("密码更改失败！"), e.text());
        return;
    }
    if (!refusal.isEmpty()) {
        MsgBox(this, refusal, QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
        return;
    }
    // The fields are not cleared after success, so a second click would try the same old password
    // again.
    MsgBox(this, QStringLiteral("密码更改成功！"), QStringLiteral("提示："), MsgIcon::Information, MB_OK);
}
