#pragma once
// Logins of the PostgreSQL server for an account-set database (the server
// logins of the login-maintenance window): a new login made a user of the
// connected database, and the password of a login changed. A login whose
// name holds "MD5" keeps the digest of its password (ServerLoginPassword),
// which is what the account-set connection sends for it. The server gets
// only the SCRAM verifier of a password (core/db/PgPassword.h), never the
// password in a statement's text. No widgets: the
// checks return their refusal, the work the server's reason.
#include "core/db/Db.h"

#include <QString>

// The refusal of the new-login page's values, empty when they may go.
QString NewLoginRefusal(const QString &name, const QString &password, const QString &confirmation);
// The refusal of the password page's values, empty when they may go.
QString PasswordChangeRefusal(const QString &name, const QString &oldPassword, const QString &newPassword,
                              const QString &confirmation);

// Creates the login and grants it the connected database in one
// transaction, so a login whose grants fail is not left behind. The rights
// are GrantAccountSetRights' (core/accountset/PgLoginRights.h): the rows
// of the account set, never its tables themselves; a restore gives them
// again. The connection must be to the account set's database as a login
// that may create roles. Empty when done, else the server's reason.
QString CreateServerLogin(Db &db, const QString &name, const QString &password);

// Changes the login's password. The old one is proved first by a
// connection of the login itself to the same server and database (the
// server's own check: a wrong old password, or a login that is not there,
// fails with the server's reason). Empty when done, else the reason.
QString ChangeServerLoginPassword(Db &db, const QString &name, const QString &oldPassword,
                                  const QString &newPassword);
