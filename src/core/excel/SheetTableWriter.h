#pragma once
// Writes a table as an .xlsx workbook of one sheet ("sheet1"): the first
// row holds the column names, each later row one record, as a spreadsheet
// import reads it back. Rows stream to the file (libxlsxwriter's constant
// memory mode), so a large table needs no more memory than a small one.
#include <QString>
#include <QStringList>
#include <QVariant>

// Most rows a sheet holds, the names' row included.
inline constexpr int kSheetMaxRows = 1048576;
// Most characters a cell holds.
inline constexpr int kSheetMaxCellText = 32767;

class SheetTableWriter {
public:
    // Throws DbError when the workbook cannot be started.
    SheetTableWriter(const QString &path, const QStringList &names);
    ~SheetTableWriter();
    // One cell per name: a null QVariant leaves the cell empty, a number
    // (int, qlonglong, double) becomes a number cell, anything else a text
    // cell. Throws DbError for a text longer than a cell holds or a row
    // past the sheet's last.
    void write(const QVariantList &cells);
    // Closes the workbook and puts it in place of an old file (never
    // half-written); throws DbError.
    void finish();

private:
    struct Impl;
    Impl *d;
};
