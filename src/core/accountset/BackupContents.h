#pragma once
// What a backup holds, judged against the program's own catalogue before
// any of it is used. A restore takes only the rows of the catalogue's
// tables; the tables, indexes and sequences it makes itself, and the
// triggers of the goods' search text (core/codes/GoodsSearchText.h), which
// are known by name and never taken from the backup. Privileges (a
// dump's ACL entries) are passed over: they are never taken from a backup
// either. A backup that holds anything else (triggers, views, functions,
// tables or columns the catalogue does not know) is refused, naming those
// objects: backups travel on sticks and shares, and such objects would run
// in the account set or on the server.
#include "core/accountset/AccountSetCatalog.h"
#include "core/accountset/PgServer.h"
#include "core/db/Db.h"

#include <QMap>
#include <QStringList>

// The refusal of a backup for what it holds (the message names it).
class BackupRefused : public DbError {
public:
    using DbError::DbError;
};

struct BackupContents {
    // Catalogue tables (the catalogue's spelling) with the columns of the
    // rows the backup holds for them (catalogue or size columns).
    QMap<QString, QStringList> tables;
    // "触发器[…]", "函数[…]", ... : what the program would not have made.
    QStringList foreign;
    int sizeColumns = 0; // the highest Ck of the size columns

    // Takes a table with its columns; a table or a column that the catalogue
    // does not know goes to foreign.
    void addTable(const AccountSetCatalog &catalog, const QString &table, const QStringList &columns);
    // Throws BackupRefused naming the foreign objects, or when the backup lacks the
    // tables of an account set (GG_XTBL, GG_TB_ZB).
    void requireOnlyAccountSetData() const;
};

// From an open connection on an SQLite backup (opened read-only).
BackupContents SqliteBackupContents(const Db &backup, const AccountSetCatalog &catalog);

// From a dump's entries: the tables only, without columns (those come from
// the TABLE DATA entries, PgArchiveDataColumns). dataEntries gets the TABLE
// DATA entries of catalogue tables.
BackupContents PgArchiveContents(const QVector<PgArchiveEntry> &entries, const AccountSetCatalog &catalog,
                                 QVector<PgArchiveEntry> *dataEntries);
