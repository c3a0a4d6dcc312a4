#pragma once
// Copies whole tables of an account set to files and back: one file per
// table in one folder, as the data format of the initial data (T.dat,
// tab-separated text), as a spreadsheet (T.xlsx, first row the column
// names) or as a dBASE file (T.dbf, GBK). Columns go by name; a file's
// column the table lacks is dropped.
//
// An import commits nothing before it has read every file whole and found
// every value fit for its column; each table is loaded in one transaction
// of its own (with "replace", emptied in the same one), so a failing row,
// a refused key or a killed program leaves that table as it was. No window here: failures come back as DbError.
#include "core/accountset/AccountSetCatalog.h"
#include "core/accountset/TableColumns.h"
#include "core/db/Db.h"

#include <QString>
#include <QStringList>
#include <functional>

// The file types in the order of the dialog's choice.
enum class TableFileType { Dbf = 0, Xls = 1, Dat = 2 };

// The file a table is written to: folder/T.dbf, folder/T.xlsx, folder/T.dat.
QString TableFilePath(const QString &folder, const QString &table, TableFileType type);
// The file a table is read from: as above, for a spreadsheet T.xlsx or
// else T.xls; empty when there is none.
QString ExistingTableFile(const QString &folder, const QString &table, TableFileType type);

// Progress of a run: the table being done (from 1) of all, and the rows
// done in it so far (called every few thousand rows).
using TableProgress = std::function<void(const QString &table, int tableNo, int tableCount, qint64 rows)>;

// Writes each table's rows into its file (an old file of the name is
// replaced only by the complete new one), in one read of one moment.
// Throws DbError naming the table; the files written before stay.
void ExportTables(Db &db, const AccountSetCatalog &catalog, const QString &folder, const QStringList &tables,
                  TableFileType type, const TableProgress &progress = {});

struct ImportResult {
    QStringList imported; // the tables whose file was there
    QStringList skipped;  // no file
};
// Loads each table in its own transaction, emptied first with replace;
// every file is checked whole before the first commit (the first table's
// file as it loads, the others in a thread beside it). Throws DbError
// naming the file, row and column of the first fault; a fault in a file
// leaves every table as it was, a refusal by the database (a key the table
// holds already) leaves that table and the later ones as they were.
ImportResult ImportTables(Db &db, const AccountSetCatalog &catalog, const QString &folder, const QStringList &tables,
                          TableFileType type, bool replace, const TableProgress &progress = {});

// The parts of the above, for one table.
qint64 ExportTable(const Db &db, const AccountSetCatalog &catalog, const QString &table, const QString &file,
                   TableFileType type, const std::function<void(qint64 rows)> &rowsDone = {});
// Reads the file whole against the columns; throws DbError at the first fault.
qint64 CheckTableFile(const QVector<TableColumn> &columns, const QString &file, TableFileType type,
                      const std::function<void(qint64 rows)> &rowsDone = {});
// Appends the file's rows in the caller's transaction; throws DbError.
qint64 LoadTableFile(Db &db, const QString &table, const QVector<TableColumn> &columns, const QString &file,
                     TableFileType type, const std::function<void(qint64 rows)> &rowsDone = {});

// Every row of the table in the data files' text form (one line each, the
// columns in the table's order, separated by tabs), sorted: two tables
// hold the same rows when these are equal, on either engine.
QStringList SortedTableRows(const Db &db, const AccountSetCatalog &catalog, const QString &table);
