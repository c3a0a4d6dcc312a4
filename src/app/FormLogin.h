#pragma once
// The login dialog: account set, login name and password. Modal; exec()
// returns Accepted when a login was accepted (the login state is set and the
// account set's settings are loaded), Rejected otherwise.
#include "core/session/LoginController.h"
#include "core/ui/ConnectionProgress.h"

#include <QDialog>
#include <functional>

class QStandardItemModel;
namespace Ui { class TFormLogin; }

class TFormLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogin(QWidget *parent = nullptr);
    ~TFormLogin() override;

    void ShowZT();    // fills the account-set list
    bool ConnectDB(); // connects to the chosen account set
    LoginController &controller() { return m_login; }

    // What the 帐套 button opens (the account-set manager, modal); the
    // list of account sets is read again afterwards.
    static void SetAccountSetManager(std::function<void(QWidget *owner)> open);

public slots:
    void btLoginClick();
    void btAccountClick();
    void btHelpClick();
    void btExitClick();
    void spClearListClick();
    void ComboBox_ZTChange();
    void DBLookupComboboxEh_LoginNameKeyValueChanged();
    // A tick of the connection progress; finish stops it at 100%.
    void Timer1Timer(bool finish = false);

    void reject() override; // Esc and the window's close: as 退出
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *e) override; // F1/F2/F3, Enter moves on

private:
    void FormCreate();
    void fillLoginList();
    void loginNameEdited(const QString &text);
    void forgetRememberedPassword();

    Ui::TFormLogin *ui;
    LoginController m_login;
    ConnectionProgress m_progress;
    QStandardItemModel *m_loginModel;
    int m_loginKey = -1; // the remembered login the typed name stands for
    QString m_filledPassword; // the password filled in from that login
};
