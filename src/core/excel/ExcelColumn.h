#pragma once
// How one column of a list goes into a workbook.
#include <QString>

enum class ExcelFieldType {
    Auto,     // guessed from the column's values
    Date,     // "yyyy-mm-dd"
    DateTime, // "yyyy-mm-dd hh:mm:ss" with showTime, else "yyyy-mm-dd"
    Time,     // "hh:mm:ss"
    Decimal,  // floating point, currency, decimal: "0.00" by the column's decimals
    Integer,  // "0_ "
    Text,     // "@": codes keep their leading zeros
};

struct ExcelColumn {
    int column = -1;         // the model's column
    QString title;           // empty: the model's header text
    ExcelFieldType type = ExcelFieldType::Auto;
    bool showTime = false;   // a date-time column that shows its time
    bool hidden = false;     // left out of the workbook
    // The item role the cell value is read from: the exact stored value
    // for numbers and dates (never the rounded text a grid shows); a
    // negative role reads the edit role, then the display role. A cell with
    // a check state writes its mark ("√" or nothing) whatever the role.
    int valueRole = -1;
    int decimals = 2; // the decimals a Decimal column shows (its cells keep every digit)
};

// What a checked check-box cell writes.
inline const QString kExcelCheckMark = QStringLiteral("√");

// The cell number format of a column type (Excel syntax); a Decimal column
// shows its decimals ("0.000" for 3, "0" for none).
QString ExcelNumberFormat(ExcelFieldType type, bool showTime, int decimals = 2);
