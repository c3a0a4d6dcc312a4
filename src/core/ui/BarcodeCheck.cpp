/*
 * Asks about a barcode held elsewhere, then tries the barcode library.
 */
#include "core/ui/BarcodeCheck.h"

#include "core/ui/MsgBox.h"

bool CheckBarcode(const Db &db, QSqlRecord &row, const QString &table, const QString &barcode)
{
    const QString question = BarcodeTakenQuestion(db, row, table, barcode);
    // No question, or a yes to it, goes on to the library; a no returns true at once.
    if (!question.isEmpty() && !AskYesNo(question)) return true;
    return FillFromBarcodeLibrary(row, barcode);
}
