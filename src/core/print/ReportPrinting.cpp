/*
 * Connects the print variables and print formats to the report layer. PrintRecordsOf wraps a head
 * row and the line rows in the readers that GetPrintValue uses. UsePrintValues installs two
 * callbacks on a report: the account set's decimal groups, and a value callback that rebuilds
 * PrintRecords from the report's current row for each variable. GetReportPrintFormat loads a
 * format's template into a report, and PrintPrepared previews or prints the prepared document. The
 * list print takes its columns from the grid model behind any proxies, or from a table view's
 * visible columns in their shown order, and passes them with the page options to ShowListPrint.
 */
#include "core/print/ReportPrinting.h"

#include "core/report/Report.h"
#include "core/report/ReportData.h"
#include "core/report/ReportListPrint.h"
#include "core/reportui/ListPrintPreview.h"
#include "core/reportui/ReportPrinter.h"
#include "core/reportui/ReportPreview.h"

#include "core/grid/FieldFormat.h"
#include "core/grid/GridModel.h"
#include "core/session/DataModule.h"

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

PrintRecords PrintRecordsOf(const ReportRowSource *head, const ReportRowSource *lines, int currentLine, int headRow)
{
    PrintRecords r;
    // A head row out of range leaves head unset, so head references give kPrintEmpty and head keys
    // are empty.
    if (head && headRow >= 0 && headRow < head->rowCount())
        r.head = [head, headRow](const QString &field) { return head->value(headRow, field); };
    r.lineCount = lines ? lines->rowCount() : 0;
    if (lines) r.line = [lines](int line, const QString &field) { return lines->value(line, field); };
    // With 5 lines, a row of −1 (before the report places lines) becomes 0 and a row of 5 (after
    // the last) becomes 4. With no lines it stays −1.
    r.currentLine = r.lineCount > 0 ? std::clamp(currentLine, 0, r.lineCount - 1) : -1;
    return r;
}

void UsePrintValues(Report &report, const ReportRowSource *head, const ReportRowSource *lines, const QString &amount,
                    const QString &title)
{
    // The value callback keeps this pointer, together with head and lines, so each must outlive
    // every call the report makes to it.
    Report *rep = &report;
    // Where a template fixed the decimals of a field of the account set's
    // decimal groups, the set's decimals print instead.
    QVector<DecimalGroup> groups;
    try {
        // The groups are loaded once here and copied into the callback, so prepare() asks the
        // database for no decimals.
        if (FormDM) groups = LoadDecimalGroups(FormDM->MainConnection);
    } catch (const DbError &) {
        // Without the groups the template's own decimals stand.
    }
    report.setFieldDecimals([groups](const QString &field) { return GroupDecimals(groups, field); });
    report.setValueCallback([rep, head, lines, amount, title](const QString &name) -> QVariant {
        // The current row is read at each call, so line variables follow the line the report is
        // placing.
        return GetPrintValue(PrintRecordsOf(head, lines, rep->currentRow()), name, amount, title);
    });
}

PrintFormat GetReportPrintFormat(const QString &shortName, Report &report, QString *error)
{
    PrintFormat pf = GetReportPrintFormat(shortName);
    // A template that fails to load clears fileName, so callers only test fileName; error keeps
    // the load's reason.
    if (!pf.fileName.isEmpty() && !report.load(pf.fileName, error)) pf.fileName.clear();
    return pf;
}

bool PrintPrepared(const ReportDocument &doc, const PrintFormat &format, QWidget *owner)
{
    if (format.preview) {
        ShowReportPreview(doc, owner);
        return true;
    }
    // Zero or negative copies still print once.
    return PrintReportSilently(doc, std::max(1, format.allCopies), false, owner);
}

namespace {
// The grid model under a chain of proxies, or nullptr. The grid's proxies
// sort and filter rows and keep its columns as they are.
const GridModel *gridModelOf(const QAbstractItemModel *model)
{
    // Proxies are unwrapped one at a time until a GridModel turns up or a model is neither a
    // GridModel nor a proxy.
    while (model) {
        if (const auto *grid = qobject_cast<const GridModel *>(model))
            return grid;
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model);
        model = proxy ? proxy->sourceModel() : nullptr;
    }
    return nullptr;
}

ListColumnKind kindOf(const GridColumn &c)
{
    // Check boxes come first. Looked-up and display-text columns print as text even when their
    // field is numeric.
    if (c.checkBox)
        return ListColumnKind::Check;
    if (!c.lookup.isEmpty() || c.displayText)
        return ListColumnKind::Text;
    switch (c.type) {
    case FieldType::Decimal:
    case FieldType::Integer: return ListColumnKind::Number;
    case FieldType::Date:
    case FieldType::DateTime: return ListColumnKind::Date;
    case FieldType::Text: break;
    }
    // Only text columns reach this point; goods codes and barcodes get the code kind.
    if (c.goodsRole == GoodsRole::Code || c.goodsRole == GoodsRole::Barcode)
        return ListColumnKind::Code;
    return ListColumnKind::Auto;
}

void printList(const QString &title, const QString &header, const QString &footer, int headerAlign, int titleAlign,
               int landscape, int paper, const QAbstractItemModel *dataSet, const QList<ListPrintColumn> &columns,
               QWidget *parent)
{
    ListPrintOptions o;
    o.title = title;
    o.titleAlign = titleAlign;
    o.header = header;
    o.headerAlign = headerAlign;
    o.footer = footer;
    o.landscape = landscape != 0;
    o.paperCode = paper;
    o.columns = columns;
    ShowListPrint(dataSet, o, parent);
}
} // namespace

QList<ListPrintColumn> ListPrintColumnsOf(const QAbstractItemModel *model)
{
    QList<ListPrintColumn> out;
    if (!model)
        return out;
    const GridModel *grid = gridModelOf(model);
    // The grid's descriptors count only when they match the model's columns one to one. Otherwise
    // every column prints, with the automatic kind.
    const bool described = grid && grid->columnCount() == model->columnCount();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (described && !grid->column(c).visible)
            continue;
        out << ListPrintColumn {c, described ? kindOf(grid->column(c)) : ListColumnKind::Auto};
    }
    return out;
}

QList<ListPrintColumn> ListPrintColumnsOf(const QTableView *view)
{
    QList<ListPrintColumn> out;
    const QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model)
        return out;
    const QList<ListPrintColumn> described = ListPrintColumnsOf(model);
    const QHeaderView *h = view->horizontalHeader();
    // Visual order drives the output. Hidden sections are skipped, and so are columns the model
    // pass dropped, because the inner loop finds no entry for them.
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (logical < 0 || h->isSectionHidden(logical))
            continue;
        for (const ListPrintColumn &c : described)
            if (c.column == logical)
                out << c;
    }
    return out;
}

void PrintDataSet(const QString &title, const QString &header, const QString &footer, int headerAlign, int titleAlign,
                  int landscape, int paper, const QAbstractItemModel *dataSet, QWidget *parent)
{
    printList(title, header, footer, headerAlign, titleAlign, landscape, paper, dataSet, ListPrintColumnsOf(dataSet),
              parent);
}

void PrintDataSet(const QString &title, const QString &header, const QString &footer, int headerAlign, int titleAlign,
                  int landscape, int paper, const QTableView *grid, QWidget *parent)
{
    printList(title, header, footer, headerAlign, titleAlign, landscape, paper, grid ? grid->model() : nullptr,
              ListPrintColumnsOf(grid), parent);
}
