#pragma once
// The column types a table definition names, in each engine's own words,
// and what goes with them: the local clock as a column's default, and the
// numbering of an identity column.
#include "core/db/Db.h"

// The engine's type for a type word ("varchar", "numeric", "int",
// "identity", "text", "image", "datetime"; any other word passes as it
// stands), with its width and decimals: "varchar(30)", "numeric(18,4)",
// "bytea" / "blob", "timestamp(0)" / "datetime", ...
QString EngineTypeName(DbEngine engine, const QString &type, int width, int scale);
// " default …": a new row takes the local clock, to the second.
QString ClockDefault(DbEngine engine);
// SQLite numbers an integer primary key by itself: an identity column is
// there the table's key (" primary key autoincrement"). Empty on
// PostgreSQL, where the table has a key of its own beside it.
QString IdentityRowKey(DbEngine engine);
// Whether "alter table … add" takes a column whose default is the clock
// (SQLite takes no default that is not a constant).
bool AddsColumnsWithClockDefault(DbEngine engine);
// An identity column goes on after the largest number the table holds,
// after rows came in with their own numbers: PostgreSQL's sequence is set
// to it; SQLite's numbering follows the rows by itself.
void RestartIdentity(Db &db, const QString &table, const QString &column);
// What "create table … (…)" ends with for a table whose rows are read in
// ranges of its key and nothing else: SQLite keeps its rows in the key's
// order (" without rowid"), so that a range is one pass instead of a
// look-up per row; PostgreSQL nothing.
QString KeyOrderedTableOption(DbEngine engine);
