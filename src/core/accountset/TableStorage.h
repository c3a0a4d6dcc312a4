#pragma once
// How PostgreSQL stores the rows of tables whose rows are rewritten in
// place again and again: the fill factor leaves room on every page, so
// that the new version of an updated row fits on its own page. Such an
// update (HOT) writes no index entry, as long as no indexed column
// changes. The goods table needs it most: every audited receipt writes new
// reference prices, and a goods row has fourteen indexes, nine of them
// trigram indexes of the search (SearchIndexes.h) that take dozens of
// entries per row. SQLite keeps no such setting: it does nothing there.
#include "core/db/FillFactor.h"

// The fill factor the table is kept at, 100 (PostgreSQL's default: pages
// filled up) for tables without one of their own.
int TableFillFactor(const QString &table);

// Gives a table with a fill factor of its own that fill factor where it has
// another (rows written from now on keep the room; those there stay where
// they are). Returns whether it changed it. Leaves other tables as they
// are. In the caller's transaction; throws DbError.
bool ApplyTableStorage(Db &db, const QString &table);

// Applies the table's fill factor and writes its rows anew under it (in
// the order of its primary key, which it must have), so that the pages
// there are already get their room. Takes the table's exclusive lock until
// the caller's transaction ends and rebuilds its indexes. Nothing on SQLite
// or for a missing table. Throws DbError.
void RewriteWithTableStorage(Db &db, const QString &table);
