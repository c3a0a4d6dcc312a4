#pragma once
// The account-set list database (data/zt.db, always an SQLite file): the
// list of account sets GG_ZT, the remembered logins GG_DL and the template
// catalogue TB_ZB / TB_MX that new account sets are made from.
#include "core/accountset/AccountSetCatalog.h"
#include "core/db/Db.h"

#include <QDateTime>
#include <QString>

// One row of GG_ZT.
struct AccountSetEntry {
    int xh = 1;
    QString mc;
    QDateTime rq;
    int dbType = 0;        // 0 SQLite file, 1 PostgreSQL
    QString dbName1;       // SQLite file; a bare name means data/ + name (+ ".db")
    QString dbName2;       // PostgreSQL database
    QString serverName;
    QString userId;
    QString userPass;
    int timeOut = 15;
    int isDefault = 0;     // column "default"
    QString detail;
};

// Creates the list database file with its four tables and fills TB_ZB/TB_MX
// from the catalogue. Refuses (DbError) when the file already exists.
void CreateListDatabase(const QString &path, const AccountSetCatalog &catalog = AccountSetCatalog::Standard());
// The same inside an open, empty SQLite database.
void CreateListTables(Db &db, const AccountSetCatalog &catalog = AccountSetCatalog::Standard());
// Appends one row to GG_ZT.
void AddAccountSetEntry(Db &db, const AccountSetEntry &entry);
