/*
 * Sends a prepared report document to a QPrinter. PrintReport sets the printer to full page and
 * the report's layout, picks pages from the printer's range setting, chooses between driver copies
 * and repeated passes, and paints at printer resolution. PrintReportSilently builds a printer,
 * lets an optional hook adjust it, and checks that something can receive the output. It then
 * reports the failure or the success in a message box.
 */
#include "core/reportui/ReportPrinter.h"

#include "core/report/ReportDocument.h"
#include "core/report/ReportOutput.h"
#include "core/ui/MsgBox.h"

#include <QPageRanges>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace {

std::function<void(QPrinter &)> &printerHook()
{
    static std::function<void(QPrinter &)> hook;
    return hook;
}

// The pages the printer was set to: all, a range ("2-3", "1,4-5") or the
// page shown in the preview; 0-based.
QList<int> chosenPages(const ReportDocument &doc, const QPrinter &printer, int currentPage)
{
    // Printer page numbers are 1-based and converted here: range 2-3 on a 5-page document gives 1
    // and 2. Explicit ranges win; otherwise from/to apply, with toPage 0 meaning to the end.
    switch (printer.printRange()) {
    case QPrinter::PageRange: {
        QList<int> pages;
        const QPageRanges ranges = printer.pageRanges();
        for (int i = 0; i < doc.pageCount(); ++i)
            if (ranges.isEmpty() ? (i + 1 >= printer.fromPage() && (printer.toPage() == 0 || i + 1 <= printer.toPage()))
                                 : ranges.contains(i + 1))
                pages << i;
        return pages;
    }
    case QPrinter::CurrentPage:
        // A current page outside the document falls back to all pages.
        if (currentPage >= 0 && currentPage < doc.pageCount())
            return {currentPage};
        return AllReportPages(doc);
    default: return AllReportPages(doc);
    }
}

} // namespace

bool PrintReport(const ReportDocument &doc, QPrinter *printer, int copies, QString *error, int currentPage)
{
    // A stored number of copies may hold anything; a print stays bounded.
    copies = std::clamp(copies, 1, kMaxReportCopies);
    // Full page puts the painter's origin at the paper edge, so the report's own layout decides
    // the margins.
    printer->setFullPage(true);
    printer->setPageLayout(ReportPageLayout(doc));
    const QList<int> pages = chosenPages(doc, *printer, currentPage);
    // An empty selection fails before the painter opens, and the message tells an empty document
    // apart from a range that hits no page.
    if (pages.isEmpty()) {
        if (error)
            *error = doc.pageCount() == 0 ? QStringLiteral("没有可打印的页")
                                          : QStringLiteral("所选页码范围内没有可打印的页（共%1页）").arg(doc.pageCount());
        return false;
    }
    // The driver makes the copies when it can; otherwise the pages are sent
    // that many times.
    int passes = copies;
    if (printer->supportsMultipleCopies()) {
        printer->setCopyCount(copies);
        passes = 1;
    } else {
        // A copy count of 1 stops the driver from multiplying the repeated passes.
        printer->setCopyCount(1);
    }
    printer->setDocName(doc.title.isEmpty() ? QStringLiteral("库管") : doc.title);
    QPainter painter;
    // begin fails when the printer cannot be opened, and nothing has been printed at that point.
    if (!painter.begin(printer)) {
        if (error)
            *error = QStringLiteral("打印机(%1)无法使用").arg(printer->printerName());
        return false;
    }
    // The printer's dpi divided by 25.4 gives dots per millimetre; 1200 dpi gives about 47.2.
    const bool ok = PaintReportPages(doc, pages, printer, &painter, passes, printer->resolution() / 25.4);
    painter.end();
    if (!ok && error)
        *error = QStringLiteral("打印中断");
    return ok;
}

bool PrintReportSilently(const ReportDocument &doc, int copies, bool announce, QWidget *owner)
{
    QPrinter printer(QPrinter::HighResolution);
    if (printerHook())
        printerHook()(printer);
    QString error;
    bool ok = false;
    // Native output needs a chosen printer or a system default; file output needs a file name.
    const bool noPrinter = printer.outputFormat() == QPrinter::NativeFormat
                               ? printer.printerName().isEmpty() && QPrinterInfo::defaultPrinter().isNull()
                               : printer.outputFileName().isEmpty();
    if (noPrinter)
        error = QStringLiteral("没有安装打印机");
    else
        ok = PrintReport(doc, &printer, copies, &error);
    if (!ok) {
        ErrorBox(owner, QStringLiteral("打印失败！"), error);
        return false;
    }
    if (announce)
        MsgBox(owner, QStringLiteral("打印完成！"), QStringLiteral("提示："), MsgIcon::None);
    return true;
}

void SetReportPrinterHook(std::function<void(QPrinter &)> hook) { printerHook() = std::move(hook); }
