// The sample purchase receipt template filled the way a document window
// fills it: head fields and the amount in capitals through the callback,
// the page subtotal through the line notices, the lines read by the report.
// Rendered to PDF, shown in the preview and printed silently.
#include "core/report/Report.h"
#include "core/report/ReportData.h"
#include "core/report/ReportExpr.h"
#include "core/report/ReportOutput.h"
#include "core/reportui/ReportPrinter.h"
#include "core/reportui/ReportPreview.h"
#include "support/ReportTestTools.h"
#include "support/TestSupport.h"

#include "core/ui/FileDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

namespace {

// Resolves the receipt template through KUGUAN_SOURCE_DIR, which is fixed at build time, so the
// path does not depend on the working directory.
QString sampleFile()
{
    return QStringLiteral(KUGUAN_SOURCE_DIR "/data/templates/RKD.kgr");
}

// A stand-in for the amount in capitals; the real conversion lives with the
// print variables.
QString capitalsStub(const QString &amount) { return QStringLiteral("大写") + amount; }

// The receipt with its head, ten lines and the window's print logic.
struct ReceiptPrint {
    // The line table with seven columns named as the template reads them. The constructor adds the
    // rows, and the line notices and the value callback read JE back from it.
    TableRowSource lines {{QStringLiteral("XH"), QStringLiteral("SPBM"), QStringLiteral("SPMC"), QStringLiteral("JLDW"),
                           QStringLiteral("SL"), QStringLiteral("DJ"), QStringLiteral("JE")}};
    // Head fields answered to SQL_ZB names. ZJE starts empty and is filled with the sum of the
    // line amounts before any callback can read it.
    QMap<QString, QString> head {{QStringLiteral("ID"), QStringLiteral("RKD20260315001")},
                                 {QStringLiteral("RQ"), QStringLiteral("2026-03-15")},
                                 {QStringLiteral("CKMC"), QStringLiteral("主仓库")},
                                 {QStringLiteral("GHSMC"), QStringLiteral("华东五金公司")},
                                 {QStringLiteral("ZDR"), QStringLiteral("张三")},
                                 {QStringLiteral("SHR"), QStringLiteral("李四")},
                                 {QStringLiteral("ZJE"), QString()}};
    // Seven lines per page, so 10 lines make 2 pages (7 + 3) and 16 make 3 (7 + 7 + 2), the counts
    // the tests expect.
    int rowsPerPage = 7;
    // The running amount of the current page, fed by the line notices. pageSubtotal holds its text
    // once a page closes, and CurrentXJ returns that text.
    ReportExactSum running;
    QString pageSubtotal;
    Report report;

