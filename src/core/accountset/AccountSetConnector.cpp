/*
 * Reads the account-set rows of the list database into entries and opens one chosen entry on the
 * target connection. OpenAccountSetList reopens FormDM's ZTConnection on zt.db and fills the
 * vector. DefaultAccountSetIndex and FindAccountSet pick a row from that vector, and
 * AccountSetConnector::connect takes the entry, writes it into the session state, checks the
 * SQLite file or builds the PostgreSQL parameters, opens the target and then runs the schema
 * upgrade. Failures reach the caller through onNotice and a false return, never as exceptions;
 * onConnectStart and onConnectEnd bracket only the open itself.
 */
#include "core/accountset/AccountSetConnector.h"
#include "core/accountset/AccountSetUpgrade.h"

#include "core/db/PgSslMode.h"
#include "core/session/DataModule.h"
#include "core/session/LoginText.h"
#include "core/files/Paths.h"
#include "core/session/RelayService.h"
#include "core/session/SessionState.h"

#include <QDir>
#include <QFileInfo>

// Database names and the user id are trimmed; the server text, password and detail are kept
// exactly as read. Integer columns go through toInt, so a null or non-numeric value becomes 0.
AccountSetEntry AccountSetEntryFromRow(const DbRow &row)
{
    AccountSetEntry e;
    e.xh = row.value(QStringLiteral("XH")).toInt();
    e.mc = row.text(QStringLiteral("MC"));
    e.rq = ParseDbDateTime(row.value(QStringLiteral("RQ")));
    e.dbType = row.value(QStringLiteral("DBType")).toInt();
    e.dbName1 = row.text(QStringLiteral("DBName1")).trimmed();
    e.dbName2 = row.text(QStringLiteral("DBName2")).trimmed();
    e.serverName = row.text(QStringLiteral("ServerName"));
    e.userId = row.text(QStringLiteral("UserID")).trimmed();
    e.userPass = row.text(QStringLiteral("UserPass"));
    e.timeOut = row.value(QStringLiteral("TimeOut")).toInt();
    e.isDefault = row.value(QStringLiteral("Default")).toInt();
    e.detail = row.text(QStringLiteral("Detail"));
    return e;
}

QVector<AccountSetEntry> ReadAccountSets(const Db &listDb)
{
    QVector<AccountSetEntry> sets;
    for (const DbRow &r : listDb.rows(QStringLiteral("select * from GG_ZT order by RQ")))
        sets << AccountSetEntryFromRow(r);
    return sets;
}

QStringList AccountSetNames(const QVector<AccountSetEntry> &sets)
{
    QStringList names;
    for (const AccountSetEntry &e : sets) names << e.mc;
    return names;
}

QString AccountSetListFailureText(const DbError &e)
{
    return QStringLiteral("读取帐套配置信息失败！原因：") + e.text();
}

// The connection is closed first, so each call reads the file anew. sets is assigned only after
// the whole read succeeds, and any DbError clears it, so the caller never keeps a partial or
// earlier list.
bool OpenAccountSetList(QVector<AccountSetEntry> &sets, QString &failure)
{
    Db &zt = FormDM->ZTConnection;
    try {
        zt.close();
        zt.openSqlite(DataDir() + QStringLiteral("zt.db"));
        sets = ReadAccountSets(zt);
    } catch (const DbError &e) {
        sets.clear();
        failure = AccountSetListFailureText(e);
        return false;
    }
    return true;
}

// The loop never stops early, so with several rows marked the last one wins: rows 0 and 2 marked
// give 2. Only the value 1 counts; 2 or -1 are not defaults.
int DefaultAccountSetIndex(const QVector<AccountSetEntry> &sets)
{
    int found = -1;
    for (int i = 0; i < sets.size(); ++i)
        if (sets[i].isDefault == 1) found = i;
    return found;
}

