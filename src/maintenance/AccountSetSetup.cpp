/*
 * Runs the account-set manager's database actions for one registry row: connecting to an SQLite
 * file or a PostgreSQL server, building the account-set database behind a progress window,
 * compacting an SQLite file and vacuuming a PostgreSQL database. All actions share one named
 * connection, m_conn, which each connect closes first and the destructor closes last. DbError
 * failures are shown as warnings and returned as false. create saves the registry row only after
 * the database has been built.
 */
#include "maintenance/AccountSetSetup.h"

#include "core/accountset/AccountSetBuild.h"
#include "core/accountset/AccountSetConnector.h"
#include "core/accountset/PgServer.h"
#include "core/accountset/SqliteFiles.h"
#include "core/session/DataModule.h"
#include "core/session/RelayService.h"
#include "core/session/SessionState.h"
#include "core/session/UserCheck.h"
#include "core/ui/MsgBox.h"
#include "core/ui/ProgressRunner.h"
#include "core/ui/TFormInputQuery.h"
#include "maintenance/AccountSetRegistry.h"

#include <QApplication>
#include <QFileInfo>
#include <QUuid>

namespace {
// A fresh UUID suffix gives every connection a distinct name, so the setup connection and the
// temporary ones never collide.
QString uniqueName(const QString &what) { return what + QLatin1Char('_') + QUuid::createUuid().toString(QUuid::Id128); }

void warn(QWidget *owner, const QString &text) { MsgBox(owner, text, QStringLiteral("提示："), MsgIcon::Warning, MB_OK); }

// A busy cursor for a connection, which blocks until it opens or fails.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

const QString kNeedsCreateRight = QStringLiteral("[用户名]必须是[超级用户或有创建数据库权限的用户]！");
} // namespace

QString ManagerSqlitePath(const AccountSetEntry &row) { return AccountSetConnector::CompleteSqlitePath(row.dbName1); }

AccountSetSetup::AccountSetSetup(QWidget *owner) : m_owner(owner), m_conn(uniqueName(QStringLiteral("ZT_Setup")))
{
    // CM_MAX is read once here and passed to every build.
    m_sizeColumns = DefaultIni().readInteger(QStringLiteral("Public"), QStringLiteral("CM_MAX"), 0);
}

AccountSetSetup::~AccountSetSetup() { m_conn.close(); }

bool AccountSetSetup::connectSqlite(const AccountSetEntry &row, bool open)
{
    if (row.dbName1.trimmed().isEmpty()) {
        warn(m_owner, QStringLiteral("[数据库]没有填写！"));
        return false;
    }
    const QString path = ManagerSqlitePath(row);
    if (!QFileInfo(path).isFile()) {
        warn(m_owner, QStringLiteral("数据库") + path + QStringLiteral("不存在！"));
        return false;
    }
    m_conn.close();
    // With open false, only the file's existence is checked, which is all compact needs before it
    // rewrites the file.
    if (!open) return true;
    try {
        BusyCursor busy;
        m_conn.openSqlite(path);
    } catch (const DbError &e) {
        warn(m_owner, QStringLiteral("数据库链接失败！原因：") + e.text());
        return false;
    }
    return true;
}

bool AccountSetSetup::resolvePg(const AccountSetEntry &row, const QString &database, PgParams &params)
{
    QString server = row.serverName;
    const QString refusal = ResolveServerName(server, AccountSetConnector::EffectiveTimeout(row.timeOut));
    if (!refusal.isEmpty()) {
        // This refusal is shown without an owner window, unlike the other warnings here.
        warn(nullptr, refusal);
        return false;
    }
    try {
        params = AccountSetConnector::PostgresParams(row, server);
    } catch (const DbError &e) {
        warn(m_owner, QStringLiteral("数据库连接失败！原因：") + e.text());
        return false;
    }
    params.database = database;
    return true;
}

