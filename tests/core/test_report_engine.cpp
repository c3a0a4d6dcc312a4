// The report layer's filling and layout: template files, expressions and the
// variable callback, line notices, rows per page, page breaks, sums, page
// numbers, pictures and barcodes, checked on the prepared pages and on the
// PDF the layer writes.
#include "core/report/Report.h"
#include "core/report/ReportData.h"
#include "core/report/ReportExpr.h"
#include "core/report/ReportOutput.h"
#include "support/ReportTestTools.h"
#include "support/CoreTestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

// Builds a single text object. Word wrap is switched off and the frame defaults to FrameNone, so
// callers only pass the name, rect, source text and, where wanted, a frame.
ReportObject text(const QString &name, const QRectF &rect, const QString &t, int frame = FrameNone)
{
    ReportObject o;
    o.kind = ReportObjectKind::Text;
    o.name = name;
    o.rect = rect;
    o.text = t;
    o.frame = frame;
    o.wordWrap = false;
    return o;
}

// Builds a band from its kind, its height and the objects it holds. The objects list is taken by
// value and stored as given.
ReportBand band(ReportBandKind kind, double height, QList<ReportObject> objects = {})
{
    ReportBand b;
    b.kind = kind;
    b.height = height;
    b.objects = objects;
    return b;
}

// A list with a header showing "page x of n", one line per row with its
// number and amount, a footer with the window's subtotal and the page sum,
// and a summary with the grand total.
ReportTemplate listTemplate()
{
    // The PageHeader band comes first, then MasterData, ReportSummary and PageFooter.
    // templateFileRoundTrip reads bands[0] as the header and bands[1] as the master band, so this
    // order must not change.
    ReportTemplate t;
    t.title = QStringLiteral("测试");
    // Expected to come out as "page x of n" on every page; rowsPerPageSubtotalsAndSums checks each
    // page against its index and doc.pageCount().
    t.bands << band(ReportBandKind::PageHeader, 10,
                    {text(QStringLiteral("Page"), {0, 0, 100, 8}, QStringLiteral("第[PAGE#]页 共[TOTALPAGES]页"))});
    // The "No" text reads the dataset-qualified XH field behind a literal L, so the tests can find
    // the printed line numbers as "L1", "L2" and so on. "Je" reads the bare JE name.
    t.bands << band(ReportBandKind::MasterData, 8,
                    {text(QStringLiteral("No"), {0, 0, 30, 8}, QStringLiteral("L[SQL_MX.\"XH\"]"), FrameAll),
                     text(QStringLiteral("Je"), {30, 0, 40, 8}, QStringLiteral("[JE]"), FrameAll)});
    // The summary's SUM(JE) covers every line. rowsPerPageSubtotalsAndSums compares it on the last
    // page with an exact sum built separately.
    t.bands << band(ReportBandKind::ReportSummary, 10,
                    {text(QStringLiteral("Total"), {0, 0, 100, 8}, QStringLiteral("合计=[SUM(JE)]"))});
    // "Sub" reads CurrentXJ, which only the test's value callback answers, from
    // PageSubtotal::latched. "PageSum" is the report's own sum, and the test data show it
    // restarting on each page.
    t.bands << band(ReportBandKind::PageFooter, 10,
                    {text(QStringLiteral("Sub"), {0, 0, 60, 8}, QStringLiteral("小计=[CurrentXJ]")),
                     text(QStringLiteral("PageSum"), {60, 0, 60, 8}, QStringLiteral("页和=[SUM(SQL_MX.\"JE\")]"))});
    return t;
}

// Row i has XH = i and JE = "i.10" given as text, so three lines carry 1.10, 2.10 and 3.10. Any
// window of lines therefore has a sum that is easy to work out by hand.
TableRowSource numberedLines(int count)
{
    TableRowSource lines({QStringLiteral("XH"), QStringLiteral("JE")});
    for (int i = 1; i <= count; ++i)
        lines.addRow({i, QStringLiteral("%1.10").arg(i)});
    return lines;
}

// The texts of a page's items named so, in order.
QStringList itemTexts(const ReportDocument &doc, int page, const QString &name)
{
    QStringList out;
    // Items are matched on their name and kept in page order. A page without such items gives an
    // empty list. The page must be below doc.pageCount().
    for (const auto &item : doc.pages[page].items)
        if (item.name() == name)
            out << item.text;
    return out;
}

