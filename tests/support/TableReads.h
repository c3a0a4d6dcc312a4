#pragma once
// How often the statements of some work read a table, on either engine:
// so that a test can show that work over many rows reads a table a fixed
// number of times rather than once per row (no clock involved).
//
// SQLite: the statements run on the connection whose text names the table.
// PostgreSQL: the scans of the table (sequential and by index) the
// server's statistics count, flushed at the work's end.
// (The triggers' own statements are not counted as reads.)
#include "core/db/Db.h"

#include <functional>

qint64 TableReadsDuring(const Db &db, const QString &table, const std::function<void()> &work);

// How often the triggers whose names contain `part` ran during the work:
// on SQLite each run of a trigger program (per row), on PostgreSQL the
// calls of the trigger functions so named (per statement).
qint64 TriggerRunsDuring(const Db &db, const QString &part, const std::function<void()> &work);
