#pragma once
// Whether a text is exactly one statement. Qt's PostgreSQL driver sends
// even a prepared text through the simple protocol, where
// "select 1; delete from t" runs both; its SQLite driver refuses a second
// statement by itself.
#include "core/db/Db.h"

#include <QString>

// The statements of the text as the engine splits them at its semicolons:
// a semicolon inside a string literal, a quoted name, a comment ("--" to
// the end of the line, "/* */", nested on PostgreSQL), a dollar-quoted
// string on PostgreSQL or a bracketed name on SQLite ends nothing, and a
// part holding only blanks and comments is no statement. Runs nothing.
int StatementCount(DbEngine engine, const QString &sql);

// False (with the reason) when the text holds more than one statement or,
// on PostgreSQL, does not parse: there the server's own parser has the last
// word (a text the count takes for one but the server for several is
// refused all the same). Runs nothing.
bool IsSingleStatement(const Db &db, const QString &sql, QString *reason = nullptr);

// The refusal of a text holding several statements.
inline QString SeveralStatementsText() { return QStringLiteral("一次只能执行一条SQL语句！"); }
