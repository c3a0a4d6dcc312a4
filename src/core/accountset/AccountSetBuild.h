#pragma once
// A whole new account set in its own database, made by the one creation
// routine (CreateAccountSet) plus the optional size columns. Either the
// complete account set is in place afterwards, or nothing changed: a failed
// creation leaves no half-made file or database, and an account set that
// stood at the place before stays until the new one is complete, and then
// is replaced in one step, only while nobody uses it.
#include "core/accountset/AccountSetCreator.h"
#include "core/db/Db.h"

#include <QString>

// The SQLite file at path (folder created when missing). Throws DbError.
void BuildSqliteAccountSet(const QString &path, bool demo, int sizeColumns, const ProgressFn &progress = {});

// The PostgreSQL database `name` on the server that `server` reaches (its
// database names the administration database, normally "postgres"); the
// login needs the right to create databases. Throws DbError.
void BuildPgAccountSet(const PgParams &server, const QString &name, bool demo, int sizeColumns,
                       const ProgressFn &progress = {});
