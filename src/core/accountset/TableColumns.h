#pragma once
// The columns of an account set's table as the table has them, typed by
// the catalogue, and their values in the text form of the data files
// (initial data, table export and import): NULL apart from empty text,
// exact decimals at the column's scale, dates as "yyyy-MM-dd HH:mm:ss",
// bytes in base64.
#include "core/accountset/AccountSetCatalog.h"
#include "core/db/Db.h"

#include <QString>
#include <QVariant>
#include <QVector>

struct TableColumn {
    QString name;   // as the catalogue spells it (PostgreSQL reports lower case)
    QString lx;     // the catalogue's type word, lower case
    int kd = 0;     // varchar width, numeric precision
    int xsw = 0;    // numeric scale
    bool key = false;
    // A rule the text must pass besides the width (GG_ZD.MC: a custom
    // field's name, which becomes a column of four tables); the refusal,
    // empty when it passes.
    QString (*rule)(const QString &text) = nullptr;
};

// Every column the table has, in its order. A column the catalogue does
// not list (the size columns) gets its type from what it is.
QVector<TableColumn> TableColumnsOf(const Db &db, const AccountSetCatalog &catalog, const QString &table);
// The catalogue's columns of a table (a table not yet made).
QVector<TableColumn> CatalogTableColumns(const AccountSetCatalog &catalog, const QString &table);

// A stored value as a data file holds it: null, or its text.
QVariant ColumnCellText(const TableColumn &column, const QVariant &stored);
// A file's cell as the value bound for the column: text for text, a
// number, a date, bytes; empty cells of other types are null. Throws
// DbError saying what does not fit (without the row, which the caller
// names): no number, no date, too wide, out of the column's range, refused
// by the column's rule.
QVariant ColumnValueOf(const TableColumn &column, const QVariant &cell);
