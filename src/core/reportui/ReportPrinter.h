#pragma once
// A prepared report on a printer.
#include <QString>
#include <functional>

class QPrinter;
class QWidget;
class ReportDocument;

// At most this many copies of one print.
inline constexpr int kMaxReportCopies = 100;

// Prints the pages the printer is set to (all, a page range, or
// currentPage, 0-based, for "current page") copies times (1 to
// kMaxReportCopies).
bool PrintReport(const ReportDocument &doc, QPrinter *printer, int copies = 1, QString *error = nullptr,
                 int currentPage = -1);

// Prints on the default printer without a dialog; then shows "打印完成！"
// when announce is set, or the failure and its reason. True when printed.
bool PrintReportSilently(const ReportDocument &doc, int copies = 1, bool announce = true, QWidget *owner = nullptr);

// Lets tests (or a set-up) adjust the printer before a silent print, for
// example to print into a PDF file. Pass an empty function to remove.
void SetReportPrinterHook(std::function<void(QPrinter &)> hook);
