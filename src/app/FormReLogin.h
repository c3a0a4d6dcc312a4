#pragma once
// The user switch: another user logs in inside the running program. Modal;
// exec() returns Accepted when the switch was accepted, and only then has the
// login state changed.
#include "core/session/UserSwitch.h"

#include <QDialog>

namespace Ui { class TFormReLogin; }

class TFormReLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFormReLogin(QWidget *parent = nullptr);
    ~TFormReLogin() override;

public slots:
    void BitBtn1Click();

private:
    Ui::TFormReLogin *ui;
    UserSwitch m_switch;
};
