#pragma once
// Backup and restore of a whole account set on either engine.
//
// A backup of an SQLite account set is a consistent copy taken while the
// file stays open and may be written (VACUUM INTO); of a PostgreSQL one a
// dump by the server's own pg_dump (one snapshot). Either is written under a
// temporary name and renamed to the backup's name only when complete, so an
// older backup of that name stays until the new one has succeeded.
//
// A restore first prepares a checked copy beside the account set (SQLite: the
// backup file copied and checked; PostgreSQL: the dump restored into a new
// database), and only then puts it in place of the account set in one step,
// while nobody else uses it. A failure leaves the account set untouched.
#include "core/accountset/AccountSetCreator.h"
#include "core/db/Db.h"

#include <QString>

// Where an open account set lives, taken from its connection in the thread
// that owns it, for the work that runs on another thread.
struct AccountSetLocation {
    DbEngine engine = DbEngine::SQLite;
    QString sqlitePath;
    PgParams pg;          // its database is the account set's
    int serverMajor = 0;
    int tableCount = 0;
};
AccountSetLocation LocationOf(const Db &live);

// Writes the backup file (any old file of that name is replaced only by the
// complete new backup). Throws DbError.
void BackupAccountSet(const AccountSetLocation &where, const QString &file, const ProgressFn &progress = {});

// Whether a file looks like a backup of either engine (by its first bytes).
bool LooksLikeBackupFile(const QString &file);

struct PreparedRestore {
    QString prepared;    // SQLite: the checked copy; PostgreSQL: the new database
    QString versionMark; // GG_XTBL.SoftVersion of the backup
};
// Checks the backup and prepares the copy; throws DbError (nothing is left).
PreparedRestore PrepareRestore(const AccountSetLocation &where, const QString &backupFile,
                               const ProgressFn &progress = {});
// Removes a prepared copy that is not used.
void DiscardPreparedRestore(const AccountSetLocation &where, const PreparedRestore &prepared);
// Puts the prepared copy in the account set's place: live is closed for the
// exchange and opened again (on the old data when the exchange is refused).
// Refused while any other connection uses the account set. Throws DbError;
// the prepared copy is then still there for DiscardPreparedRestore.
void CompleteRestore(Db &live, const AccountSetLocation &where, const PreparedRestore &prepared);
