#pragma once
// Whether a text is exactly one statement, checked by the engine's own
// parser before it runs. Qt's PostgreSQL driver sends even a prepared text
// through the simple protocol, where "select 1; delete from t" runs both;
// its SQLite driver refuses a second statement by itself.
#include <QString>

class Db;

// False (with the engine's reason) when the text holds more than one
// statement or does not parse. Runs nothing.
bool IsSingleStatement(const Db &db, const QString &sql, QString *reason = nullptr);
