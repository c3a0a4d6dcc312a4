#pragma once
// The lock screen: blocks the program until the current user's password is
// typed. Esc, Alt+F4 and the window's close do not unlock it.
#include <QDialog>

namespace Ui { class TFormLockScreen; }

class TFormLockScreen : public QDialog {
    Q_OBJECT
public:
    explicit TFormLockScreen(QWidget *parent = nullptr);
    ~TFormLockScreen() override;

public slots:
    void btOKClick();
    void reject() override; // ignored: only the password unlocks

protected:
    void keyPressEvent(QKeyEvent *e) override; // FormKeyDown
    void closeEvent(QCloseEvent *e) override;

private:
    Ui::TFormLockScreen *ui;
    bool m_unlocked = false;
};
