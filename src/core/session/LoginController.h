#pragma once
// The rules of the login dialog without the dialog: the account-set list,
// the remembered logins, the connection and the acceptance of a login.
// Works on FormDM's ZTConnection (the list database) and MainConnection.
#include "core/accountset/AccountSetConnector.h"
#include "core/session/Refusal.h"
#include "core/session/RememberedLogins.h"
#include "core/session/UserCheck.h"

#include <QStringList>
#include <QVector>

enum class LoginOutcome {
    Stay,      // refused or not connected: the dialog stays open
    Accepted,  // the login state is set and the settings are loaded
    Cancelled, // third wrong password or an account set newer than the program
};

class LoginController {
public:
    LoginController();

    // Opens the list database DataDir() + "zt.db" and reads the account
    // sets (ShowZT). On failure shows "读取帐套配置信息失败！原因：" with
    // the error and returns false: the lists stay empty. When the
    // remembered logins cannot be read, returns true with the refusal
    // "读取登录名称列表失败！原因：" in refusal().
    bool openLists();
    // Rereads the account sets (ShowZT); throws DbError.
    void showZT();
    const QVector<AccountSetEntry> &accountSets() const { return m_sets; }
    QStringList accountSetNames() const;
    int defaultAccountSet() const { return DefaultAccountSetIndex(m_sets); }

    // The remembered logins; when the list is empty the administrator's row
    // is offered and stored at the first accepted login.
    bool loginsOpen() const { return m_loginsOpen; }
    const QVector<RememberedLogin> &logins() const { return m_logins; }
    int findLogin(const QString &loginName) const; // by DLMC without letter case, or -1
    // Empties the remembered list; throws DbError.
    void clearLogins();

    // A different account set was chosen: the next login connects anew.
    void accountSetChanged() { m_connected = false; }
    bool connected() const { return m_connected; }
    // Connects MainConnection to the account set at index (ConnectDB).
    bool connectDB(int index);
    AccountSetConnector &connector() { return m_connector; }

    // The login with the account set at index (btLoginClick). A refusal of
    // the connection's time check or of the user check is left in refusal();
    // an account set marked by a later program ends it Cancelled with
    // softwareTooOld() set. The dialog shows either after the call.
    LoginOutcome login(int index, const QString &loginName, const QString &password, bool rememberPassword);
    int wrongPasswords() const { return m_check.wrongPasswords(); }
    // What the last openLists or login refused (empty: nothing).
    const Refusal &refusal() const { return m_refusal; }
    // The last login met an account set marked by a later program: the
    // dialog shows ShowSoftwareTooOld (core/ui/SoftwareTooOld.h).
    bool softwareTooOld() const { return m_softwareTooOld; }

    // Closes the list database (the dialog's close).
    void closeLists();

private:
    void rememberLogin(const QString &loginName, const QString &password, bool rememberPassword);

    QVector<AccountSetEntry> m_sets;
    QVector<RememberedLogin> m_logins;
    bool m_loginsOpen = false;
    bool m_seedPending = false;
    bool m_connected = false;
    Refusal m_refusal;
    bool m_softwareTooOld = false;
    UserCheck m_check;
    AccountSetConnector m_connector;
};