// The page subtotal the document windows compute from the line notices:
// latched when a page's group of lines is complete or the lines end.
struct PageSubtotal {
    // Not owned. It must point at the same source the Report reads and be set before any notice
    // arrives, because first() and next() dereference it.
    const TableRowSource *lines = nullptr;
    // The default of 7 matches the first data row. The test replaces it through aggregate
    // initialisation with the row's rowsPerPage.
    int rowsPerPage = 7;
    // The exact JE sum of the lines seen since the last clear.
    ReportExactSum running;
    // The text the footer prints through the callback. It stays empty until the first latch.
    QString latched;

    // Called for the first row only. It starts a new running sum that already holds row 0's
    // amount.
    void first(int row)
    {
        running.clear();
        running.add(lines->value(row, QStringLiteral("JE")));
    }
    // row is the row just moved to, and its amount is added before the latch test. The footer
    // printed after this notice therefore shows a sum taken one notice earlier. With one line a
    // page: first(0) gives 1.10; next(1) gives 3.20 and latches it; next(2) gives 3.10 and latches
    // it; next(3, end) latches 3.10 again.
    void next(int row, bool pastEnd)
    {
        if (!pastEnd)
            running.add(lines->value(row, QStringLiteral("JE")));
        // The count of rows consumed so far: row + 1, or every row once past the end.
        const int recNo = pastEnd ? lines->rowCount() : row + 1;
        // Latches whenever the count reaches a multiple of rowsPerPage, and always on the end
        // notice. With 10 lines at 7 a page, next(6) latches 1.10 through 7.10, which is 28.70,
        // and the end notice latches 8.10 + 9.10 + 10.10, which is 27.30.
        if (recNo % rowsPerPage == 0 || pastEnd) {
            latched = running.text();
            // The sum is cleared only while rows remain. When the last page is exactly full (7
            // lines, 7 a page), the end notice then latches the same 28.70 again rather than an
            // empty sum.
            if (recNo < lines->rowCount())
                running.clear();
        }
    }
};

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    // Every field set below differs from a fresh template, so comparing the JSON after save and
    // load shows that each one is written and read back.
    void templateFileRoundTrip()
    {
        ReportTemplate t = listTemplate();
        t.paper = QStringLiteral("A3");
        t.landscape = true;
        t.margins = QMarginsF(5, 6, 7, 8);
        t.rowsPerPage = 9;
        t.padRows = true;
        ReportObject bar;
        bar.kind = ReportObjectKind::Barcode;
        bar.name = QStringLiteral("Bar");
        bar.rect = {1, 2, 50, 15};
        bar.barcode = ReportBarcodeKind::Ean13;
        bar.text = QStringLiteral("[SPTM]");
        bar.showText = false;
        ReportObject pic;
        pic.kind = ReportObjectKind::Picture;
        pic.name = QStringLiteral("photo");
        pic.rect = {60, 0, 30, 30};
        pic.file = QStringLiteral("logo.png");
        ReportObject line;
        line.kind = ReportObjectKind::Line;
        line.rect = {0, 9, 100, 0};
        line.lineWidth = 0.5;
        // These objects go after the header's existing "Page" text. Index 0 stays the page text
        // and the barcode becomes index 1, which is what the checks below read.
        t.bands[0].objects << bar << pic << line;
        t.bands[0].objects[0].bold = true;
        t.bands[0].objects[0].fontFamily = QStringLiteral("黑体");
        t.bands[0].objects[0].fontSize = 14.5;
        t.bands[0].objects[0].hAlign = ReportHAlign::Right;
        t.bands[0].objects[0].frame = FrameLeft | FrameBottom;
        // bands[1] is the master band and objects[1] its "Je" text.
        t.bands[1].objects[1].decimals = 2;

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.kgr"));
        QString error;
        QVERIFY2(t.save(file, &error), qPrintable(error));
        ReportTemplate back;
        QVERIFY2(back.load(file, &error), qPrintable(error));
        QCOMPARE(back.toJson(), t.toJson());
        // A3 is 297 by 420; landscape swaps the sides, giving 420 wide and 297 high.
        QCOMPARE(back.pageSize(), QSizeF(420, 297));
        QCOMPARE(back.bands[0].objects[1].barcode, ReportBarcodeKind::Ean13);
        QCOMPARE(back.bands[0].objects[0].frame, FrameLeft | FrameBottom);
        // The band order on the page does not depend on the file's order.
        QCOMPARE(back.bands[back.bandOrder().last()].kind, ReportBandKind::PageFooter);
    }

    void badTemplateFilesAreRefused_data()
    {
        // Each row pairs a file's content with a fragment that the error message must contain.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("not json") << QByteArray("{ bands: ") << QStringLiteral("不是有效的格式");
        // Valid JSON without the format marker is refused as a foreign file.
        QTest::newRow("foreign file") << QByteArray("{\"bands\": []}") << QStringLiteral("不是本系统的打印格式文件");
        // A correct header and band with an unknown barcode name: the error must name the barcode
        // type.
        QTest::newRow("bad barcode") << QByteArray("{\"format\":\"kuguan-report\",\"bands\":[{\"type\":\"masterData\","
                                                   "\"height\":5,\"objects\":[{\"type\":\"barcode\",\"rect\":[0,0,1,1],"
                                                   "\"barcode\":\"pdf417x\"}]}]}")
                                     << QStringLiteral("未知的条码类型");
        // A rect with two numbers instead of four must be refused with a message about the
        // position.
        QTest::newRow("bad rect") << QByteArray("{\"format\":\"kuguan-report\",\"bands\":[{\"type\":\"masterData\","
                                                "\"height\":5,\"objects\":[{\"type\":\"text\",\"rect\":[0,0]}]}]}")
                                  << QStringLiteral("位置");
    }
    // A refused fromJson must leave the template as it was. A path that cannot be opened must fail
    // in load() with its own message.
    void badTemplateFilesAreRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        ReportTemplate t = listTemplate();
        const QByteArray before = t.toJson();
        QString error;
        QVERIFY(!t.fromJson(content, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(t.toJson(), before); // nothing half-read
        QVERIFY(!t.load(QStringLiteral("/nonexistent/x.kgr"), &error));
        QVERIFY(error.contains(QStringLiteral("打不开")));
    }

    // The line notices come in the order the page subtotal relies on: the
    // move to the next line happens before the page footer is printed.
    void lineNoticesPrecedeThePageFooter()
    {
        // Five lines at two a page need three pages, the last holding one line plus the summary.
        ReportTemplate t = listTemplate();
        TableRowSource lines = numberedLines(5);
        Report rep(t);
        rep.setLines(&lines);
        rep.setRowsPerPage(2);
        QStringList events;
        // Every notice is logged as a short token, so that the order of the whole run can be
        // compared as one string.
        rep.setLineNotices([&](int row) { events << QStringLiteral("first%1").arg(row); },
                           [&](int row, bool end) { events << QStringLiteral("next%1%2").arg(row).arg(end ? "!" : ""); });
        rep.setBandNotice([&](ReportBandKind k, int row) {
            if (k == ReportBandKind::MasterData)
                events << QStringLiteral("M%1").arg(row);
            else if (k == ReportBandKind::PageFooter)
                events << QStringLiteral("F");
            else if (k == ReportBandKind::ReportSummary)
                events << QStringLiteral("S");
        });
        const ReportDocument doc = rep.prepare();
        QCOMPARE(doc.pageCount(), 3);
        // The notice for row r comes after M(r-1) and before that page's F. The last notice
        // carries "!" for the end and comes before the summary S, and the last page's footer comes
        // after the summary.
        QCOMPARE(events.join(' '),
                 QStringLiteral("first0 M0 next1 M1 next2 F M2 next3 M3 next4 F M4 next5! S F"));
    }

    // A window's page subtotal and the report's own sums, with rows per
    // page breaking the lines; "page x of n" on every page.
    void rowsPerPageSubtotalsAndSums_data()
    {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("rowsPerPage");
        QTest::addColumn<QStringList>("subtotals");
        QTest::addColumn<QStringList>("pageSums");
        // 1.10 + 2.10 + … + 7.10 = 28 + 0.70 = 28.70 on page 1, and 8.10 + 9.10 + 10.10 = 27.30 on
        // page 2. The window's subtotal and the page sum agree here.
        QTest::newRow("10 lines, 7 a page") << 10 << 7 << QStringList {"28.70", "27.30"} << QStringList {"28.70", "27.30"};
        QTest::newRow("7 lines, 7 a page") << 7 << 7 << QStringList {"28.70"} << QStringList {"28.70"};
        QTest::newRow("8 lines, 4 a page") << 8 << 4 << QStringList {"10.40", "26.40"} << QStringList {"10.40", "26.40"};
        // One line a page: the window's subtotal runs one line ahead (the
        // first line is only counted, never latched); the report's own page
        // sum does not.
        QTest::newRow("3 lines, 1 a page") << 3 << 1 << QStringList {"3.20", "3.10", "3.10"}
                                           << QStringList {"1.10", "2.10", "3.10"};
    }
    void rowsPerPageSubtotalsAndSums()
    {
        QFETCH(int, lineCount);
        QFETCH(int, rowsPerPage);
        QFETCH(QStringList, subtotals);
        QFETCH(QStringList, pageSums);
        TableRowSource lines = numberedLines(lineCount);
        // Aggregate order is lines, rowsPerPage, running, latched.
        PageSubtotal sub {&lines, rowsPerPage, {}, {}};
        Report rep(listTemplate());
        rep.setLines(&lines);
        rep.setRowsPerPage(rowsPerPage);
        // PageSubtotal only ever sees the rows through these notices, so its result depends on the
        // order that lineNoticesPrecedeThePageFooter checks.
        rep.setLineNotices([&](int row) { sub.first(row); }, [&](int row, bool end) { sub.next(row, end); });
        // Only CurrentXJ is answered here. kReportEmpty leaves every other name, JE included, to
        // the report's own lookup.
        rep.setValueCallback([&](const QString &name) -> QVariant {
            if (name == QLatin1String("CurrentXJ"))
                return sub.latched;
            return kReportEmpty;
        });
        const ReportDocument doc = rep.prepare();
        // One expected subtotal per page, so the list sizes fix the page count.
        QCOMPARE(doc.pageCount(), subtotals.size());
        ReportExactSum total;
        int printed = 0;
        for (int p = 0; p < doc.pageCount(); ++p) {
            QCOMPARE(itemTexts(doc, p, QStringLiteral("Page")),
                     QStringList {QStringLiteral("第%1页 共%2页").arg(p + 1).arg(doc.pageCount())});
            QCOMPARE(itemTexts(doc, p, QStringLiteral("Sub")), QStringList {QStringLiteral("小计=") + subtotals[p]});
            QCOMPARE(itemTexts(doc, p, QStringLiteral("PageSum")), QStringList {QStringLiteral("页和=") + pageSums[p]});
            const QStringList numbers = itemTexts(doc, p, QStringLiteral("No"));
            // Across all pages the numbers must run L1, L2, … without a gap or a repeat, and no
            // page may hold more lines than rowsPerPage.
            QVERIFY(numbers.size() <= rowsPerPage);
            for (const QString &n : numbers)
                QCOMPARE(n, QStringLiteral("L%1").arg(++printed));
        }
        QCOMPARE(printed, lineCount);
        // The grand total is built here by its own path, so the summary is checked against more
        // than itself.
        for (int i = 1; i <= lineCount; ++i)
            total.add(QStringLiteral("%1.10").arg(i));
        QCOMPARE(itemTexts(doc, doc.pageCount() - 1, QStringLiteral("Total")),
                 QStringList {QStringLiteral("合计=") + total.text()});
    }

    // Without rows per page the lines break where the page is full; no line
    // runs into the footer and none is lost or doubled.
    void pageBreaksByHeight()
    {
        // No rows per page is set here, so only the page height decides the breaks.
        ReportTemplate t = listTemplate();
        TableRowSource lines = numberedLines(100);
        Report rep(t);
        rep.setLines(&lines);
        const ReportDocument doc = rep.prepare();
        // The footer band is 10 high and is taken to sit directly above the bottom margin. Every
        // line must end at or above this position.
        const double footerTop = t.pageSize().height() - t.margins.bottom() - 10;
        QVERIFY(doc.pageCount() > 2);
        int printed = 0;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const auto &item : doc.pages[p].items)
                if (item.name() == QLatin1String("No")) {
                    QCOMPARE(item.text, QStringLiteral("L%1").arg(++printed));
                    QVERIFY(item.rect.bottom() <= footerTop + 1e-6);
                }
        QCOMPARE(printed, 100);
        // A summary that no longer fits goes to a page of its own.
        const auto &last = doc.pages.last().items;
        // 100 lines leave no room for the summary on the last line page. It must still appear, on
        // the last page.
        QVERIFY(std::any_of(last.begin(), last.end(), [](const ReportItem &i) { return i.name() == "Total"; }));
    }

    void padRowsFillsTheLastPage()
    {
        ReportTemplate t = listTemplate();
        // With padRows, the last page is filled up to rowsPerPage with blank framed lines.
        t.rowsPerPage = 4;
        t.padRows = true;
        TableRowSource lines = numberedLines(6);
        Report rep(t);
        rep.setLines(&lines);
        const ReportDocument doc = rep.prepare();
        QCOMPARE(doc.pageCount(), 2);
        // Page 2: two lines with data and two empty framed lines.
        const QStringList numbers = itemTexts(doc, 1, QStringLiteral("No"));
        QCOMPARE(numbers, (QStringList {"L5", "L6", "", ""}));
        // The last "No" item on page 2, a padding one, gives the lowest bottom edge. No line on
        // the full page 1 may reach below it, which shows that the padding really fills the page.
        double lastBottom = 0;
        for (const auto &item : doc.pages[1].items)
            if (item.name() == QLatin1String("No"))
                lastBottom = item.rect.bottom();
        for (const auto &item : doc.pages[0].items)
            if (item.name() == QLatin1String("No"))
                QVERIFY(item.rect.bottom() <= lastBottom + 1e-6);
    }

    void emptyLinesPrintOnePage()
    {
        // Zero lines: no line notice may fire, a single page is still produced, and the sum of
        // nothing prints as 0.
        TableRowSource lines = numberedLines(0);
        Report rep(listTemplate());
        rep.setLines(&lines);
        bool noticed = false;
        rep.setLineNotices([&](int) { noticed = true; }, [&](int, bool) { noticed = true; });
        const ReportDocument doc = rep.prepare();
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(!noticed);
        QCOMPARE(itemTexts(doc, 0, QStringLiteral("Total")), QStringList {QStringLiteral("合计=0")});
    }

    void expressionsAndCallback_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        QTest::newRow("callback value") << "单位：[UNIT]" << "单位：测试单位";
        // The callback returns kReportEmpty for every name other than UNIT, QTY and spmc, so the
        // qualified field is read from the line.
        QTest::newRow("empty reads the line") << "[SQL_MX.\"SPMC\"]" << "螺丝 M6";
        // A null QVariant from the callback also passes the name on to the line. The field lookup
        // ignores case, so spmc finds SPMC.
        QTest::newRow("null reads the line") << "[spmc]" << "螺丝 M6";
        QTest::newRow("spaces in the reference") << "[ SQL_MX . \"SPMC\" ]" << "螺丝 M6";
        // A field qualified with another dataset resolves to empty text, not to the line's field.
        QTest::newRow("another dataset's field") << "<[SQL_ZB.\"SPMC\"]>" << "<>";
        QTest::newRow("unknown name") << "<[NOSUCH]>" << "<>";
        // "[[" stands for a literal bracket and does not start a reference.
        QTest::newRow("escaped bracket") << "[[备注] [UNIT]" << "[备注] 测试单位";
        QTest::newRow("unclosed bracket") << "a [b" << "a [b";
        QTest::newRow("number from the callback") << "[QTY]" << "2.5";
        QTest::newRow("line number") << "#[LINE#]" << "#1";
        // Inside the master band SUM is a running sum. On the first line it holds only 0.10.
        QTest::newRow("running sum in the master band") << "[SUM(JE)]" << "0.10";
    }
    void expressionsAndCallback()
    {
        QFETCH(QString, source);
        QFETCH(QString, expected);
        ReportTemplate t;
        // Only the first item named T, the first line's, is checked.
        t.bands << band(ReportBandKind::MasterData, 10, {text(QStringLiteral("T"), {0, 0, 100, 8}, source)});
        t.bands << band(ReportBandKind::ReportSummary, 10,
                        {text(QStringLiteral("S"), {0, 0, 100, 8}, QStringLiteral("[SUM(JE)]|[SUM(SQL_MX.\"BIG\")]"))});
        TableRowSource lines({QStringLiteral("SPMC"), QStringLiteral("JE"), QStringLiteral("BIG")});
        // In cents BIG is 9007199254740991, which is 2^53 − 1. Adding 0.02 gives 9007199254740993,
        // an odd number above 2^53 that no double holds, so the expected "…409.93" shows the sum
        // is exact.
        lines.addRow({QStringLiteral("螺丝 M6"), QStringLiteral("0.10"), QStringLiteral("90071992547409.91")});
        lines.addRow({QStringLiteral("垫圈"), QStringLiteral("0.20"), QStringLiteral("0.02")});
        Report rep(t);
        rep.setLines(&lines);
        QStringList asked;
        // Every name the report asks for is recorded, to check afterwards which names it keeps to
        // itself.
        rep.setValueCallback([&](const QString &name) -> QVariant {
            asked << name;
            if (name == QLatin1String("UNIT"))
                return QStringLiteral("测试单位");
            if (name == QLatin1String("QTY"))
                return 2.5;
            if (name.compare(QLatin1String("spmc"), Qt::CaseInsensitive) == 0)
                return QVariant();
            return kReportEmpty;
        });
        const ReportDocument doc = rep.prepare();
        QCOMPARE(itemTexts(doc, 0, QStringLiteral("T")).value(0), expected);
        // Sums are exact, beyond what a double holds.
        QCOMPARE(itemTexts(doc, 0, QStringLiteral("S")), QStringList {QStringLiteral("0.30|90071992547409.93")});
        // The report's own names never reach the callback.
        QVERIFY(!asked.contains(QStringLiteral("LINE#")));
        QVERIFY(!asked.contains(QStringLiteral("SUM(JE)")));
    }

    void decimalsFormatting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pads") << "12" << 2 << "12.00";
        QTest::newRow("rounds half up") << "12.345" << 2 << "12.35";
        // Half away from zero: -0.005 becomes -0.01 and not -0.00.
        QTest::newRow("rounds half away from zero") << "-0.005" << 2 << "-0.01";
        // -0.001 rounds to zero, and the sign is dropped, giving 0.00.
        QTest::newRow("negative zero") << "-0.001" << 2 << "0.00";
        QTest::newRow("no decimals") << "2.5" << 0 << "3";
        // Text that is not a number, and empty text, come back unchanged.
        QTest::newRow("text stays") << "abc" << 2 << "abc";
        QTest::newRow("empty stays") << "" << 2 << "";
    }
    void decimalsFormatting()
    {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(ReportFormatDecimals(value, decimals), expected);
    }

    // Label sheets: lines side by side in columns, then the next row.
    void masterColumns()
    {
        ReportTemplate t;
        // Each line gets a 20-high band and a 40-wide text. With three columns, seven lines fill
        // rows of three, three and one.
        ReportBand m = band(ReportBandKind::MasterData, 20, {text(QStringLiteral("L"), {0, 0, 40, 10}, "[XH]")});
        m.columns = 3;
        t.bands << m;
        TableRowSource lines = numberedLines(7);
        Report rep(t);
        rep.setLines(&lines);
        const ReportDocument doc = rep.prepare();
        QList<QPointF> at;
        for (const auto &item : doc.pages[0].items)
            at << item.rect.topLeft();
        QCOMPARE(at.size(), 7);
        const double w = t.printableSize().width() / 3;
        QCOMPARE(at[1], QPointF(10 + w, 10));
        QCOMPARE(at[3], QPointF(10, 30));
        QCOMPARE(at[6], QPointF(10, 50));
    }

    // Pictures from a blob field, from a file beside the template, and
    // handed in by the before-print notice, which may also hide an object.
    void picturesAndBeforePrint()
    {
        QTemporaryDir dir;
        QImage red(20, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(dir.filePath(QStringLiteral("logo.png"))));
        QImage blue(10, 10, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        // The blue picture is stored as JPG in a byte array that serves as the field's blob. JPG
        // is lossy, so it is checked below by a blue above 200, not by an exact colour.
        QByteArray blob;
        QBuffer buffer(&blob);
        buffer.open(QIODevice::WriteOnly);
        blue.save(&buffer, "JPG");

        ReportTemplate t;
        ReportObject fromField;
        fromField.kind = ReportObjectKind::Picture;
        fromField.name = QStringLiteral("blob");
        fromField.rect = {0, 0, 20, 20};
        fromField.text = QStringLiteral("[SQL_MX.\"PHOTO\"]");
        // All three pictures share one rect. fromFile clears the field reference and names
        // logo.png instead. photo clears the file too, so it gets an image only from the
        // before-print notice.
        ReportObject fromFile = fromField;
        fromFile.name = QStringLiteral("logo");
        fromFile.text.clear();
        fromFile.file = QStringLiteral("logo.png");
        ReportObject photo = fromFile;
        photo.name = QStringLiteral("photo");
        photo.file.clear();
        t.bands << band(ReportBandKind::MasterData, 25,
                        {fromField, fromFile, photo, text(QStringLiteral("secret"), {30, 0, 20, 5}, "x")});
        // The template is saved in the same directory as logo.png and loaded from there, so the
        // bare file name must resolve next to the template file.
        const QString file = dir.filePath(QStringLiteral("p.kgr"));
        QVERIFY(t.save(file));
        TableRowSource lines({QStringLiteral("PHOTO")});
        lines.addRow({blob});
        Report rep;
        QVERIFY(rep.load(file));
        rep.setLines(&lines);
        // Runs for each object before it is printed. Here it gives "photo" the red image and hides
        // "secret".
        rep.setBeforePrint([&](ReportPrintObject &o) {
            if (o.name == QLatin1String("photo"))
                o.picture = red;
            if (o.name == QLatin1String("secret"))
                o.visible = false;
        });
        const ReportDocument doc = rep.prepare();
        QMap<QString, QImage> images;
        for (const auto &item : doc.pages[0].items)
            images[item.name()] = item.image;
        // A hidden object leaves no item on the page at all.
        QVERIFY(!images.contains(QStringLiteral("secret")));
        // The file picture keeps the image's own 20 by 10 pixels.
        QCOMPARE(images[QStringLiteral("logo")].size(), QSize(20, 10));
        QCOMPARE(images[QStringLiteral("photo")].pixelColor(0, 0), QColor(Qt::red));
        QVERIFY(images[QStringLiteral("blob")].pixelColor(5, 5).blue() > 200);
        // And they are painted.
        const QImage page = doc.pageImage(0, 4);
        QVERIFY(page.pixelColor(4 * 10 + 40, 4 * 10 + 10).blue() > 200);
    }

    void barcodesDecode_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("code128") << int(ReportBarcodeKind::Code128) << "RKD20260001" << "CODE-128:RKD20260001";
        // The EAN-13 check digit for 200000000045: 2 + 4 (weight 1) + 5 × 3 = 21, and (10 − 1) mod
        // 10 = 9, so 2000000000459 must be printed.
        QTest::newRow("ean13 check digit added") << int(ReportBarcodeKind::Ean13) << "200000000045"
                                                 << "EAN-13:2000000000459";
        QTest::newRow("ean13 complete") << int(ReportBarcodeKind::Ean13) << "6901234567892" << "EAN-13:6901234567892";
        QTest::newRow("code39") << int(ReportBarcodeKind::Code39) << "ZC-0012" << "CODE-39:ZC-0012";
        QTest::newRow("qr") << int(ReportBarcodeKind::QR) << "GDZC0001/2026" << "QR-Code:GDZC0001/2026";
    }
    void barcodesDecode()
    {
        KG_NEED_BARCODE_READER();
        QFETCH(int, kind);
        QFETCH(QString, data);
        QFETCH(QString, decoded);
        ReportTemplate t;
        ReportObject bar;
        bar.kind = ReportObjectKind::Barcode;
        bar.name = QStringLiteral("bar");
        bar.barcode = ReportBarcodeKind(kind);
        // The QR code gets a square box and the linear codes a wide one.
        bar.rect = kind == int(ReportBarcodeKind::QR) ? QRectF(20, 20, 40, 40) : QRectF(20, 20, 90, 25);
        bar.text = QStringLiteral("[CODE]");
        t.bands << band(ReportBandKind::PageHeader, 80, {bar});
        Report rep(t);
        // The callback returns the row's data for every name, so [CODE] resolves to it.
        rep.setValueCallback([&](const QString &) -> QVariant { return data; });
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("bar.pdf"));
        QString error;
        QVERIFY2(ExportReportPdf(rep.prepare(), pdf, &error), qPrintable(error));
        // Reads the barcodes back from page 1 of the written PDF. Exactly one may be found, of the
        // given type and content.
        QCOMPARE(PdfBarcodes(pdf, 1), QStringList {decoded});
    }

    void undecodableBarcodeDataPrintsAsText()
    {
        ReportTemplate t;
        ReportObject bar;
        bar.kind = ReportObjectKind::Barcode;
        bar.barcode = ReportBarcodeKind::Ean13;
        bar.rect = {0, 0, 60, 20};
        // "A45" holds a letter and has too few digits for EAN-13.
        bar.text = QStringLiteral("A45");
        t.bands << band(ReportBandKind::PageHeader, 30, {bar});
        const ReportDocument doc = Report(t).prepare();
        const QImage page = doc.pageImage(0, 4);
        // Something is drawn in the box (the text), not a silent blank.
        bool dark = false;
        // At 4 pixels a unit, the scan covers units 10 to 70 across and 10 to 30 down, which is
        // the barcode's 60 by 20 box.
        for (int y = 40; y < 120 && !dark; ++y)
            for (int x = 40; x < 280 && !dark; ++x)
                dark = page.pixelColor(x, y).lightness() < 128;
        QVERIFY(dark);
    }

    // The PDF carries real text, Chinese included, on the right pages.
    void pdfPagesCarryTheText()
    {
        KG_NEED_PDF_TOOLS();
        TableRowSource lines = numberedLines(10);
        Report rep(listTemplate());
        rep.setLines(&lines);
        rep.setRowsPerPage(7);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        QVERIFY(ExportReportPdf(rep.prepare(), pdf));
        QCOMPARE(PdfPageCount(pdf), 2);
        const QSizeF a4 = PdfPageSize(pdf);
        // A4 in PDF points is about 595.3 by 841.9, allowing one point either way.
        QVERIFY(qAbs(a4.width() - 595.3) < 1 && qAbs(a4.height() - 841.9) < 1);
        const QString p1 = PdfText(pdf, 1), p2 = PdfText(pdf, 2);
        QVERIFY2(p1.contains(QStringLiteral("第1页 共2页")), qPrintable(p1));
        // With seven rows a page, L7 is the last line on page 1 and L8 must not appear there.
        QVERIFY(p1.contains(QStringLiteral("L7")) && !p1.contains(QStringLiteral("L8")));
        QVERIFY(p1.contains(QStringLiteral("页和=28.70")));
        QVERIFY2(p2.contains(QStringLiteral("第2页 共2页")), qPrintable(p2));
        // The grand total 56.00 is 28.70 + 27.30.
        QVERIFY(p2.contains(QStringLiteral("L10")) && p2.contains(QStringLiteral("合计=56.00")));
    }

    // Lines read through Db print the same on both engines, amounts summed
    // exactly and shown with their decimals.
    void linesFromTheDatabase_data() { AddEngineColumn(); }
    void linesFromTheDatabase()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("report_lines"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_MX (XH int, SPMC varchar(30), JE numeric(18,2))"));
        // The third amount is large enough to test exact summing, and it has two decimals to match
        // the numeric(18,2) column.
        const QStringList amounts {QStringLiteral("0.10"), QStringLiteral("0.20"), QStringLiteral("12345678901.30")};
        for (int i = 0; i < amounts.size(); ++i)
            db.exec(QStringLiteral("insert into T_MX(XH,SPMC,JE) values(?,?,?)"),
                    {i + 1, QStringLiteral("物品%1").arg(i + 1), amounts[i]});
        // The lines come from rows already read and ordered by XH, so the printed order is fixed
        // on both engines.
        DbRowsSource lines(db.rows(QStringLiteral("select * from T_MX order by XH")));
        ReportTemplate t;
        // The lower-case "je" must still find the JE column. Two decimals fix how the amount is
        // shown.
        ReportObject je = text(QStringLiteral("Je"), {0, 0, 50, 6}, QStringLiteral("[SQL_MX.\"je\"]"));
        je.decimals = 2;
        t.bands << band(ReportBandKind::MasterData, 6,
                        {text(QStringLiteral("Mc"), {0, 0, 50, 6}, QStringLiteral("[SPMC]")), je});
        t.bands << band(ReportBandKind::ReportSummary, 6,
                        {text(QStringLiteral("Sum"), {0, 0, 50, 6}, QStringLiteral("[SUM(JE)]"))});
        Report rep(t);
        rep.setLines(&lines);
        const ReportDocument doc = rep.prepare();
        QCOMPARE(itemTexts(doc, 0, QStringLiteral("Mc")), (QStringList {"物品1", "物品2", "物品3"}));
        QCOMPARE(itemTexts(doc, 0, QStringLiteral("Je")), amounts);
        // 0.10 + 0.20 + 12345678901.30 = 12345678901.60. The sum is formatted to two decimals
        // before the comparison, so the scale of the raw sum text does not affect the check.
        QCOMPARE(ReportFormatDecimals(itemTexts(doc, 0, QStringLiteral("Sum")).value(0), 2),
                 QStringLiteral("12345678901.60"));
    }

    void pdfToAnUnwritablePlaceFails()
    {
        QString error;
        // Writing into a directory that does not exist must return false and fill in the error
        // text.
        QVERIFY(!ExportReportPdf(Report(listTemplate()).prepare(), QStringLiteral("/nonexistent/dir/x.pdf"), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestReportEngine)
#include "test_report_engine.moc"