    // Builds lineCount rows, then loads the template (a load failure aborts the run through
    // qFatal). It then wires the lines, page size, notices and value callback into report, so
    // report.prepare() belongs after construction.
    explicit ReceiptPrint(int lineCount)
    {
        ReportExactSum total;
        for (int i = 1; i <= lineCount; ++i) {
            const QString je = QStringLiteral("%1.50").arg(i * 10);
            lines.addRow({i, QStringLiteral("0101%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("商品%1号").arg(i),
                          QStringLiteral("个"), QStringLiteral("%1").arg(i), QStringLiteral("10.5"), je});
            // Summed exactly from the text; ten lines give 555.00, the total the last page shows.
            total.add(je);
        }
        head[QStringLiteral("ZJE")] = total.text();
        QString error;
        if (!report.load(sampleFile(), &error))
            qFatal("%s", qPrintable(error));
        report.setLines(&lines);
        report.setRowsPerPage(rowsPerPage);
        // The first notice restarts the sum with its row's amount. The second adds each further
        // row's amount and, when it closes a page, publishes the sum as pageSubtotal.
        report.setLineNotices(
            [this](int row) {
                running.clear();
                running.add(lines.value(row, QStringLiteral("JE")));
            },
            [this](int row, bool pastEnd) {
                if (!pastEnd)
                    running.add(lines.value(row, QStringLiteral("JE")));
                // Rows count from 0, so recNo is the 1-based record number. Past the end it is the
                // row count, which closes the last page however full it is.
                const int recNo = pastEnd ? lines.rowCount() : row + 1;
                // With 10 lines, record 7 closes page 1 at 283.50 (10.50 through 70.50). The
                // past-end notice then closes page 2 at 271.50 (80.50 + 90.50 + 100.50).
                if (recNo % rowsPerPage == 0 || pastEnd) {
                    pageSubtotal = running.text();
                    // The sum is kept after the last record so the past-end notice publishes the
                    // same subtotal again. With 14 lines, record 14 is both a page end and the
                    // last record, and clearing there would leave the past-end notice an empty
                    // sum.
                    if (recNo < lines.rowCount())
                        running.clear();
                }
            });
        // Answers the template's names: the fixed names first, then any name whose prefix is
        // SQL_ZB in any letter case, looked up in head by its upper-cased field. Everything else
        // gets kReportEmpty.
        report.setValueCallback([this](const QString &name) -> QVariant {
            if (name == QLatin1String("CurrentXJ"))
                return pageSubtotal;
            if (name == QLatin1String("TITLE"))
                return QStringLiteral("测试单位采购入库单");
            if (name == QLatin1String("DXJE"))
                return QStringLiteral("合计：") + capitalsStub(head[QStringLiteral("ZJE")]) + QStringLiteral(" ￥") +
                       head[QStringLiteral("ZJE")];
            QString prefix;
            const QString field = ReportFieldOfName(name, &prefix);
            if (prefix.compare(QLatin1String("SQL_ZB"), Qt::CaseInsensitive) == 0)
                return head.value(field.toUpper());
            return kReportEmpty;
        });
    }
};

} // namespace

class TestReportSample : public QObject {
    Q_OBJECT
private slots:
    void sampleReceiptToPdf()
    {
        KG_NEED_PDF_TOOLS();
        ReceiptPrint print(10);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("rkd.pdf"));
        QString error;
        QVERIFY2(ExportReportPdf(print.report.prepare(), pdf, &error), qPrintable(error));
        // 10 lines at 7 per page give 2 pages.
        QCOMPARE(PdfPageCount(pdf), 2);
        const QString p1 = PdfText(pdf, 1);
        const QString p2 = PdfText(pdf, 2);
        QVERIFY2(p1.contains(QStringLiteral("测试单位采购入库单")), qPrintable(p1));
        QVERIFY(p1.contains(QStringLiteral("单据编号：RKD20260315001")));
        QVERIFY(p1.contains(QStringLiteral("华东五金公司")));
        QVERIFY(p1.contains(QStringLiteral("第1页 共2页")));
        QVERIFY(p1.contains(QStringLiteral("商品7号")) && !p1.contains(QStringLiteral("商品8号")));
        // Lines 1-7: 10.50 + 20.50 + ... + 70.50.
        QVERIFY2(p1.contains(QStringLiteral("本页小计：283.50")), qPrintable(p1));
        // The DXJE total appears on the last page only.
        QVERIFY(!p1.contains(QStringLiteral("合计：")));
        QVERIFY(p2.contains(QStringLiteral("第2页 共2页")));
        QVERIFY(p2.contains(QStringLiteral("商品10号")));
        QVERIFY2(p2.contains(QStringLiteral("本页小计：271.50")), qPrintable(p2));
        QVERIFY(p2.contains(QStringLiteral("合计：大写555.00 ￥555.00")));
        QVERIFY(p2.contains(QStringLiteral("10.50"))); // unit price with two decimals
        QVERIFY(p2.contains(QStringLiteral("制单人：张三")));
        // Every page carries the document number as a barcode.
        KG_NEED_BARCODE_READER();
        for (int page = 1; page <= 2; ++page)
            QCOMPARE(PdfBarcodes(pdf, page), QStringList {QStringLiteral("CODE-128:RKD20260315001")});
    }

    // Drives the preview through its hook while it is shown: the page label and buttons, zoom, fit
    // and PDF export, over 16 lines on 3 pages.
    void previewPagesThrough()
    {
        ReceiptPrint print(16);
        int seenPages = 0;
        // The hook receives the shown preview; seenPages carries the page count out so the test
        // can tell the hook ran.
        SetReportPreviewHook([&](TReportPreview &preview) {
            QVERIFY(preview.isVisible());
            seenPages = preview.pageCount();
            auto *label = preview.findChild<QLabel *>(QStringLiteral("labelPage"));
            QVERIFY(label);
            // The label counts pages from 1 while currentPage counts from 0, so the last of three
            // pages is currentPage 2.
            QCOMPARE(label->text(), QStringLiteral("第 1 / 3 页"));
            QVERIFY(!preview.findChild<QToolButton *>(QStringLiteral("tbPrior"))->isEnabled());
            preview.findChild<QToolButton *>(QStringLiteral("tbNext"))->click();
            QCOMPARE(preview.currentPage(), 1);
            preview.findChild<QToolButton *>(QStringLiteral("tbLast"))->click();
            QCOMPARE(preview.currentPage(), 2);
            QCOMPARE(label->text(), QStringLiteral("第 3 / 3 页"));
            QVERIFY(!preview.findChild<QToolButton *>(QStringLiteral("tbNext"))->isEnabled());
            preview.nextPage(); // stays on the last page
            QCOMPARE(preview.currentPage(), 2);
            const QSize before = preview.shownImage().size();
            preview.findChild<QToolButton *>(QStringLiteral("tbZoomIn"))->click();
            QVERIFY(preview.shownImage().width() > before.width());
            preview.fitPage();
            QVERIFY(preview.shownImage().height() <= preview.height());
            preview.findChild<QToolButton *>(QStringLiteral("tbFirst"))->click();
            QCOMPARE(preview.currentPage(), 0);
            // The shown page is the rendered page, not a blank.
            const QImage img = preview.shownImage();
            // Samples every third pixel in each direction and counts those with lightness below
            // 100. More than 50 dark samples means text or rules were drawn.
            int dark = 0;
            for (int y = 0; y < img.height(); y += 3)
                for (int x = 0; x < img.width(); x += 3)
                    dark += img.pixelColor(x, y).lightness() < 100;
            QVERIFY(dark > 50);
            QTemporaryDir dir;
            QVERIFY(preview.exportPdf(dir.filePath(QStringLiteral("p.pdf"))));
        });
        ShowReportPreview(print.report.prepare());
        // Cleared after each preview because the hook captures this test's locals by reference;
        // left set, a later preview would run it over destroyed variables.
        SetReportPreviewHook({});
        // Checked after ShowReportPreview returns, which shows the hook was called.
        QCOMPARE(seenPages, 3);
    }

