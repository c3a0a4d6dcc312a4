#pragma once
// The account sets listed in the list database (GG_ZT) and the connection of
// MainConnection to one of them, shared by the login dialog and the
// account-set switch. Shows nothing: the window shows what it has to tell
// (core/ui/AccountSetBoxes.h).
#include "core/db/Db.h"
#include "core/accountset/ListDatabase.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// One GG_ZT row as read back.
AccountSetEntry AccountSetEntryFromRow(const DbRow &row);
// "select * from GG_ZT order by RQ" on the list database; throws DbError.
QVector<AccountSetEntry> ReadAccountSets(const Db &listDb);
// The preselected row: the last one whose "default" is 1, or -1.
int DefaultAccountSetIndex(const QVector<AccountSetEntry> &sets);
// The names (MC) in list order, as the account-set boxes show them.
QStringList AccountSetNames(const QVector<AccountSetEntry> &sets);
// "读取帐套配置信息失败！原因：" with the error.
QString AccountSetListFailureText(const DbError &e);
// Opens the list database DataDir() + "zt.db" on FormDM's ZTConnection and
// reads its account sets into sets. When it cannot, empties sets, sets
// failure to AccountSetListFailureText and returns false.
bool OpenAccountSetList(QVector<AccountSetEntry> &sets, QString &failure);
// The first row whose MC equals the name without letter case, or -1.
int FindAccountSet(const QVector<AccountSetEntry> &sets, const QString &name);

class AccountSetConnector {
public:
    explicit AccountSetConnector(Db &target) : m_target(target) {}

    // Called around the opening itself: the window shows a busy cursor and
    // the progress, and shows 100% when it ends (successful or not).
    std::function<void(int timeoutSeconds)> onConnectStart;
    std::function<void()> onConnectEnd;
    // What the connection has to tell the user, when it happens: why it
    // does not connect, or that a set of an earlier program could not be
    // brought up (it connects all the same). The window shows it as a
    // warning (caption "提示："); while none is set it is dropped.
    std::function<void(const QString &text)> onNotice;

    // Connects the target to the account set (ConnectDB). Sets
    // CurrentZTName, DBType and CurrentDBName; passes the refusal to
    // onNotice and returns false when it does not connect.
    bool connect(const AccountSetEntry &set);
    int timeoutSeconds() const { return m_timeout; }

    // TimeOut below 1 means 15 seconds.
    static int EffectiveTimeout(int timeOut) { return timeOut < 1 ? 15 : timeOut; }
    // DBName1 completed: a name without a folder lives in DataDir(); a file
    // name without a "." gets ".db". Empty stays empty.
    static QString CompleteSqlitePath(const QString &dbName1);
    // The PostgreSQL connection for a resolved server text "host[,port]".
    // An empty UserID connects through the local socket as the
    // operating-system user; the host is then kept only when it names a
    // socket folder. A UserID holding "MD5" sends MD5Hex(UserPass). The
    // TLS mode is the workstation's (SslModeSetting).
    // Throws DbError on a port that is not a number or a TLS mode that is
    // none of libpq's.
    static PgParams PostgresParams(const AccountSetEntry &set, const QString &server);
    // SSLMode of section [PostgreSQL] in Default.ini: libpq's sslmode for
    // every PostgreSQL account set of this workstation ("require" or
    // "verify-full" to insist on TLS); empty: libpq's own default.
    static QString SslModeSetting();

private:
    void notice(const QString &text) const;

    Db &m_target;
    int m_timeout = 15;
};
