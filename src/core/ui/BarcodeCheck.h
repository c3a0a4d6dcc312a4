#pragma once
// The check of a barcode typed on a goods row: the question when another
// goods item holds it, then the barcode library.
#include "core/codes/BarcodeLibrary.h"

class QSqlRecord;

// Returns true when the caller must not store the typed text itself: the
// user refused a barcode that another goods item holds
// (BarcodeTakenQuestion), or the row was filled from the library
// (FillFromBarcodeLibrary).
bool CheckBarcode(const Db &db, QSqlRecord &row, const QString &table, const QString &barcode);
