#pragma once
// freexl (1.0) skips formula records, so a formula cell of an .xls reads as
// empty, and it reads an error cell (#N/A, #DIV/0!) as the number 1. Those
// cells of one worksheet are read here from the workbook stream itself: a
// formula's cached result (the value the file was saved with) and a boolean
// as text, an error value or a result that cannot be read as unreadable.
#include <QHash>
#include <QString>

struct XlsCell {
    bool readable = false;
    QString text; // the cell's text when readable, else what is wrong with it
};

struct XlsSpecialCells {
    bool ok = false;              // false: the workbook stream could not be walked
    QHash<qint64, XlsCell> cells; // by XlsCellKey(row, col), both from 0
};

inline qint64 XlsCellKey(int row, int col) { return (qint64(row) << 16) | col; }

// The formula, boolean and error cells of the worksheet at that place in
// the workbook's list of sheets (from 0), as freexl counts them.
XlsSpecialCells ReadXlsSpecialCells(const QString &path, int sheet);
