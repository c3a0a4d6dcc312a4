#pragma once
// The opened sheet of the spreadsheet import and its read position: row 1
// gives the column titles, the rows after it the data. An import appends
// the rows from the position on to the target and leaves the position
// after the last row, or on the row that failed, so a further import
// retries that row and a second import of a finished sheet adds nothing.
// A target that takes whole sheets (document lines, the stocktake sheet)
// gets all of the rows or none: a refused row takes back the rows before
// it and leaves the position where the import started.
#include "core/excel/SpreadsheetReader.h"
#include "core/grid/GridModel.h"
#include "core/grid/ImportTarget.h"

#include <QMap>

class SheetImport {
public:
    // Takes a sheet read whole (ReadPreferredSheet); nothing opened when it
    // was not read.
    void open(const SpreadsheetRead &read);
    void close();
    bool isOpen() const { return m_open; }
    QString sheetName() const { return m_sheet; }
    // Titles of the columns in sheet order; an empty title cell is "F" and
    // the column's number.
    QStringList titles() const { return m_titles; }
    int position() const { return m_position; }

    // Sheet column -> target field, from the mapping rows with XZ "T" and a
    // BL, first to last (a later row naming the same column wins).
    struct Map {
        QMap<int, QString> fields;
        int missingRow = -1; // the mapping row whose BL the sheet lacks
    };
    Map buildMap(const GridModel &mapping) const;

    struct Result {
        int appended = 0;
        QString refusal; // names the sheet row and the column; empty on success
        bool nothingTaken = false; // refused, and the rows before the refused one taken back
    };
    // Appends the rows from the position to the end (rows without any value
    // are passed over). The first refused row stops it: nothing of it stays,
    // and the rows before it stay appended unless the target takes whole
    // sheets.
    Result run(ImportTarget &target, const Map &map);

private:
    QVector<QStringList> m_rows;
    QSet<quint64> m_dateCells;
    QStringList m_titles;
    QString m_sheet;
    int m_position = 1;
    bool m_open = false;
};
