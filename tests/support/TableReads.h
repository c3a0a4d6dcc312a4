#pragma once
// How often the statements of some work read a table, on either engine:
// so that a test can show that work over many rows reads a table a fixed
// number of times rather than once per row (no clock involved).
//
// SQLite: the statements run on the connection whose text names the table.
// PostgreSQL: the scans of the table (sequential and by index) the
// server's statistics count, flushed at the work's end.
#include "core/db/Db.h"

#include <functional>

qint64 TableReadsDuring(const Db &db, const QString &table, const std::function<void()> &work);
