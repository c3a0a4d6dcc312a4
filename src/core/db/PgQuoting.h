#pragma once
// Quoting for the few PostgreSQL statements that take no bound values (the
// utility statements: CREATE ROLE ... PASSWORD, ALTER ROLE, GRANT). libpq
// quotes the text under the connection's own encoding and string rules, so
// quotes, backslashes and any other character stay inside the literal or
// name. Throws DbError on a connection that is not an open PostgreSQL one.
#include <QString>

class Db;

// 'text' as a string literal (PQescapeLiteral).
QString PgQuotedLiteral(const Db &db, const QString &text);
// "name" as an identifier, letter case kept (PQescapeIdentifier).
QString PgQuotedIdentifier(const Db &db, const QString &name);
