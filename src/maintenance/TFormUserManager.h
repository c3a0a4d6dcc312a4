#pragma once
// PostgreSQL数据库登录用户维护: the server logins of an account-set database,
// opened by the account-set manager on its own connection to the row's
// database. Page 新建用户 makes a login that may use the database, page
// 修改密码 changes a login's password; the rules are ServerLogins'. On an
// SQLite account set it says that logins belong to the server engine and
// offers nothing.
#include <QDialog>

class Db;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TFormUserManager : public QDialog {
    Q_OBJECT
public:
    // connection: the manager's, to the row's database (closed for an
    // SQLite account set); the dialog never opens or closes it.
    TFormUserManager(QWidget *owner, Db &connection);

    QLabel *note() const { return m_note; }

public slots:
    void BitBtn11Click(); // 新建
    void BitBtn21Click(); // 修改

private:
    QLineEdit *passwordBox(const char *name);

    Db &m_db;
    QLabel *m_note = nullptr;
    QTabWidget *m_pages = nullptr;
    QLineEdit *m_newName = nullptr, *m_newPassword = nullptr, *m_newConfirm = nullptr;
    QLineEdit *m_name = nullptr, *m_oldPassword = nullptr, *m_changedPassword = nullptr, *m_changedConfirm = nullptr;
};
