#pragma once
// The switch to another account set inside the running program, without a
// window. The chosen account set is connected on a connection of its own and
// the user checked there; only a successful login moves the program's
// connection (MainConnection) and login state over. Until then the program
// keeps working on the account set it had, whatever the dialog did.
#include "core/accountset/AccountSetConnector.h"
#include "core/session/UserCheck.h"

#include <QStringList>
#include <QVector>

class AccountSetSwitch {
public:
    // The dialog's result, acted on by the main window.
    enum Result { NotAttempted = 0, Failed = 1, LoggedIn = 2 };
    enum class Outcome { Stay, LoggedIn, Ended };

    AccountSetSwitch();
    ~AccountSetSwitch();

    // Opens the list database on ZTConnection and reads the list; shows
    // "读取帐套配置信息失败！原因：" and returns false when it cannot.
    bool openList();
    // Rereads the list (ShowZT): nothing is connected afterwards.
    void showZT();
    QStringList names() const;
    int defaultIndex() const { return DefaultAccountSetIndex(m_sets); }
    // Another account set was chosen: the next login connects anew.
    void choiceChanged() { closeCandidate(); }
    bool connected() const { return m_connected; }
    AccountSetConnector &connector() { return m_connector; }

    // Connects the candidate connection to the account set at index.
    bool connectDB(int index);
    // The login (btLoginClick). Stay: refused, the dialog stays open;
    // LoggedIn: the program works on the new account set as the new user;
    // Ended: the fourth wrong password, or an account set marked by a later
    // program: result 1, the main window closes.
    Outcome login(int index, const QString &loginName, const QString &password);
    int result() const { return m_result; }
    void closeList();

private:
    void closeCandidate();

    QVector<AccountSetEntry> m_sets;
    Db m_candidate;
    AccountSetConnector m_connector;
    UserCheck m_check;
    bool m_connected = false;
    int m_result = NotAttempted;
};
