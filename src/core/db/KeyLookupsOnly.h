#pragma once
// Inside a write transaction, for the life of the object, a statement that
// joins a table by its key finds its rows through the key. On PostgreSQL a
// trigram index (SubstringIndexes.h) answers "=" as well, and once the
// server's statistics know a document of many lines it may reckon that
// index the cheaper one, yet it reads, for every code, the entries of all
// codes sharing a trigram with it: a posting of 1,000 lines took seconds
// instead of milliseconds. Such an index is read only by a bitmap scan, so
// bitmap scans are off meanwhile (for the transaction only) and the
// previous setting comes back after. SQLite has no such index: nothing is
// sent.
#include "core/db/Db.h"

class KeyLookupsOnly {
public:
    explicit KeyLookupsOnly(const Db &db);
    ~KeyLookupsOnly();
    KeyLookupsOnly(const KeyLookupsOnly &) = delete;
    KeyLookupsOnly &operator=(const KeyLookupsOnly &) = delete;

private:
    const Db &m_db;
    QString m_saved; // the setting before; empty when nothing was changed
};
