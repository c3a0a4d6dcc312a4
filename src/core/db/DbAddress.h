#pragma once
// Where a connection's database is, so that a further connection reaches
// the very same one: the SQLite file by its path and identity (the further
// connection opens only that file, core/db/SqliteFileInPlace.h), or the
// PostgreSQL connection's parameters with its statement time-out.
#include "core/db/Db.h"

struct DbAddress {
    DbEngine engine = DbEngine::SQLite;
    QString sqlitePath;
    FileIdentity sqliteFile;
    PgParams pg;
    bool operator==(const DbAddress &o) const;
};

// The connection parameters of an open PostgreSQL connection (without its
// statement time-out).
PgParams ConnectionParams(const Db &db);
DbAddress AddressOf(const Db &db);
// Opens db at the address; throws DbError.
void OpenAt(Db &db, const DbAddress &address);
