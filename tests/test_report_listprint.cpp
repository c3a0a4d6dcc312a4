// The plain table print of an item model: title, page header, column titles
// on every page, grid, footer with the page number, paper and orientation.
#include "core/report/ReportListPrint.h"
#include "core/report/ReportOutput.h"
#include "core/report/ReportPreview.h"
#include "support/ReportTestTools.h"
#include "support/TestSupport.h"

#include <QStandardItemModel>

namespace {

// Builds a four-column model with the given number of rows. Codes are zero-padded to five digits,
// so row 0 gives SP00001 and row 89 gives SP00090. With a fixed width, no code is contained in
// another, so a text search finds only its own row. Quantities are r*3 with two decimals and are
// right-aligned, which layoutOfTheTable expects to carry into the template.
std::unique_ptr<QStandardItemModel> stockModel(int rows)
{
    auto model = std::make_unique<QStandardItemModel>(rows, 4);
    model->setHorizontalHeaderLabels({QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                                      QStringLiteral("库存数量")});
    for (int r = 0; r < rows; ++r) {
        model->setItem(r, 0, new QStandardItem(QStringLiteral("SP%1").arg(r + 1, 5, 10, QLatin1Char('0'))));
        model->setItem(r, 1, new QStandardItem(QStringLiteral("办公用品第%1种[散装]").arg(r + 1)));
        model->setItem(r, 2, new QStandardItem(QStringLiteral("个")));
        auto *qty = new QStandardItem(QStringLiteral("%1.00").arg(r * 3));
        qty->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model->setItem(r, 3, qty);
    }
    return model;
}

// Returns the path even when the export fails; the error only goes to the warning log, so a
// failure shows up later as a failing PDF check. The caller owns dir and must keep it alive while
// the file is read.
QString writePdf(const QStandardItemModel &model, const ListPrintOptions &o, const QTemporaryDir &dir)
{
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    QString error;
    if (!ExportReportPdf(PrepareListPrint(&model, o), pdf, &error))
        qWarning("%s", qPrintable(error));
    return pdf;
}

} // namespace

