#pragma once
// What the account-set manager does with one row of the list: connect to its
// database, create the database with a new account set in it, compact an
// SQLite file, clean up a PostgreSQL database. Every step shows its own
// message and returns false when it fails.
//
// The manager works on a connection of its own and never touches the open
// account set (MainConnection): opened from the account-set switch, the
// program goes on working on the account set it had.
#include "core/accountset/ListDatabase.h"
#include "core/db/Db.h"

#include <QString>

class AccountSetRegistry;
class QWidget;

class AccountSetSetup {
public:
    explicit AccountSetSetup(QWidget *owner = nullptr);
    ~AccountSetSetup();

    // Size columns for new account sets: Default.ini [Public] CM_MAX.
    int sizeColumns() const { return m_sizeColumns; }

    // The SQLite file of the row: a bare name lives in data/, a file name
    // without "." gets ".db". Checks it is filled in and exists; with open
    // the manager's connection is opened on it.
    bool connectSqlite(const AccountSetEntry &row, bool open);
    // The PostgreSQL database of the row. Mode 0: the server's
    // administration database, mode 1: the row's database, both with a login
    // that may create databases; mode 2: the row's database with any login.
    bool connectPg(const AccountSetEntry &row, int mode);
    // The manager's connection as the last step left it.
    Db &connection() { return m_conn; }
    void closeConnection() { m_conn.close(); }

    // Creates the row's database with a new account set (demo: with goods,
    // suppliers and their categories) and, on success, writes the row into
    // the list and says caption + "成功！". A database that exists already is
    // replaced only after the question, the administrator's password of the
    // account set in it (unless the administrator is logged in), and only
    // while nobody uses it. A failure leaves no new database and no new list
    // row, and an account set that stood there before untouched.
    bool create(AccountSetRegistry &list, int row, bool demo, const QString &caption);
    // Compacts the row's SQLite file (replaced by a checked copy, refused
    // while it is open anywhere).
    bool compact(const AccountSetEntry &row);
    // Cleans up the row's PostgreSQL database (VACUUM FULL), refused while
    // other sessions use it.
    bool clearLog(const AccountSetEntry &row);
    // Connects to the row's database and says whether it worked.
    bool testConnection(const AccountSetEntry &row);

private:
    bool resolvePg(const AccountSetEntry &row, const QString &database, PgParams &params);
    bool confirmReplace(const QString &what, Db &existing);
    bool createSqlite(const AccountSetEntry &row, bool demo);
    bool createPg(const AccountSetEntry &row, bool demo);

    QWidget *m_owner;
    Db m_conn;
    int m_sizeColumns = 0;
};

// The SQLite file of a manager row with its folder and extension.
QString ManagerSqlitePath(const AccountSetEntry &row);
