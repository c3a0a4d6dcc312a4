#pragma once
// Whether the file an SQLite connection has open is still the file at its
// path. A connection goes on writing into a file that was deleted, renamed
// or replaced by another one (mv), alone or with its folder: its commits
// succeed and are gone when the program ends, while other workstations and
// the next start see whatever the path now holds.
#include <QString>

class Db;

// The refusal that names the file at path: it is not the file the session
// has open (also for any further connection to it).
QString SqliteFileMovedText(const QString &path);
// Empty while the file is in place (always for PostgreSQL and for a closed
// connection); else the refusal that names the file.
QString SqliteFileMovedText(const Db &db);
// Whether SQLite's file of the open connection is still the one at its path.
bool SqliteFileHasMoved(const Db &db);
// Throws DbError with that refusal.
void RequireSqliteFileInPlace(const Db &db);
