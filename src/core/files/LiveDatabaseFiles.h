#pragma once
// The database files this process has open through SQLite, known by their
// identity on the disk (device and inode), so that another path to the same
// file counts too.
//
// Closing any descriptor of a file drops every POSIX lock the process holds
// on it, SQLite's too; without them the next process that opens and closes
// the file takes it for unused and deletes its live WAL, and every later
// commit of this process goes into a deleted file. So while a file is
// listed here nothing but SQLite opens it.
#include <QString>

#include <functional>

// Lists owner (a connection name, unique in the process) as having the file
// at path open. When no other owner has that file open, firstUse (which may
// read the file outside SQLite) runs first, while no connection of the
// process can open the file. Whatever firstUse throws goes up, nothing listed.
void ClaimLiveDatabaseFile(const QString &owner, const QString &path, const std::function<void()> &firstUse = {});
// Ends owner's claim, after its connection is closed. No claim: nothing.
void ReleaseLiveDatabaseFile(const QString &owner);

// Whether a connection of this process has the file at path open.
bool IsLiveDatabaseFile(const QString &path);
// Runs use (which opens path outside SQLite) unless a connection of this
// process has the file open; none can open it meanwhile. False, without
// running use, when one has.
bool UseUnlessLiveDatabaseFile(const QString &path, const std::function<void()> &use);
