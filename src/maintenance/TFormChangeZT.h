#pragma once
// The account-set switch: another account set, or the same one again after
// the network failed, without leaving the program. Modal; exec() returns
// 0 when no login was attempted, 1 when one was attempted and did not
// succeed, 2 when the user is logged in on the chosen account set.
#include "maintenance/AccountSetSwitch.h"
#include "core/ui/ConnectionProgress.h"

#include <QDialog>

namespace Ui { class TFormChangeZT; }

class TFormChangeZT : public QDialog {
    Q_OBJECT
public:
    explicit TFormChangeZT(QWidget *parent = nullptr);
    ~TFormChangeZT() override;

    void ShowZT();
    bool ConnectDB();
    AccountSetSwitch &controller() { return m_switch; }

public slots:
    void btLoginClick();
    void btExitClick();
    void btAccountClick();
    void ComboBox_ZTChange();
    void Timer1Timer(bool finish = false);

    void reject() override; // Esc and the window's close: as 退出
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *e) override; // Enter moves on

private:
    Ui::TFormChangeZT *ui;
    AccountSetSwitch m_switch;
    ConnectionProgress m_progress;
};
