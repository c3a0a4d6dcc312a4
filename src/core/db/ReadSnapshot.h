#pragma once
// A read of one moment: every statement of a report run sees the database
// as it was when the run began, whatever other workstations commit
// meanwhile. SQLite (WAL): one read transaction, held from its first read
// to its end, on one connection; another connection cannot share it.
// PostgreSQL: REPEATABLE READ, READ ONLY, whose snapshot other connections
// join (exported while it stays open). SQLite's connections cannot join
// one, but reads that begin while no writer can commit read the same
// moment: a fence holds the file's write lock meanwhile.
//
//     BeginReadSnapshot(db);                 // the moment is taken here
//     const QString id = ExportReadSnapshot(db);   // PostgreSQL, for others:
//     JoinReadSnapshot(other, id);           //   `other` reads the same moment
//     ...
//     EndReadSnapshot(other); EndReadSnapshot(db);
//
//     HoldWriters(fence, 500);               // SQLite: no commit from here
//     BeginReadSnapshot(db); BeginReadSnapshot(other);   // one moment
//     ReleaseWriters(fence);
#include <QString>

class Db;

// Begins the read and takes its moment at once; throws DbError.
void BeginReadSnapshot(Db &db);
// Whether connections of this engine can join another's snapshot.
bool CanShareReadSnapshot(const Db &db);
// The id of the open snapshot, valid while it stays open (PostgreSQL);
// throws DbError.
QString ExportReadSnapshot(Db &db);
// Begins a read on the moment of another connection's open snapshot
// (PostgreSQL); throws DbError, also for an id that is not one.
void JoinReadSnapshot(Db &db, const QString &id);
// Ends the read; nothing was written. Never throws.
void EndReadSnapshot(Db &db) noexcept;

// SQLite: takes the file's write lock on `fence`, a connection of its own
// that writes nothing, waiting at most waitMs for a writer to finish;
// throws DbError when the lock stays taken. Other writers wait until
// ReleaseWriters; readers do not.
void HoldWriters(Db &fence, int waitMs);
void ReleaseWriters(Db &fence) noexcept;
