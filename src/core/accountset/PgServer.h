#pragma once
// PostgreSQL administration for account sets: database names, creation,
// removal and exchange of databases, the sessions using a database, and the
// server's own dump and restore programs (pg_dump / pg_restore of the
// installed version matching the server, run without a shell).
#include "core/db/Db.h"

#include <QString>
#include <QStringList>
#include <functional>

using PgProgressFn = std::function<void(int done, int total, const QString &text)>;

// A database name that goes into CREATE / DROP / ALTER DATABASE: a letter or
// "_" followed by letters, digits or "_", at most 63 characters. It is always
// written quoted, so it is created and connected under the same name.
bool IsPlainDatabaseName(const QString &name);
// The quoted identifier; throws DbError for a name that is not plain.
QString QuotedIdentifier(const QString &name);

// The connection parameters of an open PostgreSQL connection.
PgParams ConnectionParams(const Db &db);
// The same parameters for another database of the same server.
PgParams WithDatabase(PgParams params, const QString &database);

// The administration connection ("postgres" database) must be open on admin.
bool PgDatabaseExists(const Db &admin, const QString &name);
// Sessions connected to the database, leaving out the one whose server
// process is excludedPid (0: none left out).
int PgOtherSessions(const Db &admin, const QString &database, int excludedPid = 0);
// Throws DbError "数据库[...]正在被其他用户使用，请先让所有客户端退出" when
// such sessions are connected.
void PgRefuseWhileInUse(const Db &admin, const QString &database, int excludedPid = 0);
// Waits (up to timeoutMs) until the sessions of the database have ended;
// with pid only that one session. A session closed by the program ends on
// the server a moment later.
void PgWaitForSessionsToEnd(const Db &admin, const QString &database, int pid = 0, int timeoutMs = 5000);
// The server process of a connection (pg_backend_pid()).
int PgBackendPid(const Db &db);
// Creates an empty account-set database (UTF-8, byte-order collation).
void CreatePgDatabase(Db &admin, const QString &name);
// Drops the database; errors are thrown.
void DropPgDatabase(Db &admin, const QString &name);
// Puts prepared in the place of target: target is renamed aside, prepared
// takes its name, the old one is dropped. Refused (DbError) while any
// session uses target; then both stay as they were.
void SwapPgDatabase(Db &admin, const QString &target, const QString &prepared);
// Whether the login may create databases (superuser or CREATEDB).
bool PgCanCreateDatabases(const Db &db);

// The program of the PostgreSQL tools ("pg_dump", "pg_restore") for a server
// of the given major version: that version's, else the nearest newer one
// installed under /usr/lib/postgresql. Throws DbError when there is none.
QString PgToolPath(const QString &tool, int serverMajor);
int PgServerMajor(const Db &db);

// Writes a custom-format dump of the database into file (which must not
// exist). Progress counts the tables dumped. Throws DbError with the tool's
// message on failure; a failed dump leaves no file.
void DumpPgDatabase(const PgParams &params, int serverMajor, const QString &file, int tableCount,
                    const PgProgressFn &progress = {});
// The tables a dump file holds (lower case); throws DbError when the file is
// no dump the tools can read.
QStringList PgArchiveTables(const QString &file, int serverMajor);
// Restores a dump into the empty database params.database.
void RestorePgArchive(const PgParams &params, int serverMajor, const QString &file, int tableCount,
                      const PgProgressFn &progress = {});
