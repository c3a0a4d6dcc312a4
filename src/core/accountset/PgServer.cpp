#include "core/accountset/PgServer.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QSqlDatabase>
#include <QVersionNumber>

#include <algorithm>

namespace {
std::function<void()> &swapHook()
{
    static std::function<void()> hook;
    return hook;
}

QString toolRoot()
{
    // Tests may point at another installation.
    const QString env = qEnvironmentVariable("KUGUAN_PG_LIBDIR");
    return env.isEmpty() ? QStringLiteral("/usr/lib/postgresql") : env;
}

QProcessEnvironment toolEnvironment(const PgParams &p)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password never appears on a command line.
    if (!p.password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), p.password);
    else env.remove(QStringLiteral("PGPASSWORD"));
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(p.connectTimeout > 0 ? p.connectTimeout : 15));
    env.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    // The tools connect as the program does, TLS included.
    if (!p.sslMode.isEmpty()) env.insert(QStringLiteral("PGSSLMODE"), p.sslMode);
    // The progress is read from the tools' own lines, in their one language.
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    env.remove(QStringLiteral("LANGUAGE"));
    env.remove(QStringLiteral("LC_ALL"));
    return env;
}

QStringList connectionArgs(const PgParams &p)
{
    QStringList args;
    if (!p.host.isEmpty()) args << QStringLiteral("--host=") + p.host;
    if (p.port > 0) args << QStringLiteral("--port=") + QString::number(p.port);
    if (!p.user.isEmpty()) args << QStringLiteral("--username=") + p.user;
    args << QStringLiteral("--no-password");
    return args;
}

// Runs a tool to its end, reading its messages as they come; each line of
// the verbose output that names a table's data counts one step.
// With outLine, the standard output is handed over line by line instead of
// being returned; an exception of outLine stops the tool.
QByteArray runTool(const QString &program, const QStringList &args, const PgParams &p, int tableCount,
                   const PgProgressFn &progress, const QString &stepMarker,
                   const std::function<void(const QByteArray &)> &outLine = {})
{
    QProcess proc;
    proc.setProcessEnvironment(toolEnvironment(p));
    proc.setProgram(program);
    proc.setArguments(args);
    proc.start();
    if (!proc.waitForStarted(30000)) throw DbError(QStringLiteral("无法启动") + program);
    QByteArray out, err, pending;
    int done = 0;
    auto readErr = [&] {
        pending += proc.readAllStandardError();
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(nl)).trimmed();
            pending.remove(0, nl + 1);
            if (!stepMarker.isEmpty() && line.contains(stepMarker)) {
                ++done;
                if (progress) progress(qMin(done, tableCount), tableCount, line);
            } else if (!line.contains(QLatin1String(": ")) || line.contains(QLatin1String("error"), Qt::CaseInsensitive)
                       || line.contains(QLatin1String("fatal"), Qt::CaseInsensitive)
                       || line.contains(QStringLiteral("错误")) || line.contains(QStringLiteral("致命"))) {
                err += line.toUtf8() + '\n';
            }
        }
    };
    auto readOut = [&](bool last) {
        out += proc.readAllStandardOutput();
        if (!outLine) return;
        int nl;
        while ((nl = out.indexOf('\n')) >= 0) {
            outLine(out.left(nl));
            out.remove(0, nl + 1);
        }
        if (last && !out.isEmpty()) {
            outLine(out);
            out.clear();
        }
    };
    try {
        while (!proc.waitForFinished(200)) {
            readOut(false);
            readErr();
            if (proc.state() == QProcess::NotRunning) break;
        }
        readOut(true);
    } catch (...) {
        proc.kill();
        proc.waitForFinished(5000);
        throw;
    }
    pending += '\n';
    readErr();
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
        QString text = QString::fromUtf8(err).trimmed();
        if (text.isEmpty()) text = QFileInfo(program).fileName() + QStringLiteral("执行失败");
        throw DbError(text);
    }
    return out;
}
} // namespace

bool IsPlainDatabaseName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

