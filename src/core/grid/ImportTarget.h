#pragma once
// What the spreadsheet import needs of the rows it fills: the columns the
// sheet may feed (the grid's visible columns, in order) and the appending of
// one row from one sheet row. Every window that offers the import hands its
// rows' model over this interface; the rows are saved by the window.
#include <QList>
#include <QString>
#include <QVector>

struct ImportColumn {
    QString field; // field name of the column
    QString title; // its title in the grid
};

// One cell of a sheet row: the field it goes to, its text, and whether the
// sheet holds a date there (a date belongs in a date column only, never in
// a code or a number).
struct ImportedCell {
    QString field;
    QString text;
    bool date = false;
};
using ImportedCells = QList<ImportedCell>;

class ImportTarget {
public:
    virtual ~ImportTarget() = default;
    virtual QVector<ImportColumn> importColumns() const = 0;
    // Appends one row made as the caller makes a new row, then holding the
    // cells' values, each converted to its column's type. Empty on success;
    // otherwise why not, naming the column, and no part of the row stays.
    virtual QString appendImportedRow(const ImportedCells &cells) = 0;
    // A target that takes a sheet whole or not at all (document lines: a
    // line refused means the file is wrong, and half of it must not be
    // saved): a refused row takes back the rows the same import appended.
    virtual bool takesWholeSheets() const { return false; }
    // Removes the last `count` rows appended, newest first.
    virtual void dropImportedRows(int count) { (void)count; }
};
