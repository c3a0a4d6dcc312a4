#pragma once
// The rights of the logins an account set's PostgreSQL database is used
// under (the server logins the login maintenance makes): what a new login
// is given, and what a restored database gives the logins of the one it
// replaces, since privileges are never taken from a backup.
#include "core/db/Db.h"

#include <QString>
#include <QStringList>

// Gives the login the connected database: it may connect (CONNECT,
// TEMPORARY), and read and write the rows of every table and sequence of
// schema public, those the connected login makes later too; no right to
// change the tables themselves. Runs in the caller's transaction, if any.
// Throws DbError with the server's reason.
void GrantAccountSetRights(Db &db, const QString &login);

// The logins granted CONNECT on the database (admin: any connection to the
// server), other than PUBLIC, the database's owner and the connected login,
// in name order.
QStringList PgAccountSetLogins(const Db &admin, const QString &database);
