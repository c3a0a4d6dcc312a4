#pragma once
// Fixtures shared by every test, the core's included: a fresh program
// folder and fresh databases on both engines. Links only the core.
#include "core/db/Db.h"

#include <QList>
#include <QTemporaryDir>
#include <QtTest>

// A fresh program folder named by KUGUAN_HOME for the life of the object.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path() const; // with a trailing "/"

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldRuntime;
};

// Engines under test. PostgreSQL runs when the test script started a
// server (KUGUAN_TEST_PGPORT); otherwise its rows are skipped.
void AddEngineColumn();              // QTest data column "engine" with rows sqlite/postgres
DbEngine CurrentEngine();            // QFETCH of that column, skipping postgres without a server
bool PostgresAvailable();
PgParams TestPgParams(const QString &database);
// A new empty PostgreSQL database with a unique name; returns the name.
QString CreateTestPgDatabase();
// Opens db on a fresh empty database of the engine (an SQLite file in dir).
void OpenFreshDb(Db &db, DbEngine engine, const QString &dir);
// Opens other on the database db is open on, as a second workstation would.
void OpenSecondConnection(Db &other, const Db &db);

// In a data-driven test function: the engine of the current row, skipping
// the PostgreSQL row when no test server runs.
#define KG_ENGINE(var)                                                           \
    const DbEngine var = CurrentEngine();                                        \
    if (var == DbEngine::PostgreSQL && !PostgresAvailable())                     \
        QSKIP("no PostgreSQL test server (scripts/test.sh starts one)")

// Opens db on a fresh database of the engine holding a whole account set:
// every table, the initial rows and, with demo, the demo organisation
// (warehouses, departments, employees with logins, suppliers, goods).
void OpenFreshAccountSet(Db &db, DbEngine engine, const QString &dir, bool demo = true);
// Writes a complete demo program folder: home/data/zt.db listing one account
// set "演示帐套" and home/data/demo.db. Use with TempHome().path().
void PrepareDemoHome(const QString &home);

// The permission bits of a file or folder as the system keeps them (0600,
// 0700, ...); -1 when it does not exist.
int FileModeBits(const QString &path);
