#include "maintenance/TFormChangeZT.h"

#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "maintenance/TFormZT_Setup.h"
#include "ui_TFormChangeZT.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QTimer>
#include <cmath>

KG_REGISTER_MENU_DIALOG(XT_ChangeZT, TFormChangeZT)

TFormChangeZT::TFormChangeZT(QWidget *parent) : QDialog(parent), ui(new Ui::TFormChangeZT)
{
    ui->setupUi(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(false); });
    connect(ui->btLogin, &QPushButton::clicked, this, &TFormChangeZT::btLoginClick);
    connect(ui->btExit, &QPushButton::clicked, this, &TFormChangeZT::btExitClick);
    connect(ui->btAccount, &QPushButton::clicked, this, &TFormChangeZT::btAccountClick);
    connect(ui->ComboBox_ZT, &QComboBox::currentIndexChanged, this, &TFormChangeZT::ComboBox_ZTChange);

    AccountSetConnector &c = m_switch.connector();
    c.onConnectStart = [this](int) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_progressCount = 0;
        Timer1->start();
    };
    c.onConnectEnd = [this] {
        Timer1Timer(true);
        QApplication::restoreOverrideCursor();
    };

    ui->Edit_LoginName->setText(Session().LoginName);
    ui->Edit_Password->setText(Session().LoginPassword);
    if (m_switch.openList()) ShowZT();
}

TFormChangeZT::~TFormChangeZT() { delete ui; }

void TFormChangeZT::ShowZT()
{
    ui->lbMsg->clear();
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
    case AccountSetSwitch::Outcome::Ended: done(m_switch.result()); break;
    case AccountSetSwitch::Outcome::Stay: break;
    }
}

void TFormChangeZT::btExitClick() { done(m_switch.result()); }

void TFormChangeZT::btAccountClick()
{
    OpenAccountSetManager(this);
    ShowZT();
}

void TFormChangeZT::ComboBox_ZTChange()
{
    m_switch.choiceChanged();
    ui->lbMsg->clear();
}

void TFormChangeZT::Timer1Timer(bool finish)
{
    const int timeout = m_switch.connector().timeoutSeconds();
    if (finish) {
        Timer1->stop();
        m_progressCount = timeout;
    } else {
        m_progressCount = qMin(m_progressCount + 1, timeout);
    }
    ui->lbMsg->setText(QString::number(std::lround(100.0 * m_progressCount / timeout)) + QLatin1Char('%'));
}

void TFormChangeZT::reject() { btExitClick(); }

void TFormChangeZT::done(int result)
{
    Timer1->stop();
    m_switch.closeList();
    QDialog::done(result);
}

void TFormChangeZT::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)) {
        if (auto *b = qobject_cast<QAbstractButton *>(focusWidget()); b && !qobject_cast<QCheckBox *>(b)) {
            b->click();
            return;
        }
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}
