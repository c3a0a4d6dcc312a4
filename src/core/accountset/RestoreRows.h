#pragma once
// A restore that takes only rows from a backup: the account set is made
// anew from the program's own catalogue (tables, indexes, sequences), and
// only the rows of the catalogue's tables are copied in from the backup,
// after the backup has been judged (BackupContents). Nothing the backup
// holds besides rows is run, on either engine.
#include "core/accountset/BackupContents.h"
#include "core/accountset/Leftovers.h"
#include "core/accountset/PgServer.h"
#include "core/db/Db.h"

#include <QString>

// SQLite: the backup (a private copy; opened read-only) is checked
// (quick_check, BackupContents) and its rows are copied into the new file
// prepared. Throws DbError; prepared may then hold a part and is the
// caller's to remove.
// The new file is claimed (Leftovers) as soon as it exists.
void BuildSqliteFromBackup(const QString &backupCopy, const QString &prepared, TemporaryClaimPtr *claim);

// PostgreSQL, first step without a server: the dump's entries judged and
// the statements of its rows checked. Throws DbError naming what is refused.
struct PgRestorePlan {
    BackupContents contents;
    QVector<PgArchiveEntry> dataEntries; // TABLE DATA of catalogue tables
};
PgRestorePlan PlanPgRestore(const QString &file, int serverMajor);
// Second step: the tables made in the empty database params.database and
// the rows loaded (pg_restore of the TABLE DATA entries only).
void LoadPgBackup(const PgParams &params, int serverMajor, const QString &file, const PgRestorePlan &plan,
                  const PgProgressFn &progress = {});