// Unlike the default search, the first match wins here, and the comparison ignores letter case.
int FindAccountSet(const QVector<AccountSetEntry> &sets, const QString &name)
{
    for (int i = 0; i < sets.size(); ++i)
        if (sets[i].mc.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Backslashes become slashes first, so the folder test and isRelativePath see one separator.
// Examples: "books" gives DataDir() + "books.db"; "sub\a" gives ProgramDir()/sub/a.db;
// "/x/y.sqlite" stays as it is. A name consisting only of spaces trims to empty and returns empty.
QString AccountSetConnector::CompleteSqlitePath(const QString &dbName1)
{
    QString path = dbName1.trimmed();
    if (path.isEmpty()) return path;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.contains(QLatin1Char('/'))) path = DataDir() + path;
    else if (QDir::isRelativePath(path)) path = QDir(ProgramDir()).absoluteFilePath(path);
    // Only the file name decides: a folder with a dot in its name must not
    // keep a bare file name from getting its extension.
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.'))) path += QStringLiteral(".db");
    return path;
}

// Examples: "db.host, 5433" gives host "db.host" and port 5433; "db.host" leaves p.port at its
// default. "db.host," has empty port text, so toInt fails and the call throws, as "h,0" and
// "h,abc" do.
PgParams AccountSetConnector::PostgresParams(const AccountSetEntry &set, const QString &server)
{
    PgParams p;
    const QString s = server.trimmed();
    const int comma = s.indexOf(QLatin1Char(','));
    const QString host = (comma < 0 ? s : s.left(comma)).trimmed();
    if (comma >= 0) {
        const QString portText = s.mid(comma + 1).trimmed();
        bool ok = false;
        const int port = portText.toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            throw DbError(QStringLiteral("服务器[") + s + QStringLiteral("]的端口无效"));
        p.port = port;
    }
    p.database = set.dbName2;
    p.connectTimeout = EffectiveTimeout(set.timeOut);
    p.sslMode = SslModeSetting();
    // The mode is checked before the user branch, so socket connections also refuse a mode that
    // PgSslModeRefusal rejects.
    if (const QString refusal = PgSslModeRefusal(p.sslMode); !refusal.isEmpty()) throw DbError(refusal);
    if (set.userId.isEmpty()) {
        // The operating-system user through the local socket (peer
        // authentication); a host starting with "/" names the socket folder.
        if (host.startsWith(QLatin1Char('/'))) p.host = host;
        // A host not starting with "/" is dropped here, so p.host keeps its default.
        return p;
    }
    p.host = host;
    p.user = set.userId;
    p.password = ServerLoginPassword(set.userId, set.userPass);
    return p;
}

QString AccountSetConnector::SslModeSetting()
{
    return DefaultIni().readString(QStringLiteral("PostgreSQL"), QStringLiteral("SSLMode")).trimmed();
}

void AccountSetConnector::notice(const QString &text) const
{
    if (onNotice) onNotice(text);
}

bool AccountSetConnector::connect(const AccountSetEntry &set)
{
    // CurrentZTName is written even for an empty name; that case returns false without calling
    // onNotice and without closing the target.
    SessionState &s = Session();
    s.CurrentZTName = set.mc;
    if (set.mc.isEmpty()) return false;
    s.DBType = set.dbType;
    m_timeout = EffectiveTimeout(set.timeOut);
    // The target is closed before any check, so every refusal below leaves it closed rather than
    // still open on the previous set.
    m_target.close();

    const QString instruction =
        QStringLiteral("\r\r请在当前窗口中点击[帐套]按钮，在弹出的[帐套管理]窗口中选中当前帐套，然后点击[浏览]按钮选择。");
    PgParams pg;
    QString path;
    // A nonzero dbType takes the PostgreSQL path; 0 takes the SQLite path.
    if (set.dbType != 0) {
        s.CurrentDBName = set.dbName2;
        QString server = set.serverName;
        // A non-empty result is the refusal text shown to the user. The server text passed in is
        // the one PostgresParams receives afterwards.
        const QString relayRefusal = ResolveServerName(server, m_timeout);
        if (!relayRefusal.isEmpty()) {
            notice(relayRefusal);
            return false;
        }
        try {
            if (set.dbName2.isEmpty()) throw DbError(QStringLiteral("当前所选帐套没有配置数据库名称"));
            pg = PostgresParams(set, server);
            // A server that stalls must not hold the window without limit.
            pg.statementTimeoutMs = m_timeout * 1000;
        } catch (const DbError &e) {
            notice(QStringLiteral("数据库连接失败！原因：") + e.text());
            return false;
        }
    } else {
        s.CurrentDBName = set.dbName1;
        if (set.dbName1.isEmpty()) {
            notice(QStringLiteral("当前所选帐套没有配置数据库文件！") + instruction);
            return false;
        }
        path = CompleteSqlitePath(set.dbName1);
        // CurrentDBName is replaced by the completed path, so the missing-file notice and the
        // session both show the path actually tried.
        s.CurrentDBName = path;
        if (!QFileInfo(path).isFile()) {
            notice(QStringLiteral("当前所选帐套配置的数据库文件[") + path + QStringLiteral("]不存在！") + instruction);
            return false;
        }
    }

    // This is reached only after every check has passed. Both the failing and the succeeding path
    // of the open call onConnectEnd exactly once.
    if (onConnectStart) onConnectStart(m_timeout);
    try {
        if (set.dbType != 0) m_target.openPostgres(pg);
        else m_target.openSqlite(path);
    } catch (const DbError &e) {
        if (onConnectEnd) onConnectEnd();
        notice(QStringLiteral("数据库连接失败！原因：") + e.text());
        return false;
    }
    if (onConnectEnd) onConnectEnd();
    if (FormDM) FormDM->SetQueryTimeouts();
    // A set of an earlier program is brought up to this program's schema; one
    // of a later program is not used. A set that cannot be brought up (a
    // role that may not alter its tables) still opens; what needs the new
    // tables then fails with the database's own words.
    const SchemaUpgrade upgrade = UpgradeAccountSet(m_target);
    // A refusal closes the target and fails the connection. An upgrade failure only adds a notice:
    // the set stays open and connect returns true.
    if (!upgrade.refusal.isEmpty()) {
        m_target.close();
        notice(upgrade.refusal);
        return false;
    }
    if (!upgrade.failure.isEmpty()) notice(QStringLiteral("帐套数据结构升级失败！原因：") + upgrade.failure);
    return true;
}
