#pragma once
// Values that cut a column's values into about equal parts, as the engine's
// statistics know them, so that a large read can be split into pieces read
// side by side (core/db/SideBySideReads.h): "< first", ">= first and
// < second" … ">= last" take every row once, however far the statistics
// are from the rows of today.
#include <QStringList>

class Db;

// Up to pieces - 1 ascending values of table.column (a text column), from
// PostgreSQL's histogram of it; empty when it has none (SQLite, a table
// not yet analysed).
QStringList ColumnQuantiles(const Db &db, const QString &table, const QString &column, int pieces);
