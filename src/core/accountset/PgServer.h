#pragma once
// PostgreSQL administration for account sets: database names, creation,
// removal and exchange of databases, the sessions using a database, and the
// server's own dump and restore programs (pg_dump / pg_restore of the
// installed version matching the server, run without a shell).
#include "core/db/Db.h"
#include "core/db/DbAddress.h"

#include <QString>
#include <QMap>
#include <QStringList>
#include <QVector>
#include <functional>

using PgProgressFn = std::function<void(int done, int total, const QString &text)>;

// A database name that goes into CREATE / DROP / ALTER DATABASE: a letter or
// "_" followed by letters, digits or "_", at most 63 characters. It is always
// written quoted, so it is created and connected under the same name.
bool IsPlainDatabaseName(const QString &name);
// The quoted identifier; throws DbError for a name that is not plain.
QString QuotedIdentifier(const QString &name);

// The same parameters for another database of the same server.
PgParams WithDatabase(PgParams params, const QString &database);

// The administration connection ("postgres" database) must be open on admin.
bool PgDatabaseExists(const Db &admin, const QString &name);
// Sessions connected to the database under any login (the server's own
// workers are not counted, even where the server hides their kind from
// the asking login), leaving out the one whose server process is
// excludedPid (0: none left out).
int PgOtherSessions(const Db &admin, const QString &database, int excludedPid = 0);
// The same leaving out several (the connections of this program).
int PgOtherSessions(const Db &admin, const QString &database, const QList<int> &excludedPids);
// "数据库[name]正在被其他用户使用，请先让所有客户端退出": the refusal of
// work on an account set that others use (an SQLite set named by its file).
QString InUseByOthersText(const QString &name);
// Throws DbError InUseByOthersText(database) when such sessions are
// connected.
void PgRefuseWhileInUse(const Db &admin, const QString &database, int excludedPid = 0);
void PgRefuseWhileInUse(const Db &admin, const QString &database, const QList<int> &excludedPids);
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
// Puts prepared in the place of target: target is renamed aside and prepared
// takes its name in one transaction, then the old one is dropped. Refused (DbError) while any
// session uses target; then both stay as they were.
void SwapPgDatabase(Db &admin, const QString &target, const QString &prepared);
// Marks a database as a temporary copy made by a restore (or takes the
// mark away), so that a copy left by an interrupted restore is known later.
void MarkPgLeftover(Db &admin, const QString &database, bool leftover);
// The marked copies that restores of the account set's database left
// ("<name>_restore_…", "<name>_old_…").
QStringList PgLeftoverDatabases(const Db &admin, const QString &database);
// Drops those nobody is connected to; errors are ignored.
void DropPgLeftovers(Db &admin, const QString &database);
// For tests: called between the two renames of SwapPgDatabase.
void SetPgSwapHook(std::function<void()> hook);
// Whether the login is a superuser.
bool PgIsSuperuser(const Db &db);
// Whether the login may create databases (superuser or CREATEDB).
bool PgCanCreateDatabases(const Db &db);

// The program of the PostgreSQL tools ("pg_dump", "pg_restore") for a server
// of the given major version: that version's, else the nearest newer one
// installed under /usr/lib/postgresql. Throws DbError when there is none.
QString PgToolPath(const QString &tool, int serverMajor);
int PgServerMajor(const Db &db);

// Writes a custom-format dump of the database into file (which must not
// exist, or be empty). Progress counts the tables dumped. Throws DbError with the tool's
// message on failure; a failed dump leaves no file.
void DumpPgDatabase(const PgParams &params, int serverMajor, const QString &file, int tableCount,
                    const PgProgressFn &progress = {});
// One entry of a dump's table of contents (pg_restore --list).
struct PgArchiveEntry {
    int id = 0;
    QString type;   // "TABLE", "TABLE DATA", "FUNCTION", "TRIGGER", ...
    QString schema; // "-" when none
    QString tag;    // the name; a trigger's is "<table> <trigger>"
    QString line;   // the line as listed, for a list given to pg_restore -L
};
// Every entry; throws DbError when the file is no dump the tools can read
// or its list has lines that are no entries.
QVector<PgArchiveEntry> PgArchiveEntries(const QString &file, int serverMajor);
// The columns of the rows each TABLE DATA entry carries (table in lower
// case), read from the statements pg_restore would send for them (without
// a server). Throws DbError when any of those statements is not the fixed
// settings or a COPY of the named tables from the dump's rows.
QMap<QString, QStringList> PgArchiveDataColumns(const QString &file, int serverMajor,
                                                const QVector<PgArchiveEntry> &dataEntries);
// Loads only the rows of the TABLE DATA entries into the existing tables of
// params.database. Progress counts the tables.
void RestorePgArchiveData(const PgParams &params, int serverMajor, const QString &file,
                          const QVector<PgArchiveEntry> &dataEntries, const PgProgressFn &progress = {});
