#pragma once
// Account sets as a program before schema versions left them, and what the
// upgrade tests compare: every table's rows, and the shape of the tables.
#include "core/db/Db.h"

#include <QMap>
#include <QStringList>

// Takes from a set of today's schema what the upgrade steps add, keeping its
// rows: the version marker GG_SCHEMA, the columns TKD_ZB.ID_CKD and
// GG_LOG_BF.BF_TIME, the label table SP_BQDY, the kept stock sums with
// their triggers, and indexes of the catalogue (on PostgreSQL a goods
// search index too, and the tables' fill factors); the stocktake sheet
// PDD_FB goes back to its old key (CKBM, XH) without ID. The set's copy of
// the catalogue loses the rows of all that.
void MakeVersionZeroSet(Db &db);

// Every table's rows as sorted texts, over the columns each table has; the
// set's copy of the catalogue, which follows the catalogue, is left to
// CatalogueCopy.
struct SetContents {
    QMap<QString, QStringList> columns; // by table (lower case)
    QMap<QString, QStringList> rows;
};
SetContents ReadContents(const Db &db);
// The rows again, over the tables and columns of an earlier reading.
QMap<QString, QStringList> RowsOver(const Db &db, const QMap<QString, QStringList> &columns);

// The tables with their columns and the indexes, sorted lines in lower case.
QStringList SchemaShape(const Db &db);
// The set's copy of the catalogue: one line per table and per column (with
// type, width, scale, key and default), sorted.
QStringList CatalogueCopy(const Db &db);

// The catalogue frozen for a schema version the program made sets of
// (tests/data/schema/<label>: "v0-1" ... "v2"), and that version.
QStringList FrozenCatalogueLabels();
class AccountSetCatalog;
AccountSetCatalog FrozenCatalogue(const QString &label);
int FrozenVersion(const QString &label);
// On an empty database: the set a program of that version made (its
// catalogue's tables and indexes, its copy of the catalogue, its version),
// with one row in every table but the catalogue copy and the version
// table, every column filled to its width, in place of the initial rows;
// on PostgreSQL with the fill factors of that version.
void CreateFrozenSet(Db &db, const QString &label);

// The whole shape of the set: every table, each column with its type,
// null, place in the key and default, each index with its columns, each
// trigger, on PostgreSQL its fill factor; sorted lines.
QStringList WholeShape(const Db &db);
// The lines only one of two lists has ("-" the first's, "+" the second's),
// one per line; empty when they agree.
QString LinesDiffering(const QStringList &was, const QStringList &is);
