/*
 * Core test plumbing. TempHome points KUGUAN_HOME and XDG_RUNTIME_DIR at private temporary folders
 * and restores them when destroyed. Engine-row helpers, and PostgreSQL parameters taken from
 * environment variables. OpenFreshDb opens either a new SQLite file or a new, uniquely named
 * PostgreSQL database, and a helper reads a file's permission bits.
 */
#include "support/CoreTestSupport.h"

#include "core/session/DataModule.h"
#include "core/files/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <sys/stat.h>

TempHome::TempHome()
{
    // Saved before being overwritten; an unset variable and an empty one both read as empty, and
    // the destructor unsets both cases.
    m_oldHome = qgetenv("KUGUAN_HOME");
    m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("KUGUAN_HOME", m_dir.path().toUtf8());
    // The single-instance lock lives in the runtime folder: a private one
    // keeps tests apart from each other and from a running program.
    QDir(m_dir.path()).mkpath(QStringLiteral("runtime"));
    // Owner-only access (0700), as a per-user runtime folder has.
    QFile::setPermissions(m_dir.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (m_dir.path() + QStringLiteral("/runtime")).toUtf8());
    ResetProgramDir();
    OpenConfigFiles();
}

TempHome::~TempHome()
{
    if (m_oldRuntime.isEmpty()) qunsetenv("XDG_RUNTIME_DIR");
    else qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    if (m_oldHome.isEmpty()) qunsetenv("KUGUAN_HOME");
    else qputenv("KUGUAN_HOME", m_oldHome);
    // Runs again after the variables are restored, so the program folder follows the old home.
    ResetProgramDir();
}

QString TempHome::path() const { return m_dir.path() + '/'; }

bool PostgresAvailable() { return !qEnvironmentVariable("KUGUAN_TEST_PGPORT").isEmpty(); }

void AddEngineColumn()
{
    QTest::addColumn<int>("engine");
    QTest::newRow("sqlite") << int(DbEngine::SQLite);
    QTest::newRow("postgres") << int(DbEngine::PostgreSQL);
}

PgParams TestPgParams(const QString &database)
{
    PgParams p;
    p.host = qEnvironmentVariable("KUGUAN_TEST_PGHOST", QStringLiteral("127.0.0.1"));
    // 0 when the variable is unset; PostgresAvailable tests the same variable.
    p.port = qEnvironmentVariable("KUGUAN_TEST_PGPORT").toInt();
    p.user = QStringLiteral("postgres");
    p.database = database;
    // Generous: the shared test server can be slow to answer on a loaded machine.
    p.connectTimeout = 60;
    return p;
}

QString CreateTestPgDatabase()
{
    // "kg_" plus the first 16 of the UUID's 32 hex digits, so the name is letters and digits only
    // and can stand unquoted in the create statement.
    const QString name = QStringLiteral("kg_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
    Db admin(QStringLiteral("pg_admin_") + name);
    admin.openPostgres(TestPgParams(QStringLiteral("postgres")));
    // PostgreSQL requires template0 when the requested encoding may differ from template1's.
    admin.exec(QStringLiteral("create database ") + name + QStringLiteral(" encoding 'UTF8' template template0"));
    admin.close();
    return name;
}

void OpenFreshDb(Db &db, DbEngine engine, const QString &dir)
{
    if (engine == DbEngine::SQLite) {
        const QString path = dir + QStringLiteral("/") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".db");
        db.openSqlite(path, true);
    } else {
        db.openPostgres(TestPgParams(CreateTestPgDatabase()));
    }
}

void OpenSecondConnection(Db &other, const Db &db)
{
    // The second connection reuses the first one's database name: a file path for SQLite, a
    // database name for PostgreSQL.
    if (db.isPostgres()) other.openPostgres(TestPgParams(db.handle().databaseName()));
    else other.openSqlite(db.handle().databaseName());
}

int FileModeBits(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    // The mask drops the file-type bits and keeps the nine permission bits: a mode of 0100600
    // gives 0600.
    return int(st.st_mode & 0777);
}
