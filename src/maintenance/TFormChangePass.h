#pragma once
// The logged-in user's own password change. Modal; stays open after a
// change.
#include <QDialog>

class QLineEdit;

class TFormChangePass : public QDialog {
    Q_OBJECT
public:
    explicit TFormChangePass(QWidget *parent = nullptr);
    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent *e) override; // Enter moves on

private:
    QLineEdit *m_old, *m_new, *m_confirm;
};