QString QuotedIdentifier(const QString &name)
{
    if (!IsPlainDatabaseName(name))
        throw DbError(QStringLiteral("数据库名称[") + name
                      + QStringLiteral("]只能由字母、数字和下划线组成，并以字母或下划线开头，最长63个字符"));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

PgParams WithDatabase(PgParams params, const QString &database)
{
    params.database = database;
    return params;
}

bool PgDatabaseExists(const Db &admin, const QString &name)
{
    return admin.scalar(QStringLiteral("select count(*) from pg_database where datname=?"), {name}).toInt() > 0;
}

int PgOtherSessions(const Db &admin, const QString &database, int excludedPid)
{
    return PgOtherSessions(admin, database, QList<int>{excludedPid});
}

int PgOtherSessions(const Db &admin, const QString &database, const QList<int> &excludedPids)
{
    // Every session on the database, whatever its login. To a login that
    // may not read all statistics the server shows no backend_type (NULL)
    // for other logins' sessions, so only rows known to be the server's own
    // are left out. Its workers come and go by themselves (a rename waits
    // for them): they have no login (autovacuum, to anybody) or show a
    // backend_type other than a client's (replication senders; parallel
    // workers, whose session counts itself).
    QString sql = QStringLiteral("select count(*) from pg_stat_activity where datname=? and usesysid is not null "
                                 "and coalesce(backend_type, 'client backend')='client backend'");
    QVariantList params{database};
    for (int pid : excludedPids) {
        sql += QStringLiteral(" and pid<>?");
        params << pid;
    }
    return admin.scalar(sql, params).toInt();
}

QString InUseByOthersText(const QString &name)
{
    return QStringLiteral("数据库[") + name + QStringLiteral("]正在被其他用户使用，请先让所有客户端退出");
}

void PgRefuseWhileInUse(const Db &admin, const QString &database, int excludedPid)
{
    PgRefuseWhileInUse(admin, database, QList<int>{excludedPid});
}

void PgRefuseWhileInUse(const Db &admin, const QString &database, const QList<int> &excludedPids)
{
    if (PgOtherSessions(admin, database, excludedPids) > 0)
        throw DbError(InUseByOthersText(database));
}

void PgWaitForSessionsToEnd(const Db &admin, const QString &database, int pid, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const int n = pid > 0 ? admin.scalar(QStringLiteral("select count(*) from pg_stat_activity where pid=?"), {pid}).toInt()
                              : PgOtherSessions(admin, database);
        if (n == 0 || timer.elapsed() > timeoutMs) return;
        QThread::msleep(50);
    }
}

int PgBackendPid(const Db &db) { return db.scalar(QStringLiteral("select pg_backend_pid()")).toInt(); }

void CreatePgDatabase(Db &admin, const QString &name)
{
    admin.exec(QStringLiteral("create database ") + QuotedIdentifier(name)
               + QStringLiteral(" template template0 encoding 'UTF8' lc_collate 'C' lc_ctype 'C'"));
}

void DropPgDatabase(Db &admin, const QString &name)
{
    PgWaitForSessionsToEnd(admin, name);
    admin.exec(QStringLiteral("drop database ") + QuotedIdentifier(name));
}

void SwapPgDatabase(Db &admin, const QString &target, const QString &prepared)
{
    const QString aside = (target.left(40) + QStringLiteral("_old_")
                           + QString::number(QDateTime::currentMSecsSinceEpoch(), 36))
                              .left(63);
    PgRefuseWhileInUse(admin, target);
    PgWaitForSessionsToEnd(admin, prepared);
    // Both renames are one transaction: a connection lost between them
    // leaves both databases under their old names. Renaming is refused by the
    // server itself while anyone is connected, so a session that came in
    // meanwhile leaves both unchanged too.
    admin.begin();
    try {
        try {
            admin.exec(QStringLiteral("alter database ") + QuotedIdentifier(target) + QStringLiteral(" rename to ")
                       + QuotedIdentifier(aside));
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("数据库[") + target + QStringLiteral("]正在被其他用户使用：") + e.text());
        }
        if (swapHook()) swapHook()();
        admin.exec(QStringLiteral("alter database ") + QuotedIdentifier(prepared) + QStringLiteral(" rename to ")
                   + QuotedIdentifier(target));
        // The old one is a leftover until it is dropped; the new one is not.
        MarkPgLeftover(admin, aside, true);
        MarkPgLeftover(admin, target, false);
        admin.commit();
    } catch (const DbError &) {
        admin.rollback();
        throw;
    }
    try {
        DropPgDatabase(admin, aside);
    } catch (const DbError &) {
        // Nobody knows the old name; a left-over copy harms nothing.
    }
}

