/*
 * Carries the login dialog's rules without any widgets. openLists resets the state, reads the
 * account sets from the list database and loads the remembered logins. login connects
 * MainConnection when needed, probes it through the server time, runs the user check, fills the
 * session, remembers the login, loads the settings and removes leftovers. m_connected,
 * m_loginsOpen and m_seedPending carry state between these calls, and closeLists ends the use of
 * the list database.
 */
#include "core/session/LoginController.h"

#include "core/accountset/AccountSetBackup.h"
#include "core/files/Paths.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"

// The connector is bound to FormDM's MainConnection here, so FormDM must already exist when a
// controller is made.
LoginController::LoginController() : m_connector(FormDM->MainConnection) {}

bool LoginController::openLists()
{
    // Every field is reset first, so a repeated openLists starts clean and a failure leaves both
    // lists empty.
    m_sets.clear();
    m_logins.clear();
    m_loginsOpen = false;
    m_seedPending = false;
    m_connected = false;
    m_refusal = {};
    QString failure;
    if (!OpenAccountSetList(m_sets, failure)) {
        m_refusal = {failure};
        return false;
    }
    // The account sets are already read when the remembered logins fail. That is why this returns
    // true with the refusal, and m_loginsOpen stays false so clearLogins and rememberLogin do
    // nothing.
    try {
        m_logins = RememberedLogins(FormDM->ZTConnection).load();
    } catch (const DbError &e) {
        m_refusal = {QStringLiteral("读取登录名称列表失败！原因：") + e.text()};
        return true;
    }
    m_loginsOpen = true;
    // An empty list offers the administrator's row. m_seedPending makes rememberLogin store that
    // row at the first accepted login.
    if (m_logins.isEmpty()) {
        m_logins << RememberedLogins::adminSeed();
        m_seedPending = true;
    }
    return true;
}

void LoginController::showZT()
{
    // The set vector is replaced, so an index chosen before may now name another set and the next
    // login must connect again.
    m_connected = false;
    m_sets = ReadAccountSets(FormDM->ZTConnection);
}

QStringList LoginController::accountSetNames() const { return AccountSetNames(m_sets); }

// Returns the first match, so "ADMIN" finds a row whose DLMC is "admin".
int LoginController::findLogin(const QString &loginName) const
{
    for (int i = 0; i < m_logins.size(); ++i)
        if (m_logins[i].DLMC.compare(loginName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void LoginController::clearLogins()
{
    if (!m_loginsOpen) return;
    RememberedLogins(FormDM->ZTConnection).clear();
    m_logins.clear();
    // A cleared list must not get the administrator's row written back at the next login.
    m_seedPending = false;
}

bool LoginController::connectDB(int index)
{
    // An invalid index such as -1 clears CurrentZTName and never reaches the connector.
    if (index < 0 || index >= m_sets.size()) {
        Session().CurrentZTName.clear();
        return false;
    }
    m_connected = m_connector.connect(m_sets[index]);
    return m_connected;
}

LoginOutcome LoginController::login(int index, const QString &loginName, const QString &password,
                                    bool rememberPassword)
{
    m_refusal = {};
    m_softwareTooOld = false;
    // An existing connection is reused across attempts; a failed connect keeps the dialog open.
    if (!m_connected && !connectDB(index)) return LoginOutcome::Stay;
    try {
        // Reading the server time probes the connection and also sets WorkDate.
        GetServerTime();
    } catch (const DbError &e) {
        // The connection was lost: the next attempt connects again.
        m_connected = false;
        m_refusal = {QStringLiteral("数据库连接失败！原因：") + e.text()};
        return LoginOutcome::Stay;
    }

    // m_check keeps its count of wrong passwords across calls. Only the third wrong password ends
    // the dialog; any other refusal keeps it open.
    switch (m_check.check(FormDM->MainConnection, loginName, password)) {
    case UserCheckResult::Accepted: break;
    case UserCheckResult::ThirdWrongPassword: return LoginOutcome::Cancelled;
    default: m_refusal = m_check.refusal(); return LoginOutcome::Stay;
    }

    // ApplyLogin fills the session, and the Session() fields below are read only after it.
    ApplyLogin(m_check.candidate(), loginName, password);
    SessionState &s = Session();
    rememberLogin(s.LoginName, password, rememberPassword);
    // Index and DBType are joined as digits, e.g. index 0 with DBType 2 gives "12".
    s.BillNoInfix = QString::number(index + 1) + QString::number(s.DBType);
    DefaultIni().writeString(QStringLiteral("Public"), QStringLiteral("LoginName"), s.LoginName);
    // LoginRefused is cleared before LoadSystemSettings so that only this load can set it.
    s.LoginRefused = false;
    if (!LoadSystemSettings()) {
        m_softwareTooOld = true;
        // An account set marked by a later program is closed at once, before any leftovers are
        // touched.
        CloseDatabase();
        return LoginOutcome::Cancelled;
    }
    // Copies that an interrupted restore of this account set, or a backup
    // into the program's own backup folder, left go now.
    RemoveRestoreLeftoversOf(FormDM->MainConnection);
    RemoveBackupLeftovers(ProgramDir() + QStringLiteral("backup"));
    return LoginOutcome::Accepted;
}

// Any DbError is swallowed, so a failed write never refuses the login.
void LoginController::rememberLogin(const QString &loginName, const QString &password, bool rememberPassword)
{
    if (!m_loginsOpen) return;
    const SessionState &s = Session();
    try {
        RememberedLogins list(FormDM->ZTConnection);
        // The administrator's offered row is stored with the first login,
        // unless that login is the administrator's and replaces it.
        if (m_seedPending && s.OperatorCode != RememberedLogins::adminSeed().BM)
            list.remember(RememberedLogins::adminSeed());
        // m_seedPending is cleared only once the seed is written or skipped, so a failed seed
        // write is tried again at the next login.
        m_seedPending = false;
        // remember updates by operator code, so repeated logins by one operator keep a single row.
        list.remember(RememberedLogins::forLogin(s.OperatorCode, s.OperatorName, loginName, password,
                                                 rememberPassword));
    } catch (const DbError &) {
        // Remembering is a convenience: the login goes on without it.
    }
}

void LoginController::closeLists()
{
    // m_loginsOpen is cleared first, so no later call writes to the closed list database.
    m_loginsOpen = false;
    FormDM->ZTConnection.close();
}