    // Fitting the page or its width shows the zoom it came to in the zoom
    // box; the steps show again when chosen.
    void zoomBoxFollowsTheFit()
    {
        ReceiptPrint print(16);
        SetReportPreviewHook([&](TReportPreview &preview) {
            auto *box = preview.findChild<QComboBox *>(QStringLiteral("comboZoom"));
            QVERIFY(box);
            QCOMPARE(box->currentText(), QStringLiteral("100%"));
            const int steps = box->count();
            // A 700 by 500 window is smaller than the page at 100%, so fitting the whole page must
            // zoom out.
            preview.resize(700, 500);
            preview.findChild<QToolButton *>(QStringLiteral("tbWholePage"))->click();
            QVERIFY(preview.zoom() < 1);
            // The fitted zoom shows rounded to whole percent, so a zoom of 0.634 shows as 63%.
            const QString fitted = QStringLiteral("%1%").arg(qRound(preview.zoom() * 100));
            QCOMPARE(box->currentText(), fitted);
            // The fitted zoom is none of the steps, so the box gains exactly one entry for it.
            QCOMPARE(box->count(), steps + 1);
            // Entries stay in order of zoom.
            for (int i = 1; i < box->count(); ++i)
                QVERIFY(box->itemData(i).toDouble() > box->itemData(i - 1).toDouble());
            preview.findChild<QToolButton *>(QStringLiteral("tbFitWidth"))->click();
            QCOMPARE(box->currentText(), QStringLiteral("%1%").arg(qRound(preview.zoom() * 100)));
            // Fitting the width replaces the earlier fitted entry rather than adding a second.
            QCOMPARE(box->count(), steps + 1); // one fitted entry at a time
            preview.findChild<QToolButton *>(QStringLiteral("tbZoomIn"))->click();
            // Zooming by a step removes the fitted entry and selects a step whose data matches the
            // zoom.
            QCOMPARE(box->count(), steps);
            QCOMPARE(qRound(box->currentData().toDouble() * 100), qRound(preview.zoom() * 100));
            // Choosing a step from the box zooms to it.
            box->setCurrentIndex(box->findText(QStringLiteral("50%")));
            // setCurrentIndex does not emit activated, which QComboBox emits only on a user's
            // choice, so the test emits it to reach the preview's handler.
            emit box->activated(box->currentIndex());
            QCOMPARE(preview.zoom(), 0.5);
        });
        ShowReportPreview(print.report.prepare());
        SetReportPreviewHook({});
    }

