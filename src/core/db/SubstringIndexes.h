#pragma once
// Indexes that serve a search for text anywhere in a column ("%text%",
// Db::ciLike): on PostgreSQL GIN indexes of trigrams (the extension
// pg_trgm, which the server's contrib modules provide). SQLite has no such
// index; its search reads the column's own index instead
// (Db::ciLikeThroughIndex).
#include "core/db/Db.h"

#include <QVector>

struct SubstringIndex {
    QString name;
    QString column;
    // New rows go into the index at once, not into a list of pending rows
    // that every search reads in full until a vacuum merges it (GIN's
    // fastupdate off).
    bool takesRowsAtOnce = false;
};

// Creates the extension (when missing) and the indexes of table that are
// missing, inside the caller's transaction (or one of its own) on a
// savepoint: where the extension cannot be created (not installed, no
// right), nothing is created, the transaction goes on, and the result is
// false. On SQLite it does nothing and returns false.
bool CreateSubstringIndexes(Db &db, const QString &table, const QVector<SubstringIndex> &indexes);
