#pragma once
// Reads a written .xlsx back for checks: cells of the first sheet with
// their text and number format, merged ranges and column widths.
#include <QMap>
#include <QString>
#include <QStringList>

struct XlsxCell {
    QString type;   // "s" shared string, "n" or empty for numbers, "str", "inlineStr"
    QString text;   // the string, or the number as stored
    QString format; // the number format code ("General" when none)
    bool bordered = false;
};

struct XlsxSheet {
    bool ok = false;
    QMap<QString, XlsxCell> cells; // by reference, e.g. "B3"
    QStringList merged;            // e.g. "A1:E1"
    QMap<int, double> widths;      // 1-based column → width
    QString selection;             // active cell
    QString fontOfA1;              // font name of A1's format
    double fontSizeOfA1 = 0;
    XlsxCell cell(const QString &ref) const { return cells.value(ref); }
};

// Unzips one member of a zip file; empty when missing.
QByteArray UnzipMember(const QString &zipFile, const QString &member);
XlsxSheet ReadXlsxSheet(const QString &file);