void SetPgSwapHook(std::function<void()> hook) { swapHook() = std::move(hook); }

namespace {
const QString kLeftoverMark = QStringLiteral("kuguan: temporary copy of an account set");
}

void MarkPgLeftover(Db &admin, const QString &database, bool leftover)
{
    // COMMENT takes no parameters; the text is the program's own.
    admin.exec(QStringLiteral("comment on database ") + QuotedIdentifier(database) + QStringLiteral(" is ")
               + (leftover ? QLatin1Char('\'') + kLeftoverMark + QLatin1Char('\'') : QStringLiteral("null")));
}

QStringList PgLeftoverDatabases(const Db &admin, const QString &database)
{
    // The names the restore gives its databases: the account set's (cut to
    // 40 characters), "_restore_" or "_old_", and a number in base 36; and
    // the mark, so that another account set of such a name is never taken.
    const QString stem = QRegularExpression::escape(database.left(40));
    const QRegularExpression re(QStringLiteral("^") + stem + QStringLiteral("_(restore|old)_[0-9a-z]+$"));
    QStringList out;
    for (const DbRow &r : admin.rows(QStringLiteral("select datname from pg_database "
                                                    "where shobj_description(oid, 'pg_database')=?"),
                                     {kLeftoverMark}))
        if (const QString name = r.text(QStringLiteral("datname")); re.match(name).hasMatch() && name != database)
            out << name;
    return out;
}

void DropPgLeftovers(Db &admin, const QString &database)
{
    for (const QString &name : PgLeftoverDatabases(admin, database)) {
        // A database still in use (a restore under way on another
        // workstation) is refused by the server and stays.
        if (PgOtherSessions(admin, name) > 0) continue;
        try {
            admin.exec(QStringLiteral("drop database ") + QuotedIdentifier(name));
        } catch (const DbError &) {
        }
    }
}

bool PgIsSuperuser(const Db &db)
{
    const QVariant v = db.scalar(QStringLiteral("select rolsuper from pg_roles where rolname=current_user"));
    return v.toBool() || v.toString() == QLatin1String("t");
}

bool PgCanCreateDatabases(const Db &db)
{
    const QVariant v =
        db.scalar(QStringLiteral("select rolsuper or rolcreatedb from pg_roles where rolname=current_user"));
    return v.toBool() || v.toString() == QLatin1String("t");
}

int PgServerMajor(const Db &db)
{
    return db.scalar(QStringLiteral("show server_version_num")).toInt() / 10000;
}

QString PgToolPath(const QString &tool, int serverMajor)
{
    QDir root(toolRoot());
    QList<QVersionNumber> versions;
    for (const QString &d : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QVersionNumber v = QVersionNumber::fromString(d);
        if (!v.isNull() && QFileInfo(root.filePath(d + QStringLiteral("/bin/") + tool)).isExecutable()) versions << v;
    }
    std::sort(versions.begin(), versions.end());
    for (const QVersionNumber &v : versions)
        if (v.majorVersion() >= serverMajor)
            return root.filePath(v.toString() + QStringLiteral("/bin/") + tool);
    throw DbError(QStringLiteral("没有找到与数据库服务器(版本%1)相配的%2，请安装PostgreSQL客户端程序").arg(serverMajor).arg(tool));
}

