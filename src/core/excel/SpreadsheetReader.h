#pragma once
// Reads one worksheet of a spreadsheet file as text cells: ".xls" through
// freexl, ".xlsx" through minizip and QXmlStreamReader (the kind is told by
// the file's first bytes, not its name). A number cell comes back as its
// shortest decimal text; a whole number as plain digits without exponent
// or ".0" (a barcode stored as a number stays its digits); a text cell as
// it stands, leading zeros kept. Files are distrusted: sizes and counts are
// bounded, and a damaged file is an error, never a crash: any part that
// cannot be read, XML that is not well formed, a reference to a shared
// string or cell format that does not exist, or a cell that cannot be read
// refuses the whole file, naming the part or the cell. A formula cell gives
// the result the file was saved with. A cell formatted as a date or time
// gives its date text in both formats, and is marked as such.
#include "core/excel/ReadProgress.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

struct SpreadsheetRead {
    bool ok = false;
    QString error;             // why not, for the user
    QVector<QStringList> rows; // rows[i] is spreadsheet row i+1; empty rows stay as empty lists
    QString sheet;             // the name of the worksheet read
    // The cells formatted as a date or time (their text "yyyy-MM-dd",
    // "yyyy-MM-dd HH:mm:ss" or "HH:mm:ss"), by row << 16 | column.
    QSet<quint64> dateCells;
    bool isDate(int row, int column) const { return dateCells.contains(quint64(row) << 16 | quint64(column)); }
};

// The worksheet of that name (letter case ignored), or the first one when
// the name is empty. At most maxColumns columns of each row are kept.
// Safe to run off the window's thread; progress, when given, gets steps.
SpreadsheetRead ReadSpreadsheet(const QString &path, const QString &sheetName = QString(), int maxColumns = 256,
                                const ReadProgress &progress = {});
// The worksheet of that name when the file has one, else its first
// worksheet (files saved by other programs name their first sheet after
// the file or in their own language); `sheet` tells which was read.
SpreadsheetRead ReadPreferredSheet(const QString &path, const QString &sheetName, int maxColumns = 256,
                                   const ReadProgress &progress = {});

// A number cell's text: whole values as plain digits, others as the
// shortest decimal that reads back as the same double.
QString SpreadsheetNumberText(double value);
