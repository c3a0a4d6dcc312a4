// The plain table print of an item model: title, page header, column titles
// on every page, grid, footer with the page number, paper and orientation.
#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"
#include "core/print/ReportPrinting.h"
#include "core/report/Report.h"
#include "core/report/ReportListPrint.h"
#include "core/report/ReportOutput.h"
#include "core/reportui/ListPrintPreview.h"
#include "core/reportui/ReportPreview.h"
#include "core/report/ReportText.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/TFormHotKeyDef.h"
#include "support/ReportTestTools.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QToolButton>

namespace {
// Builds a four-column stock list of `rows` rows. Codes are padded to five digits (row 0 gives
// "SP00001", row 89 gives "SP00090"), so no code is a substring of another, and a page can be
// searched for each one. A zero count gives just the header labels.
std::unique_ptr<QStandardItemModel> stockModel(int rows)
{
    auto model = std::make_unique<QStandardItemModel>(rows, 4);
    model->setHorizontalHeaderLabels({QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                                      QStringLiteral("库存数量")});
    for (int r = 0; r < rows; ++r) {
        model->setItem(r, 0, new QStandardItem(QStringLiteral("SP%1").arg(r + 1, 5, 10, QLatin1Char('0'))));
        model->setItem(r, 1, new QStandardItem(QStringLiteral("办公用品第%1种[散装]").arg(r + 1)));
        model->setItem(r, 2, new QStandardItem(QStringLiteral("个")));
        // The quantity is r * 3 with two decimals (row 89 gives "267.00"). It is right-aligned so
        // layoutOfTheTable can check that a number column keeps the model's alignment.
        auto *qty = new QStandardItem(QStringLiteral("%1.00").arg(r * 3));
        qty->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model->setItem(r, 3, qty);
    }
    return model;
}

// Prepares the list document from the model and options and exports it as list.pdf in `dir`. A
// failed export only logs the error, and the path is returned either way, so the caller's checks
// on the file are what show the failure.
QString writePdf(const QStandardItemModel &model, const ListPrintOptions &o, const QTemporaryDir &dir)
{
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    QString error;
    if (!ExportReportPdf(PrepareListPrint(&model, o), pdf, &error))
        qWarning("%s", qPrintable(error));
    return pdf;
}

// A list as wide as it is asked: a goods code, `numbers` amounts of fifteen
// digits, dates with times, and, when `names`, a long name and a note.
std::unique_ptr<QStandardItemModel> wideModel(int rows, int numbers, bool names, int noteLength = 40)
{
    // The column count is numbers + 2, plus 2 more when `names` is set: numbers = 7 with names
    // gives 11 columns.
    QStringList titles{QStringLiteral("物品编码")};
    for (int n = 0; n < numbers; ++n) titles << QStringLiteral("金额%1").arg(n + 1);
    titles << QStringLiteral("入库时间");
    if (names) titles << QStringLiteral("物品名称") << QStringLiteral("备注");
    auto model = std::make_unique<QStandardItemModel>(rows, int(titles.size()));
    model->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < rows; ++r) {
        int c = 0;
        model->setItem(r, c++, new QStandardItem(QStringLiteral("HX-2026-%1").arg(r + 1, 6, 10, QLatin1Char('0'))));
        for (int n = 0; n < numbers; ++n) {
            // The leading digit cycles with r % 9 + 1 and the cents are 10 + n, padded to two
            // digits. Row 0, amount 0 gives "1,234,567,890.10", and row 9, amount 15 gives
            // "1,234,567,890.25". The amounts differ by column, so each one can be found in the
            // PDF text.
            auto *amount = new QStandardItem(QStringLiteral("%1,234,567,890.%2").arg(r % 9 + 1).arg(10 + n, 2, 10, QLatin1Char('0')));
            amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model->setItem(r, c++, amount);
        }
        // The day is r % 28 + 1, so row 27 gives day 28 and row 28 starts again at day 01. Every
        // date stays a valid March day.
        model->setItem(r, c++, new QStandardItem(QStringLiteral("2026-03-%1 10:20:30").arg(r % 28 + 1, 2, 10, QLatin1Char('0'))));
        if (names) {
            model->setItem(r, c++, new QStandardItem(QStringLiteral("不锈钢内六角圆柱头螺钉加长型第%1号").arg(r + 1)));
            // The phrase of 14 glyphs is repeated until the note reaches noteLength, then cut to
            // exactly that length. For 40 that is three copies (42 glyphs) cut to 40. A length of
            // 0 leaves the note empty, and 3000 makes it longer than any page.
            QString note;
            while (note.size() < noteLength) note += QStringLiteral("按图纸要求验收合格后入库存放");
            model->setItem(r, c++, new QStandardItem(note.left(noteLength)));
        }
    }
    return model;
}

