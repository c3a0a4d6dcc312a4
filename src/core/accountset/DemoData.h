#pragma once
// The demo account set: a small machine works with warehouses, departments,
// employees who log in, suppliers and goods, ready to try the program on.
#include "core/db/Db.h"

#include <QString>

// Replaces the contents of every table that has a demo data file
// (":/demo/<TABLE>.tsv") with its rows, in one transaction.
void ApplyDemoOrganisation(Db &db);

// Writes home/data/zt.db with one account set "演示帐套" (SQLite file
// data/demo.db, the default) and creates home/data/demo.db as a demo account
// set. Refuses when zt.db exists; an existing demo.db that is an account set
// is kept and registered. Throws DbError.
void PrepareDemo(const QString &home);
