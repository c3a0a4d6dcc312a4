#pragma once
// The preparation sheet of one warehouse (PDD_FB) as the sheet dialog edits
// it, without the dialog: its rows held until saved, goods put in by code,
// scan or picker, the counting machine's file read in, and the save.
//
// Several counters may add to one warehouse's sheet at once: every row has
// its own key (ID), a save writes only what this window changed (new rows
// inserted, its removed rows deleted), so no one's count overwrites
// another's, and after the save the sheet shows every counter's rows. A
// stored row's count changes in two ways: scans (and the quantity box that
// corrects a scan) add, and are saved as their sum added to the stored
// count, so two counters scanning the same goods both count; a count typed
// into the cell is a value, saved only while the row still holds the count
// read, else the whole save is refused naming the row.
#include "core/db/Db.h"
#include "core/excel/SpreadsheetReader.h"
#include "documents/DocumentLines.h"
#include "core/numbers/Decimal.h"

#include <QSet>

class StocktakeSheet {
public:
    // The rows take the spreadsheet import whole or not at all; each
    // imported row names enabled goods by their exact code, and takes its
    // goods facts (name, attributes, unit, location) from them as a typed
    // code does, its count from the sheet (ImportedLines.h).
    StocktakeSheet(Db &db, const QString &warehouse);

    DocumentLines &rows() { return m_rows; }
    const QString &warehouse() const { return m_warehouse; }

    // Reads the warehouse's stored rows, dropping unsaved changes.
    void load();
    bool hasUnsavedData() const { return m_rows.hasPendingChanges(); }

    // Enabled goods a text finds: mode 1 the exact code; modes 2 and 3
    // barcode or code (letter case ignored) or pinyin initials.
    QVector<DbRow> findGoods(const QString &text, int mode) const;
    // Puts the goods into the sheet as FillSP does; returns the row that
    // took it. Mode 3 (a scan): when the current row holds goods, a row of
    // the same goods counts one more, else a new row counts 1; on a row
    // without goods the row takes it with 1. Modes 1 and 2 fill the
    // current row (a new one when there is none).
    int putGoods(const DbRow &goods, int mode, int currentRow);
    int appendRow();
    // A scan's count (or its correction by the quantity box) added to the
    // row's count; on a stored row it stays an addition when saved.
    void addToCount(int row, const Decimal &by);

    // Empties the sheet in the window; stored by save().
    void clear();

    struct FileRead {
        bool ok = false;
        QString message; // why not, naming the file's row
        int rows = 0;    // sheet rows added
        QString sheet;   // the worksheet read
    };
    // The counting machine's file (.xls or .xlsx): worksheet "Sheet1", or
    // the first worksheet when there is none of that name; titles in row 1, barcode in column 1, quantity in column 2 (empty or
    // 0 counts 1). All or nothing: on any fault the sheet stays as it was.
    FileRead readCountingFile(const QString &path, const QString &goodsTerm);
    // The same for a file already read (ReadCountingFile, off the window's thread).
    FileRead takeCountingFile(const SpreadsheetRead &sheet, const QString &goodsTerm);
    // What the window says after reading a file whose sheet is not "Sheet1".
    static QString OtherSheetText(const QString &sheet);

    // One transaction; the engine's or the refusal's text on failure (the
    // rows stay as they were in the window), empty on success.
    QString save();

private:
    void fill(int row, const DbRow &goods);
    void setCount(int row, const Decimal &count);
    void countChanged(int row);

    Db &m_db;
    QString m_warehouse;
    DocumentLines m_rows;
    QSet<qint64> m_loadedIds;
    // Stored rows (by ID) whose count was typed: saved as a value.
    QSet<qint64> m_typedIds;
    bool m_counting = false; // a scan is changing a count
};

// The counting machine's file as the sheet takes it (worksheet "Sheet1",
// two columns); reads no database, so it may run on a worker thread.
SpreadsheetRead ReadCountingFile(const QString &path, const ReadProgress &progress = {});

// The sheet's columns, in the grid's order.
QVector<GridColumn> StocktakeSheetColumns();
