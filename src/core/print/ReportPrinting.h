#pragma once
// The bridge from print formats and print variables to the report layer:
// how a document window prints with its template, how a report window loads
// its template, and the plain list print.
//
//   PrintFormat pf = GetBillPrintFormat("RKD");
//   if (pf.fileName.isEmpty()) return;            // no template: plain list or nothing
//   Report rep;
//   QString error;
//   if (!rep.load(pf.fileName, &error)) ...
//   DbRowsSource head({headRow}), lines(lineRows);
//   rep.setLines(&lines);
//   rep.setRowsPerPage(pf.allRows);
//   UsePrintValues(rep, &head, &lines, amountText, caption);
//   PrintPrepared(rep.prepare(), pf, owner);      // preview or print, copies
#include "core/print/PrintFormat.h"
#include "core/print/PrintVariables.h"
#include "core/report/ReportListPrint.h"

#include <QString>

class QAbstractItemModel;
class QTableView;
class QWidget;
class Report;
class ReportDocument;
class ReportRowSource;

// The head (its row headRow) and the lines as the variable resolver reads
// them; the current line is clamped into the lines (the first line before
// printing starts, the last one after it ends).
PrintRecords PrintRecordsOf(const ReportRowSource *head, const ReportRowSource *lines, int currentLine, int headRow = 0);

// Every variable of the report goes through GetPrintValue with the line
// being printed; "empty" leaves the name to the report (line fields).
// head and lines must outlive the report's prepare().
void UsePrintValues(Report &report, const ReportRowSource *head, const ReportRowSource *lines, const QString &amount,
                    const QString &title);

// The report template of a short name loaded into the report. fileName is
// empty when there is none or it cannot be read; error then says why when
// a file was there.
PrintFormat GetReportPrintFormat(const QString &shortName, Report &report, QString *error = nullptr);

// Shows the preview when the format asks for it, else prints on the default
// printer with the format's copies (at least one).
// Returns false when a silent print failed (its reason already shown), so a
// caller announces "打印完成！" only after a print that happened.
bool PrintPrepared(const ReportDocument &doc, const PrintFormat &format, QWidget *owner = nullptr);

// A list without a template as a plain table in the preview: title and its
// alignment (0 left, 1 centre, else right), an optional page header with
// its alignment, the footer before the page number, orientation (landscape
// when not 0; a list too wide for portrait turns landscape by itself) and
// paper (9 A4, 8 A3). Columns a grid hides are not printed.
void PrintDataSet(const QString &title, const QString &header, const QString &footer, int headerAlign, int titleAlign,
                  int landscape, int paper, const QAbstractItemModel *dataSet, QWidget *parent = nullptr);
// The same for what a grid shows: its visible columns in their shown order.
void PrintDataSet(const QString &title, const QString &header, const QString &footer, int headerAlign, int titleAlign,
                  int landscape, int paper, const QTableView *grid, QWidget *parent = nullptr);

// The columns a list prints, each with the kind its grid column gives
// (check box, number, date, code, or text that may wrap): every column the
// model's grid descriptors do not hide, or, for a view, the columns it
// shows in their shown order.
QList<ListPrintColumn> ListPrintColumnsOf(const QAbstractItemModel *model);
QList<ListPrintColumn> ListPrintColumnsOf(const QTableView *view);
