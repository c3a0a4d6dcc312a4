#pragma once
// The whole-file operations on SQLite account sets: a consistent copy of a
// live file, a check that a file is an intact account set, and the atomic
// replacement of an account-set file that nobody else has open.
//
// A file is replaced by renaming a complete, checked file of the same folder
// over it, never by deleting it first; and only while an exclusive lock shows
// that no other connection (of this or another program) has it open, since
// such a connection would go on writing into the replaced file.
#include "core/db/Db.h"

#include <QString>
#include <functional>
#include <memory>

// A new name in the folder of path for a file being prepared:
// path + "." + tag + "-" + a random part + ".tmp".
QString TemporarySibling(const QString &path, const QString &tag);
// Removes the file with its journal files; missing files are no error.
void RemoveSqliteFiles(const QString &path);

// A consistent copy of the database at source (which may be written to
// meanwhile) into the new (or empty) file target (VACUUM INTO), checked
// (quick check) before it counts as made. Throws DbError, leaving no target.
void CopyLiveSqlite(const QString &source, const QString &target);
// The same through a connection that has the database open (outside a
// transaction).
void CopyOpenSqlite(const Db &db, const QString &target);
// Tests reach the copy between its writing and its check.
void SetLiveCopyHook(std::function<void(const QString &copy)> hook);

// Throws DbError with the reason when the file is no intact account set:
// not an SQLite database, damaged (quick check), or without GG_XTBL.
// Returns the data version mark GG_XTBL.SoftVersion. The file is opened
// and may be changed (journal mode): check a copy, not the user's file.
QString CheckSqliteAccountSet(const QString &path);

// The refusal of a hold on a file that another connection has open.
class SqliteFileInUse : public DbError {
public:
    using DbError::DbError;
};

// An exclusive hold of an account-set file: taken only when no other
// connection has the file open; while it is held nobody else can open it.
class SqliteExclusiveHold {
public:
    // Throws SqliteFileInUse ("...正在被使用...") when the file is in use,
    // DbError for other failures.
    explicit SqliteExclusiveHold(const QString &path);
    ~SqliteExclusiveHold();
    Db &db() { return *m_db; }
    // Renames prepared (a file of the same folder) over the held file.
    void replaceWith(const QString &prepared);

private:
    QString m_path;
    std::unique_ptr<Db> m_db;
};

// Replaces target by prepared while nobody has target open. Throws DbError;
// on failure target is untouched and prepared stays for the caller.
void ReplaceSqliteFile(const QString &target, const QString &prepared);

// Compacts the file: a checked copy written beside it replaces it. Refused
// while any connection has the file open.
void CompactSqliteFile(const QString &path);
