#pragma once
// The plain table print of any item model: title, optional page header,
// column titles on every page, grid lines, and a footer with the page number.
//
// Numbers, codes, dates and check marks are never cut: when the columns do
// not fit the paper, the list turns landscape, then takes a smaller font,
// then wraps the text columns (names, notes) over more lines; only a text
// that even then does not fit is shortened, visibly, with "…".
#include "core/report/ReportDocument.h"
#include "core/report/ReportTemplate.h"

#include <QList>
#include <QString>

class QAbstractItemModel;

enum class ListColumnKind {
    Auto,   // told by the values: check state, alignment, dates, numbers, codes
    Text,   // may wrap
    Code,   // codes, numbers kept as text: printed whole on one line
    Number, // printed whole on one line, right-aligned
    Date,   // printed whole on one line
    Check,  // a check box: "√" when checked, empty otherwise
};

struct ListPrintColumn {
    int column = -1; // the model's column
    ListColumnKind kind = ListColumnKind::Auto;
};

struct ListPrintOptions {
    QString title;
    QString header;           // page header, printed on every page when not empty
    QString footer;           // page footer text before the page number
    int titleAlign = 0;       // 0 left, 1 centre, anything else right
    int headerAlign = 0;      // the same codes
    bool landscape = false;
    int paperCode = 9;        // 9 A4, 8 A3
    // The columns printed, in this order; empty: every column of the model.
    QList<ListPrintColumn> columns;
};

// What a check-box cell prints when checked.
inline const QString kListCheckMark = QStringLiteral("√");

// The template the list print lays out: columns sized to their contents and
// spread over the page width, as described above.
ReportTemplate MakeListTemplate(const QAbstractItemModel *model, const ListPrintOptions &options);
// The pages of the list (shown by ShowListPrint, core/reportui/ListPrintPreview.h).
ReportDocument PrepareListPrint(const QAbstractItemModel *model, const ListPrintOptions &options);
