#pragma once
// The one rule for a column name the program makes from typed or imported
// text (the custom line fields): the same on both engines, checked before
// anything changes, so that a name one engine takes is never refused by the
// other later, nor taken by one and then read there as something else
// (SQLite's rowid, PostgreSQL's xmin).
#include <QString>

// PostgreSQL keeps 63 bytes of a name and cuts the rest; names here are
// ASCII, one byte a character.
inline constexpr int kMaxNewColumnName = 63;

// Why the name cannot be a new column (empty; not an English letter followed
// by letters, digits or "_"; longer than kMaxNewColumnName; a reserved word
// of either engine; a column or name the engines keep for themselves), in
// Chinese; empty when it can. Letter case does not count.
QString NewColumnNameRefusal(const QString &name);