// No number, code or date of the pages is cut: each one-line text fits its
// cell on the page as laid out.
void checkNothingCut(const ReportDocument &doc)
{
    // Only single-line texts are measured. Wrapped items may break across lines, and empty ones
    // have nothing to cut. Each text is measured in the font its style names, against the cell
    // width less the padding on both sides. The 1e-6 allows for rounding.
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const ReportItem &item : doc.pages[p].items) {
            if (item.kind() != ReportObjectKind::Text || item.style->wordWrap || item.text.isEmpty()) continue;
            const QFont font = ReportFont(item.style->fontFamily, item.style->fontSize, item.style->bold, item.style->italic);
            const double room = item.rect.width() - 2 * kReportTextPadding;
            QVERIFY2(ReportTextWidthMm(item.text, font) <= room + 1e-6,
                     qPrintable(QStringLiteral("%1 in %2 mm").arg(item.text).arg(room)));
        }
}

// On the PDF's pages no word runs into its neighbour on the same line, and
// every word lies on the paper: a clipped cell would still carry its whole
// text, overlapping the next cell.
void checkWordsApart(const QString &pdf)
{
    // PDF sizes and word boxes are in points (A4 portrait is 595.3 by 841.9). Each page must carry
    // words, so an empty page also fails.
    const QSizeF paper = PdfPageSize(pdf);
    for (int p = 1; p <= PdfPageCount(pdf); ++p) {
        QList<PdfWord> words = PdfWords(pdf, p);
        QVERIFY(!words.isEmpty());
        // Words whose centres lie more than 1 point apart vertically are ordered top to bottom,
        // and the rest left to right. This puts the words of one printed line next to each other.
        std::sort(words.begin(), words.end(), [](const PdfWord &a, const PdfWord &b) {
            return qAbs(a.box.center().y() - b.box.center().y()) > 1 ? a.box.center().y() < b.box.center().y()
                                                                     : a.box.left() < b.box.left();
        });
        for (int i = 0; i < words.size(); ++i) {
            QVERIFY2(words[i].box.left() >= 0 && words[i].box.right() <= paper.width(), qPrintable(words[i].text));
            // Neighbours on the same line may touch or overlap by at most half a point. A larger
            // overlap means a cell's text ran past its edge into the next one.
            if (i > 0 && qAbs(words[i].box.center().y() - words[i - 1].box.center().y()) <= 1)
                QVERIFY2(words[i].box.left() >= words[i - 1].box.right() - 0.5,
                         qPrintable(words[i - 1].text + QStringLiteral(" | ") + words[i].text));
        }
    }
}

// Installs a preview hook that records the page count and exports the shown document to
// preview.pdf, then runs `print`. The hook captures `pdf` and `pages` by reference, so it is
// cleared before returning. Otherwise a later preview would call it with those locals gone.
QString grabPreviewPdf(const std::function<void()> &print, const QTemporaryDir &dir, int *pages = nullptr)
{
    const QString pdf = dir.filePath(QStringLiteral("preview.pdf"));
    SetReportPreviewHook([&](TReportPreview &preview) {
        if (pages) *pages = preview.pageCount();
        QVERIFY(ExportReportPdf(preview.document(), pdf));
    });
    print();
    SetReportPreviewHook({});
    return pdf;
}

} // namespace

