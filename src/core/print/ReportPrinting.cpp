#include "core/print/ReportPrinting.h"

#include "core/report/Report.h"
#include "core/report/ReportData.h"
#include "core/report/ReportListPrint.h"
#include "core/report/ReportOutput.h"
#include "core/report/ReportPreview.h"

#include <algorithm>

PrintRecords PrintRecordsOf(const ReportRowSource *head, const ReportRowSource *lines, int currentLine, int headRow)
{
    PrintRecords r;
    if (head && headRow >= 0 && headRow < head->rowCount())
        r.head = [head, headRow](const QString &field) { return head->value(headRow, field); };
    r.lineCount = lines ? lines->rowCount() : 0;
    if (lines) r.line = [lines](int line, const QString &field) { return lines->value(line, field); };
    r.currentLine = r.lineCount > 0 ? std::clamp(currentLine, 0, r.lineCount - 1) : -1;
    return r;
}

void UsePrintValues(Report &report, const ReportRowSource *head, const ReportRowSource *lines, const QString &amount,
                    const QString &title)
{
    Report *rep = &report;
    report.setValueCallback([rep, head, lines, amount, title](const QString &name) -> QVariant {
        return GetPrintValue(PrintRecordsOf(head, lines, rep->currentRow()), name, amount, title);
    });
}

PrintFormat GetReportPrintFormat(const QString &shortName, Report &report, QString *error)
{
    PrintFormat pf = GetReportPrintFormat(shortName);
    if (!pf.fileName.isEmpty() && !report.load(pf.fileName, error)) pf.fileName.clear();
    return pf;
}

bool PrintPrepared(const ReportDocument &doc, const PrintFormat &format, QWidget *owner)
{
    if (format.preview) {
        ShowReportPreview(doc, owner);
        return true;
    }
    return PrintReportSilently(doc, std::max(1, format.allCopies), false, owner);
}

void PrintDataSet(const QString &title, const QString &header, const QString &footer, int headerAlign, int titleAlign,
                  int landscape, int paper, const QAbstractItemModel *dataSet, QWidget *parent)
{
    ListPrintOptions o;
    o.title = title;
    o.titleAlign = titleAlign;
    o.header = header;
    o.headerAlign = headerAlign;
    o.footer = footer;
    o.landscape = landscape != 0;
    o.paperCode = paper;
    ShowListPrint(dataSet, o, parent);
}