void DumpPgDatabase(const PgParams &params, int serverMajor, const QString &file, int tableCount,
                    const PgProgressFn &progress)
{
    // An empty file made beforehand (owner-only) is written into.
    if (QFileInfo(file).size() > 0) throw DbError(QStringLiteral("文件已存在：") + file);
    const QString program = PgToolPath(QStringLiteral("pg_dump"), serverMajor);
    QStringList args = connectionArgs(params);
    args << QStringLiteral("--format=custom") << QStringLiteral("--verbose") << QStringLiteral("--file=") + file
         << QStringLiteral("--dbname=") + params.database;
    try {
        runTool(program, args, params, tableCount, progress, QStringLiteral("dumping contents of table"));
    } catch (const DbError &) {
        QFile::remove(file);
        throw;
    }
}

QVector<PgArchiveEntry> PgArchiveEntries(const QString &file, int serverMajor)
{
    const QString program = PgToolPath(QStringLiteral("pg_restore"), serverMajor);
    PgParams none;
    const QByteArray list = runTool(program, {QStringLiteral("--list"), file}, none, 0, {}, QString());
    // The kinds of entry whose name has more than one word, longest first.
    static const QStringList longKinds = {
        QStringLiteral("PUBLICATION TABLES IN SCHEMA"), QStringLiteral("TEXT SEARCH CONFIGURATION"),
        QStringLiteral("TEXT SEARCH DICTIONARY"), QStringLiteral("MATERIALIZED VIEW DATA"),
        QStringLiteral("FOREIGN DATA WRAPPER"), QStringLiteral("TEXT SEARCH TEMPLATE"),
        QStringLiteral("TEXT SEARCH PARSER"), QStringLiteral("PROCEDURAL LANGUAGE"), QStringLiteral("SEQUENCE OWNED BY"),
        QStringLiteral("PUBLICATION TABLE"), QStringLiteral("MATERIALIZED VIEW"), QStringLiteral("OPERATOR FAMILY"),
        QStringLiteral("CHECK CONSTRAINT"), QStringLiteral("OPERATOR CLASS"), QStringLiteral("FOREIGN SERVER"),
        QStringLiteral("FOREIGN TABLE"), QStringLiteral("EVENT TRIGGER"), QStringLiteral("ACCESS METHOD"),
        QStringLiteral("FK CONSTRAINT"), QStringLiteral("SEQUENCE SET"), QStringLiteral("LARGE OBJECT"),
        QStringLiteral("USER MAPPING"), QStringLiteral("ROW SECURITY"), QStringLiteral("DEFAULT ACL"),
        QStringLiteral("SHELL TYPE"), QStringLiteral("TABLE DATA")};
    // Lines like "215; 1259 16390 TABLE public gg_xtbl postgres".
    static const QRegularExpression re(QStringLiteral("^(\\d+); \\d+ \\d+ (.*)$"));
    QVector<PgArchiveEntry> out;
    QSet<int> ids;
    for (const QByteArray &raw : list.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        const auto m = re.match(line);
        if (!m.hasMatch()) throw DbError(QStringLiteral("备份文件的目录有无法识别的一行：") + line.left(100));
        PgArchiveEntry e;
        e.id = m.captured(1).toInt();
        if (ids.contains(e.id)) throw DbError(QStringLiteral("备份文件的目录中有重复的条目：") + line.left(100));
        ids.insert(e.id);
        QString rest = m.captured(2);
        e.type = rest.section(QLatin1Char(' '), 0, 0);
        for (const QString &kind : longKinds)
            if (rest.startsWith(kind + QLatin1Char(' '))) {
                e.type = kind;
                break;
            }
        rest = rest.mid(e.type.size() + 1);
        // "<schema> <name> <owner>": the name may hold spaces, the owner may
        // be empty.
        e.schema = rest.section(QLatin1Char(' '), 0, 0);
        const int lastSpace = rest.lastIndexOf(QLatin1Char(' '));
        e.tag = lastSpace > e.schema.size() ? rest.mid(e.schema.size() + 1, lastSpace - e.schema.size() - 1)
                                            : rest.mid(e.schema.size() + 1);
        e.line = line;
        out << e;
    }
    return out;
}