class TestReportListPrint : public QObject {
    Q_OBJECT
private slots:
    void listOverSeveralPages()
    {
        KG_NEED_PDF_TOOLS();
        // Ninety rows are expected to need at least two portrait A4 pages.
        auto model = stockModel(90);
        ListPrintOptions o;
        o.title = QStringLiteral("商品库存表");
        o.titleAlign = 1;
        o.header = QStringLiteral("仓库：[全部]");
        o.footer = QStringLiteral("制表日期：2026-03-15");
        QTemporaryDir dir;
        const QString pdf = writePdf(*model, o, dir);
        const int pages = PdfPageCount(pdf);
        QVERIFY(pages >= 2);
        const QSizeF size = PdfPageSize(pdf);
        QVERIFY(size.width() < size.height()); // portrait A4
        int rowsSeen = 0;
        for (int p = 1; p <= pages; ++p) {
            const QString text = PdfText(pdf, p);
            // The title sits in the report title band, so it must appear on page 1 and nowhere
            // else. The page header, the column titles and the footer are checked on every page.
            QCOMPARE(text.contains(QStringLiteral("商品库存表")), p == 1);
            QVERIFY2(text.contains(QStringLiteral("仓库：[全部]")), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("商品编码")) && text.contains(QStringLiteral("库存数量")));
            // pdftotext approximates the four blanks before the page number.
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("制表日期：2026-03-15 +第%1页").arg(p))),
                     qPrintable(text));
            // Counts each code once for every page that shows it. Because no code contains
            // another, a total of exactly 90 means no row was lost or printed twice across a page
            // break.
            for (int r = 1; r <= 90; ++r)
                if (text.contains(QStringLiteral("SP%1").arg(r, 5, 10, QLatin1Char('0'))))
                    ++rowsSeen;
        }
        QCOMPARE(rowsSeen, 90); // every row once
        // The last model row must land on the last page.
        QVERIFY(PdfText(pdf, pages).contains(QStringLiteral("办公用品第90种[散装]")));
    }

    // The row names give code 9 as A4 and code 8 as A3. Sizes are in PDF points, and landscape
    // swaps them: A4 landscape is 841.9 wide by 595.3 high.
    void paperAndOrientation_data()
    {
        QTest::addColumn<int>("paperCode");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QSizeF>("points");
        QTest::newRow("A4 landscape") << 9 << true << QSizeF(841.9, 595.3);
        QTest::newRow("A3 portrait") << 8 << false << QSizeF(841.9, 1190.6);
        QTest::newRow("A3 landscape") << 8 << true << QSizeF(1190.6, 841.9);
    }
    void paperAndOrientation()
    {
        KG_NEED_PDF_TOOLS();
        QFETCH(int, paperCode);
        QFETCH(bool, landscape);
        QFETCH(QSizeF, points);
        auto model = stockModel(3);
        ListPrintOptions o;
        o.title = QStringLiteral("清单");
        o.paperCode = paperCode;
        o.landscape = landscape;
        QTemporaryDir dir;
        const QString pdf = writePdf(*model, o, dir);
        const QSizeF size = PdfPageSize(pdf);
        // Allows under one point of rounding on each side; on failure the message shows the
        // measured width and height.
        QVERIFY2(qAbs(size.width() - points.width()) < 1 && qAbs(size.height() - points.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        // Without a footer text only the page number is printed.
        QVERIFY(PdfText(pdf, 1).contains(QStringLiteral("第1页")));
    }

    // The columns share the width inside the margins, title and page
    // header follow their alignment codes, numbers keep the model's
    // alignment.
    void layoutOfTheTable()
    {
        auto model = stockModel(5);
        ListPrintOptions o;
        o.title = QStringLiteral("T");
        // Code 2 is expected to give a right-aligned title and code 1 a centred page header, as
        // the asserts below check.
        o.titleAlign = 2;
        o.header = QStringLiteral("H");
        o.headerAlign = 1;
        o.landscape = true;
        o.footer = QStringLiteral("制表日期：2026-03-15");
        // The template is used for the geometry checks and the prepared document for the footer
        // text; both are built from the same options.
        const ReportTemplate t = MakeListTemplate(model.get(), o);
        const ReportDocument doc = PrepareListPrint(model.get(), o);
        // In the document's own page text, the footer and the page number are joined by exactly
        // four blanks. Only the pdftotext output needed the looser pattern.
        QVERIFY(doc.pageText(0).endsWith(QStringLiteral("制表日期：2026-03-15    第1页")));
        QCOMPARE(t.band(ReportBandKind::ReportTitle)->objects[0].hAlign, ReportHAlign::Right);
        QCOMPARE(t.band(ReportBandKind::ReportTitle)->objects[0].fontFamily, QStringLiteral("黑体"));
        QVERIFY(t.band(ReportBandKind::ReportTitle)->objects[0].bold);
        QCOMPARE(t.band(ReportBandKind::PageHeader)->objects[0].hAlign, ReportHAlign::Center);
        const auto &cells = t.band(ReportBandKind::MasterData)->objects;
        QCOMPARE(cells.size(), 4);
        // The first cell starts at 0 and the last ends at the printable width within 1e-6. So the
        // four column widths add up to the width inside the margins.
        QCOMPARE(cells[0].rect.left(), 0.0);
        QVERIFY(qAbs(cells[3].rect.right() - t.printableSize().width()) < 1e-6);
        QVERIFY(cells[1].rect.width() > cells[2].rect.width()); // names wider than units
        QCOMPARE(cells[3].hAlign, ReportHAlign::Right);
        // Every data cell carries FrameAll, which draws the table grid.
        QCOMPARE(cells[0].frame, int(FrameAll));
        QCOMPARE(t.band(ReportBandKind::ColumnHeader)->objects[1].text, QStringLiteral("商品名称"));
    }

    void emptyModelPrintsTheFrame()
    {
        // An empty model must still give one page that carries the column titles.
        auto model = stockModel(0);
        ListPrintOptions o;
        o.title = QStringLiteral("空表");
        const ReportDocument doc = PrepareListPrint(model.get(), o);
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(doc.pageText(0).contains(QStringLiteral("商品名称")));
    }

    void showListPrintOpensThePreview()
    {
        auto model = stockModel(200);
        ListPrintOptions o;
        o.title = QStringLiteral("预览");
        int pages = 0;
        // The hook takes the place of the interactive preview and runs inside ShowListPrint. It
        // checks that lastPage moves to the zero-based index pages - 1.
        SetReportPreviewHook([&](TReportPreview &preview) {
            pages = preview.pageCount();
            preview.lastPage();
            QCOMPARE(preview.currentPage(), pages - 1);
        });
        ShowListPrint(model.get(), o);
        // The lambda captures the local pages by reference. The hook is cleared before returning
        // so no later preview calls into a dead frame.
        SetReportPreviewHook({});
        QVERIFY(pages >= 4);
    }
};

QTEST_MAIN(TestReportListPrint)
#include "test_report_listprint.moc"
