#pragma once
// The barcode library: an SQLite file (Default.ini [Public] CodeBarStorage,
// default DB_Codebar.db in the data folder) whose table CodeBar holds goods
// data by barcode TM, in columns named like those of BM_SP.
#include "core/db/Db.h"

class QSqlRecord;

// The library's file: a bare name lies in DataDir(); a file name without "."
// gets ".db". Empty when the setting is empty.
QString BarcodeLibraryPath();

// The goods item (BM, MC) other than exceptCode that holds the barcode as
// its TM; none when no other does.
std::optional<DbRow> GoodsHoldingBarcode(const Db &db, const QString &barcode, const QString &exceptCode);

// A barcode typed on the goods row `row` of `table` (the check that asks:
// CheckBarcode, core/ui/BarcodeCheck.h). The question when another goods
// item holds it, "该条码已被[name(code)]使用，您确信输入正确吗?"; empty when
// none does or the row has no code yet. Throws DbError "无效的表名：..." for
// a table name that is no plain identifier.
QString BarcodeTakenQuestion(const Db &db, const QSqlRecord &row, const QString &table, const QString &barcode);
// The same question for a barcode typed for the goods item of that code
// (BM_SP); empty when no other goods item holds it or the code is empty.
QString BarcodeTakenQuestion(const Db &db, const QString &goodsCode, const QString &barcode);
// Fills the row from the library when it holds the barcode (13 characters):
// every column the row has, except its code, category and state. True when
// filled; an unreadable library counts as not holding it.
bool FillFromBarcodeLibrary(QSqlRecord &row, const QString &barcode);