namespace {
// The file that tells pg_restore which entries to take (-L): readable by
// the owner only; removed when it goes out of scope.
class EntryListFile {
public:
    explicit EntryListFile(const QVector<PgArchiveEntry> &entries)
    {
        if (!m_file.open()) throw DbError(QStringLiteral("无法创建临时文件：") + m_file.errorString());
        for (const PgArchiveEntry &e : entries) m_file.write(e.line.toUtf8() + '\n');
        m_file.flush();
    }
    QString path() const { return m_file.fileName(); }

private:
    QTemporaryFile m_file;
};

// The statements pg_restore writes around the data of tables (its fixed
// settings); anything else outside the rows is not data.
bool isSettingLine(const QString &line)
{
    static const QRegularExpression set(QStringLiteral(
        "^SET (statement_timeout|lock_timeout|idle_in_transaction_session_timeout|client_encoding|"
        "standard_conforming_strings|check_function_bodies|xmloption|client_min_messages|row_security|"
        "default_tablespace|default_table_access_method|default_toast_compression|transaction_timeout) = "
        "('[A-Za-z0-9_]*'|[A-Za-z0-9_]+);$"));
    static const QRegularExpression restrict(QStringLiteral("^\\\\(un)?restrict [A-Za-z0-9]+$"));
    return line.isEmpty() || line.startsWith(QLatin1String("--")) || set.match(line).hasMatch()
        || restrict.match(line).hasMatch()
        || line == QLatin1String("SELECT pg_catalog.set_config('search_path', '', false);");
}

QString unquotedName(const QString &name)
{
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}
} // namespace

QMap<QString, QStringList> PgArchiveDataColumns(const QString &file, int serverMajor,
                                                const QVector<PgArchiveEntry> &dataEntries)
{
    const QString program = PgToolPath(QStringLiteral("pg_restore"), serverMajor);
    const EntryListFile list(dataEntries);
    QSet<QString> expected;
    for (const PgArchiveEntry &e : dataEntries) expected.insert(e.tag.toLower());
    // "COPY public.gg_xtbl (softversion, ...) FROM stdin;"
    static const QRegularExpression copy(
        QStringLiteral("^COPY ([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*) \\(([^()]*)\\) FROM stdin;$"));
    QMap<QString, QStringList> columns;
    bool inRows = false;
    PgParams none;
    runTool(program, {QStringLiteral("--data-only"), QStringLiteral("--use-list=") + list.path(), QStringLiteral("--file=-"), file},
            none, 0, {}, QString(), [&](const QByteArray &raw) {
                if (inRows) {
                    if (raw == "\\.") inRows = false;
                    return;
                }
                const QString line = QString::fromUtf8(raw);
                if (isSettingLine(line)) return;
                const auto m = copy.match(line);
                const QString table = m.hasMatch() ? m.captured(2).toLower() : QString();
                if (!m.hasMatch() || !expected.contains(table) || columns.contains(table))
                    throw DbError(QStringLiteral("备份文件中有不是数据的语句：") + line.left(200));
                QStringList names;
                for (const QString &c : m.captured(3).split(QStringLiteral(", "))) names << unquotedName(c);
                columns.insert(table, names);
                inRows = true;
            });
    if (inRows) throw DbError(QStringLiteral("备份文件的数据不完整"));
    return columns;
}

void RestorePgArchiveData(const PgParams &params, int serverMajor, const QString &file,
                          const QVector<PgArchiveEntry> &dataEntries, const PgProgressFn &progress)
{
    const QString program = PgToolPath(QStringLiteral("pg_restore"), serverMajor);
    const EntryListFile list(dataEntries);
    QStringList args = connectionArgs(params);
    args << QStringLiteral("--data-only") << QStringLiteral("--use-list=") + list.path() << QStringLiteral("--no-owner")
         << QStringLiteral("--exit-on-error") << QStringLiteral("--verbose") << QStringLiteral("--dbname=") + params.database
         << file;
    runTool(program, args, params, dataEntries.size(), progress, QStringLiteral("processing data for table"));
}
