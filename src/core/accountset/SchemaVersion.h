#pragma once
// The schema version an account set carries: which upgrade steps of the
// program (SchemaSteps) its tables have been brought through. It lives in
// the set's own table GG_SCHEMA, one row per step applied (the version, what
// the step did, when); the set's version is the highest of them. A set
// without that table or without rows was made before versions were kept:
// version 0.
#include "core/db/Db.h"

// The version of the tables this program makes and works on: the version
// of the last upgrade step. Raised with every step added.
inline constexpr int kAccountSetSchemaVersion = 6;

// The set's version; 0 without a marker. Throws DbError.
int ReadSchemaVersion(const Db &db);
// Creates GG_SCHEMA from the catalogue where the set lacks it. Runs in the
// caller's transaction.
void EnsureSchemaTable(Db &db);
// Records that the set has reached version (the step's text in what). Runs
// in the caller's transaction, after the step's own statements.
void RecordSchemaVersion(Db &db, int version, const QString &what);
// Marks a set just made from the program's catalogue as being of the
// program's version (a catalogue without GG_SCHEMA leaves it unmarked).
void MarkNewAccountSet(Db &db);
