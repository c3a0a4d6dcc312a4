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
#include <QSqlDatabase>
#include <QVersionNumber>

#include <algorithm>

namespace {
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
QByteArray runTool(const QString &program, const QStringList &args, const PgParams &p, int tableCount,
                   const PgProgressFn &progress, const QString &stepMarker)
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
    while (!proc.waitForFinished(200)) {
        out += proc.readAllStandardOutput();
        readErr();
        if (proc.state() == QProcess::NotRunning) break;
    }
    out += proc.readAllStandardOutput();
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

PgParams ConnectionParams(const Db &db)
{
    const QSqlDatabase h = db.handle();
    PgParams p;
    p.host = h.hostName();
    p.port = h.port();
    p.database = h.databaseName();
    p.user = h.userName();
    p.password = h.password();
    static const QRegularExpression timeout(QStringLiteral("connect_timeout=(\\d+)"));
    const auto m = timeout.match(h.connectOptions());
    if (m.hasMatch()) p.connectTimeout = m.captured(1).toInt();
    return p;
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
    return admin
        .scalar(QStringLiteral("select count(*) from pg_stat_activity where datname=? and pid<>?"),
                {database, excludedPid})
        .toInt();
}

void PgRefuseWhileInUse(const Db &admin, const QString &database, int excludedPid)
{
    if (PgOtherSessions(admin, database, excludedPid) > 0)
        throw DbError(QStringLiteral("数据库[") + database + QStringLiteral("]正在被其他用户使用，请先让所有客户端退出"));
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
    // Renaming is refused by the server itself while anyone is connected,
    // so a session that came in meanwhile leaves both databases unchanged.
    try {
        admin.exec(QStringLiteral("alter database ") + QuotedIdentifier(target) + QStringLiteral(" rename to ")
                   + QuotedIdentifier(aside));
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("数据库[") + target + QStringLiteral("]正在被其他用户使用：") + e.text());
    }
    try {
        admin.exec(QStringLiteral("alter database ") + QuotedIdentifier(prepared) + QStringLiteral(" rename to ")
                   + QuotedIdentifier(target));
    } catch (const DbError &) {
        admin.exec(QStringLiteral("alter database ") + QuotedIdentifier(aside) + QStringLiteral(" rename to ")
                   + QuotedIdentifier(target));
        throw;
    }
    try {
        DropPgDatabase(admin, aside);
    } catch (const DbError &) {
        // Nobody knows the old name; a left-over copy harms nothing.
    }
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
    if (QFileInfo::exists(file)) throw DbError(QStringLiteral("文件已存在：") + file);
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

QStringList PgArchiveTables(const QString &file, int serverMajor)
{
    const QString program = PgToolPath(QStringLiteral("pg_restore"), serverMajor);
    QStringList tables;
    PgParams none;
    const QByteArray list = runTool(program, {QStringLiteral("--list"), file}, none, 0, {}, QString());
    // Lines like "215; 1259 16390 TABLE public gg_xtbl postgres".
    static const QRegularExpression re(QStringLiteral("^\\d+; \\d+ \\d+ TABLE \\S+ (\\S+) "));
    for (const QByteArray &line : list.split('\n')) {
        const auto m = re.match(QString::fromUtf8(line));
        if (m.hasMatch()) tables << m.captured(1).toLower();
    }
    return tables;
}

void RestorePgArchive(const PgParams &params, int serverMajor, const QString &file, int tableCount,
                      const PgProgressFn &progress)
{
    const QString program = PgToolPath(QStringLiteral("pg_restore"), serverMajor);
    QStringList args = connectionArgs(params);
    // Objects belong to the login that restores; the first error stops it.
    args << QStringLiteral("--no-owner") << QStringLiteral("--exit-on-error") << QStringLiteral("--verbose")
         << QStringLiteral("--dbname=") + params.database << file;
    runTool(program, args, params, tableCount, progress, QStringLiteral("processing data for table"));
}
