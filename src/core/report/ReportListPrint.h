#pragma once
// The plain table print of any item model: title, optional page header,
// column titles on every page, grid lines, and a footer with the page number.
#include "core/report/ReportDocument.h"
#include "core/report/ReportTemplate.h"

#include <QString>

class QAbstractItemModel;
class QWidget;

struct ListPrintOptions {
    QString title;
    QString header;           // page header, printed on every page when not empty
    QString footer;           // page footer text before the page number
    int titleAlign = 0;       // 0 left, 1 centre, anything else right
    int headerAlign = 0;      // the same codes
    bool landscape = false;
    int paperCode = 9;        // 9 A4, 8 A3
};

// The template the list print lays out (columns sized to their contents and
// spread over the page width). Cells read the model's display texts.
ReportTemplate MakeListTemplate(const QAbstractItemModel *model, const ListPrintOptions &options);
// The pages of the list.
ReportDocument PrepareListPrint(const QAbstractItemModel *model, const ListPrintOptions &options);
// Shows the list in the preview window (modal).
void ShowListPrint(const QAbstractItemModel *model, const ListPrintOptions &options, QWidget *parent = nullptr);