class TestReportListPrint : public QObject {
    Q_OBJECT
private slots:
    // Ninety rows are more than one A4 page holds here, which forces at least two pages. Each page
    // is then checked for the parts that must repeat and the part that must not.
    void listOverSeveralPages()
    {
        KG_NEED_PDF_TOOLS();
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
            // The report title belongs to the first page only: it must be present on page 1 and
            // absent on every later page.
            QCOMPARE(text.contains(QStringLiteral("商品库存表")), p == 1);
            QVERIFY2(text.contains(QStringLiteral("仓库：[全部]")), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("商品编码")) && text.contains(QStringLiteral("库存数量")));
            // pdftotext approximates the four blanks before the page number.
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("制表日期：2026-03-15 +第%1页").arg(p))),
                     qPrintable(text));
            // Each page adds the codes it contains, so rows split or repeated across pages change
            // the sum. The total must equal the 90 rows.
            for (int r = 1; r <= 90; ++r)
                if (text.contains(QStringLiteral("SP%1").arg(r, 5, 10, QLatin1Char('0'))))
                    ++rowsSeen;
        }
        QCOMPARE(rowsSeen, 90); // every row once
        QVERIFY(PdfText(pdf, pages).contains(QStringLiteral("办公用品第90种[散装]")));
    }

    void paperAndOrientation_data()
    {
        QTest::addColumn<int>("paperCode");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QSizeF>("points");
        // The expected sizes are in points (millimetres × 72 / 25.4). A4 is 210 × 297 mm, or 595.3
        // × 841.9, swapped for landscape. A3 is 297 × 420 mm, or 841.9 × 1190.6. The check allows
        // 1 point either way.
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
        // The single-letter title and header keep the checks on alignment free of text width.
        // Landscape and a footer are set to check the page text's last line.
        auto model = stockModel(5);
        ListPrintOptions o;
        o.title = QStringLiteral("T");
        // Alignment code 2 is asserted below to give Right, and code 1 to give Center.
        o.titleAlign = 2;
        o.header = QStringLiteral("H");
        o.headerAlign = 1;
        o.landscape = true;
        o.footer = QStringLiteral("制表日期：2026-03-15");
        const ReportTemplate t = MakeListTemplate(model.get(), o);
        const ReportDocument doc = PrepareListPrint(model.get(), o);
        // The footer text and the page number are joined by four blanks and end the page text.
        QVERIFY(doc.pageText(0).endsWith(QStringLiteral("制表日期：2026-03-15    第1页")));
        QCOMPARE(t.band(ReportBandKind::ReportTitle)->objects[0].hAlign, ReportHAlign::Right);
        QCOMPARE(t.band(ReportBandKind::ReportTitle)->objects[0].fontFamily, QStringLiteral("黑体"));
        QVERIFY(t.band(ReportBandKind::ReportTitle)->objects[0].bold);
        QCOMPARE(t.band(ReportBandKind::PageHeader)->objects[0].hAlign, ReportHAlign::Center);
        const auto &cells = t.band(ReportBandKind::MasterData)->objects;
        QCOMPARE(cells.size(), 4);
        QCOMPARE(cells[0].rect.left(), 0.0);
        // The first cell starts at 0 and the last ends at the printable width, so together the
        // cells fill the space inside the margins.
        QVERIFY(qAbs(cells[3].rect.right() - t.printableSize().width()) < 1e-6);
        QVERIFY(cells[1].rect.width() > cells[2].rect.width()); // names wider than units
        QCOMPARE(cells[3].hAlign, ReportHAlign::Right);
        QCOMPARE(cells[0].frame, int(FrameAll));
        QCOMPARE(t.band(ReportBandKind::ColumnHeader)->objects[1].text, QStringLiteral("商品名称"));
    }

    void emptyModelPrintsTheFrame()
    {
        // With no rows the table still prints one page carrying its column titles.
        auto model = stockModel(0);
        ListPrintOptions o;
        o.title = QStringLiteral("空表");
        const ReportDocument doc = PrepareListPrint(model.get(), o);
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(doc.pageText(0).contains(QStringLiteral("商品名称")));
    }

    // A list that does not fit its paper turns landscape, then takes a
    // smaller font, then wraps its texts; numbers, codes and dates are never
    // cut, and only a text longer than a page may end in a visible "…".
    void wideListsAreNeverCut_data()
    {
        // The rows grow in width step by step. Six amounts need landscape, nine also need a
        // smaller font, and a name with a long note makes texts wrap. Only the 3000-glyph note is
        // longer than a page.
        QTest::addColumn<int>("numbers");
        QTest::addColumn<bool>("names");
        QTest::addColumn<int>("noteLength");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("smaller");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("fits portrait") << 2 << false << 0 << false << false << false;
        QTest::newRow("landscape") << 6 << false << 0 << true << false << false;
        QTest::newRow("smaller font") << 9 << false << 0 << true << true << false;
        QTest::newRow("texts wrap") << 7 << true << 60 << true << true << true;
        QTest::newRow("more numbers than a page") << 16 << true << 60 << true << true << true;
        QTest::newRow("note longer than a page") << 3 << true << 3000 << true << true << true;
    }
    void wideListsAreNeverCut()
    {
        KG_NEED_PDF_TOOLS();
        QFETCH(int, numbers);
        QFETCH(bool, names);
        QFETCH(int, noteLength);
        QFETCH(bool, landscape);
        QFETCH(bool, smaller);
        QFETCH(bool, wraps);
        auto model = wideModel(30, numbers, names, noteLength);
        ListPrintOptions o;
        o.title = QStringLiteral("入库明细");
        const ReportTemplate t = MakeListTemplate(model.get(), o);
        // These checks read the layout decisions straight from the template before anything is
        // printed.
        QCOMPARE(t.landscape, landscape);
        const ReportBand *master = t.band(ReportBandKind::MasterData);
        QVERIFY(master && master->stretch);
        // A font size under 10 in the first data cell is taken as the smaller-font step.
        QCOMPARE(master->objects[0].fontSize < 10, smaller);
        bool anyWrap = false;
        for (const ReportObject &cell : master->objects) anyWrap = anyWrap || cell.wordWrap;
        // Only the name and note columns may wrap. With `names` false nothing wraps, so codes,
        // amounts and dates always stay on one line.
        QCOMPARE(anyWrap, names); // only the texts may wrap

        const ReportDocument doc = PrepareListPrint(model.get(), o);
        checkNothingCut(doc);
        double tallest = 0;
        // Only items containing 螺钉 (the name column) are compared. A wrapped name taller than the
        // band's set height shows that the line grew to fit it.
        for (const ReportItem &item : doc.pages[0].items)
            if (item.style->wordWrap && item.text.contains(QStringLiteral("螺钉"))) tallest = std::max(tallest, item.rect.height());
        QCOMPARE(tallest > master->height + 1e-6, wraps); // lines grow to show wrapped texts

        QTemporaryDir dir;
        const QString pdf = writePdf(*model, o, dir);
        checkWordsApart(pdf);
        const QString text = PdfText(pdf);
        // Each code, date and amount must appear whole in the PDF text; a cut or wrapped number
        // would be split or lost.
        for (int r = 0; r < 30; ++r) {
            QVERIFY2(text.contains(QStringLiteral("HX-2026-%1").arg(r + 1, 6, 10, QLatin1Char('0'))), qPrintable(QString::number(r)));
            QVERIFY(text.contains(QStringLiteral("2026-03-%1 10:20:30").arg(r % 28 + 1, 2, 10, QLatin1Char('0'))));
            for (int n = 0; n < numbers; ++n)
                QVERIFY2(text.contains(QStringLiteral("%1,234,567,890.%2").arg(r % 9 + 1).arg(10 + n, 2, 10, QLatin1Char('0'))),
                         qPrintable(QStringLiteral("row %1 amount %2").arg(r).arg(n)));
        }
        // Only a note longer than a page is shortened, and it shows.
        QCOMPARE(text.contains(kReportEllipsis), noteLength > 1000);
    }

    // A grid prints what it shows: hidden columns stay out, in the shown
    // order; check boxes print their state; numbers are right-aligned and
    // whole.
    void gridsPrintWhatTheyShow()
    {
        KG_NEED_PDF_TOOLS();
        GridModel model;
        GridColumn code = GridColumn::text(QStringLiteral("BM"), QStringLiteral("编码"));
        code.goodsRole = GoodsRole::Code;
        // The check-box column holds "T" or "F". The decimal column has two places, and the last
        // column is hidden, so it must not print.
        GridColumn used = GridColumn::text(QStringLiteral("QY"), QStringLiteral("启用"), 1).asCheckBox();
        model.setColumns({code, GridColumn::text(QStringLiteral("MC"), QStringLiteral("名称")), used,
                          GridColumn::decimal(QStringLiteral("DJ"), QStringLiteral("单价"), 2),
                          GridColumn::text(QStringLiteral("NB"), QStringLiteral("内部码")).asHidden()});
        model.appendRow({{QStringLiteral("BM"), QStringLiteral("0012")}, {QStringLiteral("MC"), QStringLiteral("螺栓")},
                         {QStringLiteral("QY"), QStringLiteral("T")}, {QStringLiteral("DJ"), QStringLiteral("12.5")},
                         {QStringLiteral("NB"), QStringLiteral("HIDDEN-7781")}});
        model.appendRow({{QStringLiteral("BM"), QStringLiteral("0013")}, {QStringLiteral("MC"), QStringLiteral("垫圈")},
                         {QStringLiteral("QY"), QStringLiteral("F")}, {QStringLiteral("DJ"), QStringLiteral("0.125")},
                         {QStringLiteral("NB"), QStringLiteral("HIDDEN-7782")}});
        GridView view;
        view.setGridModel(&model);
        // Moving visual section 1 to position 0 shows 名称 first, while its logical index stays 1.
        // This is what cols[0].column checks.
        view.horizontalHeader()->moveSection(1, 0); // 名称 first

        // Four of the five columns print, in shown order: name, code (Code kind), check box (Check
        // kind) and price (Number kind).
        const QList<ListPrintColumn> cols = ListPrintColumnsOf(&view);
        QCOMPARE(cols.size(), 4);
        QCOMPARE(cols[0].column, 1);
        QCOMPARE(cols[1].kind, ListColumnKind::Code);
        QCOMPARE(cols[2].kind, ListColumnKind::Check);
        QCOMPARE(cols[3].kind, ListColumnKind::Number);
        QCOMPARE(ListPrintColumnsOf(&model).size(), 4); // a bare grid model hides them too

        QTemporaryDir dir;
        const QString pdf = grabPreviewPdf([&] {
            PrintDataSet(QStringLiteral("物品清单"), QString(), QString(), 0, 0, 0, 9, &view);
        }, dir);
        const QString text = PdfText(pdf);
        QVERIFY(!text.contains(QStringLiteral("HIDDEN")) && !text.contains(QStringLiteral("内部码")));
        // "T" prints as √ and "F" as nothing. The two places round 12.5 to 12.50 and 0.125 to
        // 0.13. So exactly one √ appears, from the first row.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("螺栓 +0012 +√ +12.50"))), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("垫圈 +0013 +0.13"))), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("√")), 1);
    }

    // The hot-key list prints and exports key names and the goods term,
    // never the stored key codes, and leaves out its hidden column.
    void hotKeyListPrintsKeyNames_data() { AddEngineColumn(); }
    void hotKeyListPrintsKeyNames()
    {
        KG_ENGINE(engine);
        KG_NEED_PDF_TOOLS();
        ResetSession();
        // The goods term is set to 物料, so the printed texts must use it, and the default 物品 must
        // not appear anywhere.
        Session().GoodsTerm = QStringLiteral("物料");
        QTemporaryDir dir;
        Db db(QStringLiteral("hotkeyprint"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        TFormHotKeyDef dlg(nullptr, QStringLiteral("%"), db);
        int pages = 0;
        // The print button is found by object name and clicked. The preview hook captures what it
        // would show.
        const QString pdf = grabPreviewPdf([&] { dlg.findChild<QToolButton *>(QStringLiteral("tbPrint"))->click(); }, dir, &pages);
        QVERIFY(pages >= 1);
        QCOMPARE(PdfPageSize(pdf).width() < PdfPageSize(pdf).height(), true); // A4 portrait fits it
        const QString text = PdfText(pdf);
        for (const char *shown : {"Ctrl+PageUp", "Alt+M", "选择物料", "查看物料图片", "弹出<<物料搜索>>窗口", "√", "热键(快捷键)定义"})
            QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
        QVERIFY(!text.contains(QStringLiteral("物品")));
        QVERIFY(!text.contains(QStringLiteral("MOD_VALUE")));
        // Key codes (F5 is 116, F11 122, PageUp 33) never print.
        for (const char *code : {"116", "122", "123", "33"})
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QString::fromLatin1(code)))), code);
        // Row 301 must show its action text and the key name F5 in both key columns, not the
        // stored code.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("301 +光标定位到编码或条码框 +F5 +F5"))));
        checkWordsApart(pdf);
    }

    // Chinese text without blanks and codes without blanks wrap between
    // their glyphs inside their object; nothing runs past its edge.
    void wrappedTextBreaksBetweenGlyphs()
    {
        KG_NEED_PDF_TOOLS();
        ReportTemplate t;
        ReportObject cell;
        // Two 30 mm wide, 40 mm tall cells with no blanks in their texts force breaks between
        // glyphs. One cell holds Chinese text and the other a Latin code.
        cell.rect = QRectF(20, 0, 30, 40);
        cell.wordWrap = true;
        cell.vAlign = ReportVAlign::Top;
        const QString chinese = QStringLiteral("库存商品按仓库分类汇总后逐月核对盘点结果并报送财务部门审核备案");
        const QString code = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJ");
        cell.text = chinese;
        ReportObject second = cell;
        second.rect = QRectF(80, 0, 30, 40);
        second.text = code;
        t.bands << ReportBand {ReportBandKind::PageHeader, 40, 1, {cell, second}};
        const ReportDocument doc = Report(t).prepare();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("wrap.pdf"));
        QVERIFY(ExportReportPdf(doc, pdf));
        // Points per millimetre, used to turn the cell rectangles (in mm) into the PDF's point
        // units.
        const double mm = 72 / 25.4;
        QString left, right;
        int leftLines = 0;
        for (const PdfWord &w : PdfWords(pdf, 1)) {
            // Words left of 60 mm are taken as the first cell's. Each word is then checked against
            // its cell, moved by the margins into page coordinates, with half a point of
            // tolerance.
            const bool inFirst = w.box.left() < 60 * mm;
            const QRectF r = (inFirst ? cell.rect : second.rect).translated(t.margins.left(), t.margins.top());
            QVERIFY2(w.box.left() >= r.left() * mm - 0.5 && w.box.right() <= r.right() * mm + 0.5, qPrintable(w.text));
            if (inFirst) {
                left += w.text;
                ++leftLines;
            } else {
                right += w.text;
            }
        }
        // Joining each cell's words must give its text exactly, so no glyph is lost, doubled or
        // moved to the other cell. Three or more words on the left mean the Chinese text broke
        // into at least three lines.
        QCOMPARE(left, chinese);
        QCOMPARE(right, code);
        QVERIFY(leftLines >= 3);
    }

    void showListPrintOpensThePreview()
    {
        // Two hundred rows make at least four pages. The hook jumps to the last page and checks
        // the zero-based current page is pages − 1.
        auto model = stockModel(200);
        ListPrintOptions o;
        o.title = QStringLiteral("预览");
        int pages = 0;
        SetReportPreviewHook([&](TReportPreview &preview) {
            pages = preview.pageCount();
            preview.lastPage();
            QCOMPARE(preview.currentPage(), pages - 1);
        });
        ShowListPrint(model.get(), o);
        SetReportPreviewHook({});
        QVERIFY(pages >= 4);
    }
};

QTEST_MAIN(TestReportListPrint)
#include "test_report_listprint.moc"
