#pragma once
// Indexes that serve the goods search ("%text%", letter case ignored): on
// PostgreSQL trigram indexes (core/db/SubstringIndexes.h). Without them a
// search reads the whole goods table; with them it reads only the rows that
// can match. SQLite has no such index: its search reads the table, which a
// local file does quickly.
#include "core/db/Db.h"

#include <QStringList>

// The goods columns the search fields reach (GoodsSearchColumns, 全部).
QStringList GoodsSearchIndexColumns();

// Creates the extension (when missing) and one trigram index per searched
// goods column. Runs inside the caller's transaction on a savepoint: where
// the extension cannot be created (not installed, no right), nothing is
// created, the transaction goes on, and the result is false. On SQLite it
// does nothing and returns false.
bool CreateSearchIndexes(Db &db);

// True for the name of one of those indexes.
bool IsSearchIndexName(const QString &index);
// True when the goods table has the trigram indexes.
bool HasSearchIndexes(const Db &db);
