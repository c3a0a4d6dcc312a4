#pragma once
// Creates an account set on an open, empty database of either engine: every
// catalogue table in use, the indexes, the initial rows and the copy of the
// catalogue (GG_TB_ZB / GG_TB_MX). The whole creation is one transaction,
// so a failure leaves the database as empty as it was.
#include "core/accountset/AccountSetCatalog.h"
#include "core/db/Db.h"

#include <QString>
#include <functional>

using ProgressFn = std::function<void(int done, int total)>;

// Initial data compiled into the program.
QString StandardShareDir(); // ":/share"

// The standard catalogue and initial data. A formal account set (demo false)
// starts without goods, suppliers and their categories. Throws DbError with
// a readable text when the database is not empty or a statement fails.
void CreateAccountSet(Db &db, bool demo, const ProgressFn &progress = {});
// The same from a given catalogue and folder of initial data (<TABLE>.tsv).
void CreateAccountSet(Db &db, const AccountSetCatalog &catalog, const QString &shareDir, bool demo,
                      const ProgressFn &progress = {});

// The tables and indexes of an account set without any rows: every catalogue
// table in use plus the catalogue tables named in alsoTables, their indexes
// and the goods search indexes, and the triggers that keep the goods'
// search text and the kept stock sums (KeptBalances.h). Runs in the
// caller's transaction; tableMade is called after each table.
void CreateAccountSetTables(Db &db, const AccountSetCatalog &catalog, const QStringList &alsoTables = {},
                            const std::function<void()> &tableMade = {});
// Lets the identity column of the table (PostgreSQL) go on after its rows.
void ResetIdentitySequences(Db &db, const AccountSetCatalog &catalog, const QString &table);

// Loads the rows of a data file into a table: columns matched by name
// without letter case, columns the table lacks are dropped, values bound
// as parameters and typed by the catalogue. Returns the number of rows.
int LoadTableRows(Db &db, const AccountSetCatalog &catalog, const QString &table, const QString &tsvPath);

// Adds the optional size columns (CMFB and C1..Cn) to the tables that carry
// sizes (the line tables of the registered kinds that say so, and a fixed
// few more); tables the account set lacks and columns already there are
// skipped.
void AddSizeColumns(Db &db, int count);
// The number k of a size column Ck of a table that carries sizes, 0 for its
// CMFB, -1 for any other column.
int SizeColumnNumber(const QString &table, const QString &column);