bool AccountSetSetup::connectPg(const AccountSetEntry &row, int mode)
{
    QString missing;
    if (row.dbName2.trimmed().isEmpty()) missing = QStringLiteral("数据库");
    if (row.userId.trimmed().isEmpty()) missing = QStringLiteral("用户名");
    // Later checks overwrite earlier ones, so the server is named first, then the user, then the
    // database; an empty server and an empty user report the server.
    if (row.serverName.trimmed().isEmpty()) missing = QStringLiteral("服务器");
    if (!missing.isEmpty()) {
        warn(m_owner, QLatin1Char('[') + missing + QStringLiteral("]没有填写！"));
        return false;
    }
    m_conn.close();
    PgParams params;
    // Mode 0 connects to the postgres database, and modes 1 and 2 to the row's own database; only
    // mode 2, used by the connection test, skips the create-right check.
    if (!resolvePg(row, mode == 0 ? QStringLiteral("postgres") : row.dbName2.trimmed(), params)) return false;
    try {
        BusyCursor busy;
        m_conn.openPostgres(params);
    } catch (const DbError &e) {
        warn(m_owner, QStringLiteral("数据库连接失败！原因：") + e.text());
        return false;
    }
    if (mode != 2) {
        bool may = false;
        try {
            may = PgCanCreateDatabases(m_conn);
        } catch (const DbError &) {
        }
        // A rights query that throws counts as having no right.
        if (!may) {
            m_conn.close();
            warn(m_owner, kNeedsCreateRight);
            return false;
        }
    }
    return true;
}

bool AccountSetSetup::confirmReplace(const QString &what, Db &existing)
{
    QString stored;
    try {
        if (existing.isEmpty()) return true; // an empty database loses nothing
        if (!existing.tableExists(QStringLiteral("GG_XTBL")))
            throw DbError(what + QStringLiteral("不是帐套数据库，不能重新创建"));
        // The password is read before the login check, so a database without GG_XTBL is refused
        // even for the administrator.
        stored = existing.scalar(QStringLiteral("select AdminPassword from GG_XTBL")).toString();
    } catch (const DbError &e) {
        warn(m_owner, QStringLiteral("创建数据库失败！原因：") + e.text());
        return false;
    }
    // Replacing an account set destroys its data: nobody but its
    // administrator may do it.
    if (IsAdminLogin(Session().LoginName)) return true;
    // An empty stored password falls back to kDefaultAdminPassword.
    if (stored.isEmpty()) stored = QString::fromLatin1(kDefaultAdminPassword);
    QString typed;
    if (!InputQueryDlg(QStringLiteral("提示："), QStringLiteral("请输入原帐套的管理员密码："), 1,
                       typed, m_owner))
        return false;
    if (typed != stored) {
        warn(m_owner, QStringLiteral("[管理员密码]不正确，不能重新创建数据库！"));
        return false;
    }
    return true;
}

bool AccountSetSetup::createSqlite(const AccountSetEntry &row, bool demo)
{
    if (row.dbName1.trimmed().isEmpty()) {
        warn(m_owner, QStringLiteral("[数据库文件]没有填写！"));
        return false;
    }
    const QString path = ManagerSqlitePath(row);
    if (QFileInfo::exists(path)) {
        if (!AskYesNo(QStringLiteral("数据库") + path + QStringLiteral("已存在，您确信要重新创建吗?"))) return false;
        Db existing(uniqueName(QStringLiteral("ZT_Existing")));
        try {
            existing.openSqlite(path);
        } catch (const DbError &e) {
            warn(m_owner, QStringLiteral("创建数据库失败！原因：") + path + QStringLiteral("不是帐套数据库：") + e.text());
            return false;
        }
        const bool ok = confirmReplace(path, existing);
        existing.close();
        if (!ok) return false;
    }
    // The build runs with no connection of this object open.
    m_conn.close();
    const int sizes = m_sizeColumns;
    try {
        RunWithProgress(m_owner, QStringLiteral("创建数据库"), [&](ProgressReporter &p) {
            BuildSqliteAccountSet(path, demo, sizes, [&](int done, int total) { p.step(done, total); });
        });
    } catch (const DbError &e) {
        warn(m_owner, QStringLiteral("创建数据库失败！原因：") + e.text());
        return false;
    }
    // After a successful build the new file is opened, leaving m_conn connected to it.
    return connectSqlite(row, true);
}

