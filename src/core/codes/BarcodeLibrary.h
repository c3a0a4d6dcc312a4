#pragma once
// The barcode library: an SQLite file (Default.ini [Public] CodeBarStorage,
// default DB_Codebar.db in the data folder) whose table CodeBar holds goods
// data by barcode TM, in columns named like those of BM_SP.
#include "core/db/Db.h"

class QSqlRecord;

// The library's file: a bare name lies in DataDir(); a file name without "."
// gets ".db". Empty when the setting is empty.
QString BarcodeLibraryPath();

// A barcode typed on the goods row `row` of `table`. Returns true when the
// caller must not store the typed text itself: the user refused a barcode
// that another goods item holds, or the row was filled from the library
// (every column the row has, except its code, category and state).
bool CheckBarcode(const Db &db, QSqlRecord &row, const QString &table, const QString &barcode);
