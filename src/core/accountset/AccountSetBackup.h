#pragma once
// Backup and restore of a whole account set on either engine.
//
// A backup of an SQLite account set is a consistent copy taken while the
// file stays open and may be written (VACUUM INTO); of a PostgreSQL one a
// dump by the server's own pg_dump (one snapshot). Either is written under a
// temporary name and renamed to the backup's name only when complete, so an
// older backup of that name stays until the new one has succeeded.
//
// A restore first prepares a new account set beside the live one, made from
// the program's own catalogue and filled with only the rows of the backup
// (RestoreRows: whatever else a backup holds is refused, never run), and
// only then puts it in place of the account set in one step, while nobody
// else uses it. Privileges are never taken from a backup: on PostgreSQL the
// logins of the account set (PgAccountSetLogins) get their rights on the
// new database (GrantAccountSetRights) before it takes the set's place. A failure leaves the account set untouched. Temporary files
// and databases that an interrupted backup or restore left are removed by
// the next one (Leftovers).
#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/Leftovers.h"
#include "core/db/Db.h"

#include <QString>

// Where an open account set lives, taken from its connection in the thread
// that owns it, for the work that runs on another thread.
struct AccountSetLocation {
    DbEngine engine = DbEngine::SQLite;
    QString sqlitePath;
    FileIdentity sqliteFile; // the file the set's connection has open
    PgParams pg;          // its database is the account set's
    int serverMajor = 0;
    int tableCount = 0;
};
AccountSetLocation LocationOf(const Db &live);
// Opens a further connection to the account set; an SQLite file only while
// the file at its path is still the one the set's connection has open
// (Db::openSqliteSameFile). Throws DbError.
void OpenAccountSet(Db &db, const AccountSetLocation &where);

// Writes the backup file (any old file of that name is replaced only by the
// complete new backup). Throws DbError.
void BackupAccountSet(const AccountSetLocation &where, const QString &file, const ProgressFn &progress = {});

// Whether a file looks like a backup of either engine (by its first bytes).
bool LooksLikeBackupFile(const QString &file);

struct PreparedRestore {
    QString prepared;    // SQLite: the new file; PostgreSQL: the new database
    QString versionMark; // GG_XTBL.SoftVersion of the backup
    QString warning;     // for the user (a superuser login restored), or empty
    TemporaryClaimPtr claim; // SQLite: the new file's, until it is in place
};
// Checks the backup and prepares the copy; throws DbError (nothing is left),
// BackupRefused for a backup that holds more than an account set's rows.
PreparedRestore PrepareRestore(const AccountSetLocation &where, const QString &backupFile,
                               const ProgressFn &progress = {});
// Removes a prepared copy that is not used.
void DiscardPreparedRestore(const AccountSetLocation &where, const PreparedRestore &prepared);
// Puts the prepared copy in the account set's place: live is closed for the
// exchange and opened again (on the old data when the exchange is refused).
// Refused while any other connection uses the account set. Throws DbError;
// the prepared copy is then still there for DiscardPreparedRestore.
void CompleteRestore(Db &live, const AccountSetLocation &where, const PreparedRestore &prepared);

// Removes what interrupted restores of the account set left: SQLite files
// beside it, PostgreSQL databases "<name>_restore_…"/"<name>_old_…" that
// nobody uses. Errors are ignored.
void RemoveRestoreLeftovers(const AccountSetLocation &where);
// The same for the open account set (at the start of work on it).
void RemoveRestoreLeftoversOf(const Db &live);
// Removes the partial backups that interrupted backups left in the folder.
void RemoveBackupLeftovers(const QString &folder);