    // The print dialog offers all pages, a page range and the shown page;
    // the chosen pages are the ones printed.
    void printDialogOffersAPageRange()
    {
        KG_NEED_PDF_TOOLS();
        ReceiptPrint print(16);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("range.pdf"));
        // One prepared document is shown four times, once per choice.
        const ReportDocument doc = print.report.prepare();
        QCOMPARE(doc.pageCount(), 3);
        struct Choice { QPrinter::PrintRange range; int from, to; QList<int> pages; };
        // A range past the end is clipped, so 3 to 9 prints page 3 only. The current page is page
        // 2 because the preview hook moves to index 1 before printing.
        const QList<Choice> choices{{QPrinter::PageRange, 2, 3, {2, 3}},
                                    {QPrinter::PageRange, 3, 9, {3}},
                                    {QPrinter::CurrentPage, 0, 0, {2}},
                                    {QPrinter::AllPages, 0, 0, {1, 2, 3}}};
        for (const Choice &choice : choices) {
            // Removed first so the page count below reads this round's output, not the previous
            // round's.
            QFile::remove(out);
            bool offered = false;
            // Acts for the user in the dialog. It records whether the range and current-page
            // options and the 1 to 3 bounds were offered, points the printer at a PDF file and
            // applies the choice; returning true accepts the dialog.
            SetReportPrintDialogHook([&](QPrintDialog &dialog) {
                offered = dialog.testOption(QAbstractPrintDialog::PrintPageRange)
                          && dialog.testOption(QAbstractPrintDialog::PrintCurrentPage) && dialog.minPage() == 1
                          && dialog.maxPage() == 3;
                QPrinter *printer = dialog.printer();
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(out);
                printer->setPrintRange(choice.range);
                if (choice.range == QPrinter::PageRange) printer->setFromTo(choice.from, choice.to);
                return true;
            });
            SetReportPreviewHook([&](TReportPreview &preview) {
                preview.setPage(1);
                preview.findChild<QToolButton *>(QStringLiteral("tbPrint"))->click();
            });
            ShowReportPreview(doc);
            QVERIFY(offered);
            QCOMPARE(PdfPageCount(out), int(choice.pages.size()));
            // Each printed page is matched in order, by its 第N页 text, to the pages the choice
            // expects.
            for (int i = 0; i < choice.pages.size(); ++i)
                QVERIFY(PdfText(out, i + 1).contains(QStringLiteral("第%1页").arg(choice.pages[i])));
        }
        // Both hooks capture the loop's locals by reference, so they are cleared before the test
        // ends.
        SetReportPreviewHook({});
        SetReportPrintDialogHook({});
    }

    // The PDF export proposes the report's title as a plain file name.
    void pdfExportProposesAPlainName()
    {
        ReceiptPrint print(3);
        ReportDocument doc = print.report.prepare();
        // A title holding path parts, so the proposed name must lose its folders and leading dots.
        doc.title = QStringLiteral("../../某某/入库单");
        FileDialogRequest seen;
        SetFileDialogHook([&](const FileDialogRequest &r) {
            // Records the request and answers with no file name.
            seen = r;
            return QString();
        });
        SetReportPreviewHook([&](TReportPreview &preview) { preview.findChild<QToolButton *>(QStringLiteral("tbPdf"))->click(); });
        ShowReportPreview(doc);
        SetReportPreviewHook({});
        SetFileDialogHook({});
        QVERIFY(seen.save);
        QVERIFY(!seen.proposedName.contains('/') && !seen.proposedName.startsWith('.'));
        // The separators become underscores: ../../某某/入库单 yields a name ending in 某某_入库单.pdf, and
        // the whole name may neither start with a dot nor hold a slash.
        QVERIFY(seen.proposedName.endsWith(QStringLiteral("某某_入库单.pdf")));
    }

    void silentPrintWithCopiesAnnouncesDone()
    {
        KG_NEED_PDF_TOOLS();
        ReceiptPrint print(3);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("printed.pdf"));
        // Sends the silent print into a PDF file so the copies can be counted as pages.
        SetReportPrinterHook([&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
        });
        MsgRecorder msgs;
        QVERIFY(PrintReportSilently(print.report.prepare(), 2));
        SetReportPrinterHook({});
        // Exactly one message, the completion notice.
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("打印完成！"));
        QCOMPARE(msgs.lastCaption(), QStringLiteral("提示："));
        // Three lines fit on one page, so two copies give two PDF pages, and the second copy
        // carries the document number too.
        QCOMPARE(PdfPageCount(out), 2); // one page, two copies
        QVERIFY(PdfText(out, 2).contains(QStringLiteral("RKD20260315001")));
    }

    // A print that cannot happen is reported as failed, never as done.
    void failedPrintIsNotAnnouncedAsDone()
    {
        ReceiptPrint print(3);
        SetReportPrinterHook([&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            // A file in a folder that does not exist, so the printer has nowhere to write.
            printer.setOutputFileName(QStringLiteral("/nonexistent/dir/out.pdf"));
        });
        MsgRecorder msgs;
        QVERIFY(!PrintReportSilently(print.report.prepare(), 1));
        SetReportPrinterHook({});
        // sawText allows other messages, but the done message must not be among them.
        QVERIFY(msgs.sawText(QStringLiteral("打印失败！")));
        QVERIFY(!msgs.sawText(QStringLiteral("打印完成！")));
    }
};

QTEST_MAIN(TestReportSample)
#include "test_report_sample.moc"
