/*
 * Connects a chosen account set on a candidate connection of its own, checks the login there, and
 * only after acceptance and the version-mark check reconnects MainConnection to that set. The
 * session fields DBType, CurrentZTName and CurrentDBName, which connecting writes, are saved
 * before each trial connect and restored after it, and restored again when the switch itself
 * fails. m_connected keeps a candidate connection across login attempts; rereading the list,
 * changing the choice or closing the candidate clears it, so the next login connects anew.
 */
#include "maintenance/AccountSetSwitch.h"

#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/AccountSetBoxes.h"
#include "core/ui/MsgBox.h"
#include "core/ui/RefusalBox.h"
#include "core/ui/SoftwareTooOld.h"

#include <QUuid>

namespace {
// The connection step writes these; they belong to the program's account
// set until a login on the new one has succeeded.
struct ConnectionState {
    int dbType;
    QString ztName, dbName;
    static ConnectionState save()
    {
        const SessionState &s = Session();
        return {s.DBType, s.CurrentZTName, s.CurrentDBName};
    }
    void restore() const
    {
        SessionState &s = Session();
        s.DBType = dbType;
        s.CurrentZTName = ztName;
        s.CurrentDBName = dbName;
    }
};
} // namespace

// The connection name gets a fresh UUID, so this switch's candidate never shares a name with
// another connection of the program.
AccountSetSwitch::AccountSetSwitch()
    : m_candidate(QStringLiteral("ChangeZT_") + QUuid::createUuid().toString(QUuid::Id128)),
      m_connector(m_candidate), m_check(UserCheckRules{false, 4})
{
    ShowConnectorNoticesInBoxes(m_connector);
}

AccountSetSwitch::~AccountSetSwitch() { m_candidate.close(); }

bool AccountSetSwitch::openList()
{
    closeCandidate();
    return OpenAccountSetList(m_sets);
}

void AccountSetSwitch::showZT()
{
    closeCandidate();
    m_sets = ReadAccountSets(FormDM->ZTConnection);
}

QStringList AccountSetSwitch::names() const { return AccountSetNames(m_sets); }

void AccountSetSwitch::closeCandidate()
{
    m_candidate.close();
    m_connected = false;
}

bool AccountSetSwitch::connectDB(int index)
{
    closeCandidate();
    if (index < 0 || index >= m_sets.size()) return false;
    // The connector writes the session's connection fields; restoring them right away keeps them
    // on the program's own set even when this trial connect succeeds.
    const ConnectionState before = ConnectionState::save();
    m_connected = m_connector.connect(m_sets[index]);
    before.restore();
    return m_connected;
}

AccountSetSwitch::Outcome AccountSetSwitch::login(int index, const QString &loginName, const QString &password)
{
    m_result = Failed;
    // A candidate already connected by an earlier attempt is reused; otherwise it is connected
    // now, and a failed connect keeps the dialog open.
    if (!m_connected && !connectDB(index)) return Outcome::Stay;

    switch (m_check.check(m_candidate, loginName, password)) {
    case UserCheckResult::Accepted: break;
    // This ends the dialog with m_result still Failed.
    case UserCheckResult::ThirdWrongPassword: return Outcome::Ended;
    default: ShowRefusal(nullptr, m_check.refusal()); return Outcome::Stay;
    }

    // An account set marked by a later program is never used.
    QString mark;
    // Any DbError from reading the mark leaves it empty, and IsNewerDataVersion judges that empty
    // mark.
    try {
        mark = m_candidate.scalar(QStringLiteral("select SoftVersion from GG_XTBL")).toString();
    } catch (const DbError &) {
    }
    if (IsNewerDataVersion(mark)) {
        closeCandidate();
        ShowSoftwareTooOld();
        return Outcome::Ended;
    }

    // The program's connection moves over only now.
    const AccountSetEntry &set = m_sets[index];
    // The candidate is closed before MainConnection moves, so this program never holds the new set
    // on two connections at once.
    closeCandidate();
    const ConnectionState before = ConnectionState::save();
    // The temporary connector drives MainConnection with the candidate connector's handlers, so
    // the user sees the same progress and notices.
    AccountSetConnector main(FormDM->MainConnection);
    main.onConnectStart = m_connector.onConnectStart;
    main.onConnectEnd = m_connector.onConnectEnd;
    main.onNotice = m_connector.onNotice;
    if (!main.connect(set)) {
        // Back to the account set the program had; when even that fails, the
        // program cannot go on.
        const int old = FindAccountSet(m_sets, before.ztName);
        // A negative index means the old set is no longer in the list; then, or when reconnecting
        // to it fails, the program has no working connection and the outcome is Ended.
        if (old < 0 || !main.connect(m_sets[old])) {
            before.restore();
            return Outcome::Ended;
        }
        before.restore();
        return Outcome::Stay;
    }
    ApplyLogin(m_check.candidate(), loginName, password);
    // The infix is the one-based list position followed by the engine type, e.g. index 2 with
    // dbType 1 gives "31".
    Session().BillNoInfix = QString::number(index + 1) + QString::number(set.dbType);
    m_result = LoggedIn;
    return Outcome::LoggedIn;
}

void AccountSetSwitch::closeList()
{
    // Besides the candidate, this closes ZTConnection, the list database that openList opened.
    closeCandidate();
    FormDM->ZTConnection.close();
}