bool AccountSetSetup::createPg(const AccountSetEntry &row, bool demo)
{
    if (!connectPg(row, 0)) return false;
    // The server parameters are taken from the postgres-database connection before it is closed;
    // both the existing-database check and the build reuse them.
    const PgParams server = ConnectionParams(m_conn);
    const QString name = row.dbName2.trimmed();
    try {
        // QuotedIdentifier is called only for its check: a name it throws on is refused before the
        // user is asked anything.
        QuotedIdentifier(name);
    } catch (const DbError &e) {
        m_conn.close();
        warn(m_owner, QStringLiteral("创建数据库失败！原因：") + e.text());
        return false;
    }
    if (!AskYesNo(QStringLiteral("您确信要新建数据库吗?"))) return false;
    bool exists = false;
    try {
        exists = PgDatabaseExists(m_conn, name);
    } catch (const DbError &e) {
        warn(m_owner, QStringLiteral("创建数据库失败！原因：") + e.text());
        return false;
    }
    if (exists) {
        if (!AskYesNo(QStringLiteral("数据库") + name + QStringLiteral("已存在，您确信要重新创建吗?"))) return false;
        Db existing(uniqueName(QStringLiteral("ZT_Existing")));
        try {
            // The existing database is opened with the same server parameters and its own name.
            existing.openPostgres(WithDatabase(server, name));
        } catch (const DbError &e) {
            warn(m_owner, QStringLiteral("数据库连接失败！原因：") + e.text());
            return false;
        }
        const bool ok = confirmReplace(QStringLiteral("数据库") + name, existing);
        existing.close();
        if (!ok) return false;
    }
    m_conn.close();
    const int sizes = m_sizeColumns;
    try {
        RunWithProgress(m_owner, QStringLiteral("创建数据库"), [&](ProgressReporter &p) {
            BuildPgAccountSet(server, name, demo, sizes, [&](int done, int total) { p.step(done, total); });
        });
    } catch (const DbError &e) {
        warn(m_owner, QStringLiteral("创建数据库失败！原因：") + e.text());
        return false;
    }
    return connectPg(row, 1);
}

bool AccountSetSetup::create(AccountSetRegistry &list, int row, bool demo, const QString &caption)
{
    const AccountSetEntry entry = list.row(row);
    // dbType 0 builds an SQLite file; any other value builds a PostgreSQL database.
    if (!(entry.dbType != 0 ? createPg(entry, demo) : createSqlite(entry, demo))) return false;
    try {
        // saveRow writes the row only when it is dirty, and inserts it when it is new.
        list.saveRow(row);
    } catch (const DbError &e) {
        warn(m_owner, QStringLiteral("保存帐套列表失败！原因：") + e.text());
        return false;
    }
    MsgBox(m_owner, caption + QStringLiteral("成功！"));
    return true;
}

bool AccountSetSetup::compact(const AccountSetEntry &row)
{
    if (!AskYesNo(QStringLiteral("您确信要压缩修复数据库吗？"))) return false;
    if (!connectSqlite(row, false)) return false;
    const QString path = ManagerSqlitePath(row);
    try {
        RunWithProgress(m_owner, QStringLiteral("压缩修复数据库"), [&](ProgressReporter &) { CompactSqliteFile(path); });
    } catch (const DbError &e) {
        warn(m_owner, QStringLiteral("压缩修复数据库失败，原因：") + e.text());
        return false;
    }
    MsgBox(m_owner, QStringLiteral("压缩修复数据库成功！"));
    return true;
}

bool AccountSetSetup::clearLog(const AccountSetEntry &row)
{
    if (!connectPg(row, 1)) return false;
    if (!AskYesNo(QStringLiteral("您确信客户端已经全部退出了吗?"))) return false;
    const PgParams params = ConnectionParams(m_conn);
    try {
        // The check receives the database name and this connection's backend pid while m_conn is
        // still open.
        PgRefuseWhileInUse(m_conn, params.database, PgBackendPid(m_conn));
        m_conn.close();
        RunWithProgress(m_owner, QStringLiteral("清除数据库日志"), [&](ProgressReporter &) {
            // A fresh connection with the same parameters runs the vacuum.
            Db db(uniqueName(QStringLiteral("ZT_Vacuum")));
            db.openPostgres(params);
            // Outside any transaction, as VACUUM requires.
            db.reclaimSpace();
            db.close();
        });
    } catch (const DbError &e) {
        warn(m_owner, QStringLiteral("清除数据库日志失败！原因：") + e.text());
        return false;
    }
    MsgBox(m_owner, QStringLiteral("清除数据库日志成功！"));
    return true;
}

bool AccountSetSetup::testConnection(const AccountSetEntry &row)
{
    // Mode 2 connects to the row's own database without requiring the right to create databases.
    const bool ok = row.dbType != 0 ? connectPg(row, 2) : connectSqlite(row, true);
    if (ok) MsgBox(m_owner, QStringLiteral("数据库连接成功！"));
    return ok;
}
