#pragma once
// A role's password as PostgreSQL's own clients send it in CREATE ROLE /
// ALTER ROLE: the SCRAM-SHA-256 verifier made on the workstation by libpq
// (PQencryptPasswordConn, as psql's \password does), so that the statement
// text, and with it the server's log, never holds the password itself. The
// server stores a verifier as it comes and checks the password against it.
#include <QString>

class Db;

// "SCRAM-SHA-256$..." for the password of the role. Throws DbError on a
// connection that is not an open PostgreSQL one.
QString PgPasswordVerifier(const Db &db, const QString &role, const QString &password);
