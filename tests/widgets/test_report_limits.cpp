// Templates come from the shared database: one with absurd values (rows per
// page in the billions, a line of no height, huge fonts or sizes, negative
// sizes, huge counts) is refused with a message when it is read, and what a
// template or a stored format may still ask for (rows, copies, zoom, text of
// any length, files that never end) stays bounded when it prints.
#include "core/report/Report.h"
#include "core/report/ReportData.h"
#include "core/report/ReportExpr.h"
#include "core/report/ReportOutput.h"
#include "core/reportui/ReportPrinter.h"
#include "core/reportui/ReportPreview.h"
#include "core/report/ReportText.h"
#include "support/ReportTestTools.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {

// A sound template: A4, one line band with the line number.
QJsonObject soundTemplate()
{
    QJsonObject text{{"type", "text"}, {"name", "No"}, {"rect", QJsonArray{0, 0, 50, 8}}, {"text", "[XH]"}};
    QJsonObject master{{"type", "masterData"}, {"height", 8}, {"objects", QJsonArray{text}}};
    return QJsonObject{{"format", "kuguan-report"},
                       {"page", QJsonObject{{"paper", "A4"}, {"orientation", "portrait"}, {"margins", QJsonArray{10, 10, 10, 10}}}},
                       {"font", QJsonObject{{"family", kReportDefaultFont}, {"size", 10}}},
                       {"rowsPerPage", 0},
                       {"bands", QJsonArray{master}}};
}

// The sound template with one value changed: a path of keys and array
// positions ("bands/0/objects/0/rect") and the new value.
QByteArray craft(const QString &path, const QJsonValue &value)
{
    std::function<QJsonValue(const QJsonValue &, QStringList)> set = [&](const QJsonValue &at, QStringList keys) -> QJsonValue {
        if (keys.isEmpty())
            return value;
        const QString key = keys.takeFirst();
        bool index = false;
        const int i = key.toInt(&index);
        if (index) {
            QJsonArray a = at.toArray();
            a[i] = set(a[i], keys);
            return a;
        }
        QJsonObject o = at.toObject();
        o[key] = set(o.value(key), keys);
        return o;
    };
    return QJsonDocument(set(soundTemplate(), path.split('/')).toObject()).toJson();
}

QJsonArray many(int count, const QJsonValue &item)
{
    QJsonArray a;
    for (int i = 0; i < count; ++i)
        a.append(item);
    return a;
}

bool hasChinese(const QString &s)
{
    return s.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]")));
}

TableRowSource lines(int count)
{
    TableRowSource rows({QStringLiteral("XH")});
    for (int i = 1; i <= count; ++i)
        rows.addRow({i});
    return rows;
}

} // namespace

class TestReportLimits : public QObject {
    Q_OBJECT
private slots:
    void absurdTemplatesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("rows per page in the billions") << craft("rowsPerPage", 2e9) << "每页行数";
        QTest::newRow("rows per page beyond any number") << craft("rowsPerPage", 1e300) << "每页行数";
        QTest::newRow("negative rows per page") << craft("rowsPerPage", -5) << "每页行数";
        QTest::newRow("line band of height 0") << craft("bands/0/height", 0) << "高度";
        QTest::newRow("band higher than any paper") << craft("bands/0/height", 1e9) << "高度";
        QTest::newRow("negative band height") << craft("bands/0/height", -1) << "高度";
        QTest::newRow("huge default font") << craft("font/size", 1e6) << "字号";
        QTest::newRow("huge object font") << craft("bands/0/objects/0/font", QJsonObject{{"size", 1e9}}) << "字号";
        QTest::newRow("negative object font") << craft("bands/0/objects/0/font", QJsonObject{{"size", -3}}) << "字号";
        QTest::newRow("huge object") << craft("bands/0/objects/0/rect", QJsonArray{0, 0, 1e9, 8}) << "位置或大小";
        QTest::newRow("far away object") << craft("bands/0/objects/0/rect", QJsonArray{1e308, 0, 5, 8}) << "位置或大小";
        QTest::newRow("negative size") << craft("bands/0/objects/0/rect", QJsonArray{0, 0, -5, 8}) << "位置或大小";
        QTest::newRow("huge paper") << craft("page", QJsonObject{{"paper", "Custom"}, {"size", QJsonArray{1e7, 1e7}}}) << "纸张大小";
        QTest::newRow("paper of no size") << craft("page", QJsonObject{{"paper", "Custom"}, {"size", QJsonArray{0, 0}}}) << "纸张大小";
        QTest::newRow("negative margins") << craft("page/margins", QJsonArray{-10, 10, 10, 10}) << "页边距";
        QTest::newRow("margins covering the paper") << craft("page/margins", QJsonArray{150, 10, 150, 10}) << "页边距";
        QTest::newRow("columns in the billions") << craft("bands/0/columns", 1e9) << "分栏数";
        QTest::newRow("decimals in the billions") << craft("bands/0/objects/0/decimals", 1e9) << "小数位数";
        QTest::newRow("huge line width") << craft("bands/0/objects/0/lineWidth", 1e6) << "线宽";
        QTest::newRow("too many bands")
            << craft("bands", many(1000, QJsonObject{{"type", "pageHeader"}, {"height", 1}})) << "区域过多";
        QTest::newRow("too many objects")
            << craft("bands/0/objects", many(20000, QJsonObject{{"type", "line"}, {"rect", QJsonArray{0, 0, 1, 1}}}))
            << "对象过多";
        QTest::newRow("overlong text") << craft("bands/0/objects/0/text", QString(20000, QLatin1Char('x'))) << "文字过长";
        QTest::newRow("oversized file") << QByteArray(kReportMaxFileSize + 10, ' ') << "过大";
    }
    void absurdTemplatesAreRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        ReportTemplate sound;
        QVERIFY(sound.fromJson(QJsonDocument(soundTemplate()).toJson()));
        ReportTemplate t = sound;
        QString error;
        QVERIFY(!t.fromJson(content, &error));
        QVERIFY2(error.contains(message) && hasChinese(error), qPrintable(error));
        QCOMPARE(t.toJson(), sound.toJson()); // nothing half-read

        // The same through a file, as a cached or own template is read.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bad.kgr"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        Report rep;
        error.clear();
        QVERIFY(!rep.load(file, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    // The bounds are where the designer's fields end: a template made there
    // at every limit is read, and prints within bounds.
    void templatesAtTheLimitsPrint()
    {
        ReportTemplate t;
        QVERIFY(t.fromJson(craft("rowsPerPage", kReportMaxRowsPerPage)));
        t.padRows = true;
        t.bands[0].height = 0.5;
        t.bands[0].objects[0].rect = QRectF(0, 0, 50, 0.5);
        t.bands[0].objects[0].fontSize = kReportMaxFontSize;
        t.bands[0].objects[0].frame = FrameAll;
        QVERIFY(t.check());
        TableRowSource rows = lines(3);
        Report rep(t);
        rep.setLines(&rows);
        const ReportDocument doc = rep.prepare();
        QCOMPARE(doc.pageCount(), 1);
        // The empty lines fill what the page holds, not a thousand.
        QVERIFY(doc.pages[0].items.size() <= 277 / 0.5 + 1);
        const QImage page = doc.pageImage(0, 2);
        QVERIFY(!page.isNull());
    }

    // Rows per page and copies come from the stored format (AllRows,
    // AllCopies) as well: any number there stays bounded.
    void storedRowsAndCopiesAreBounded()
    {
        KG_NEED_PDF_TOOLS();
        ReportTemplate t;
        QVERIFY(t.fromJson(craft("rowsPerPage", 0)));
        t.padRows = true;
        TableRowSource rows = lines(2);
        Report rep(t);
        rep.setLines(&rows);
        rep.setRowsPerPage(2000000000);
        QCOMPARE(rep.rowsPerPage(), kReportMaxRowsPerPage);
        const ReportDocument doc = rep.prepare();
        QCOMPARE(doc.pageCount(), 1);

        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("copies.pdf")));
        QString error;
        QVERIFY2(PrintReport(doc, &printer, 2000000000, &error), qPrintable(error));
        QVERIFY(PdfPageCount(printer.outputFileName()) <= kMaxReportCopies);
    }

    // Values from the data may be of any length; the page shows a bounded,
    // visibly shortened text. Decimals beyond the number type stay as given.
    void longValuesAndNumbersStayBounded()
    {
        ReportTemplate t;
        QVERIFY(t.fromJson(craft("bands/0/objects/0/decimals", kReportMaxDecimals)));
        TableRowSource rows({QStringLiteral("XH")});
        rows.addRow({QString(1000000, QChar(0x5B57))});
        rows.addRow({QStringLiteral("123456789012345678901234567890123456")});
        Report rep(t);
        rep.setLines(&rows);
        const ReportDocument doc = rep.prepare();
        const QStringList texts = doc.pageText(0).split('\n');
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts[0].size() <= kReportMaxTextLength + 1);
        QVERIFY(texts[0].endsWith(kReportEllipsis));
        QCOMPARE(texts[1], QStringLiteral("123456789012345678901234567890123456"));
        QCOMPARE(ReportFormatDecimals(QStringLiteral("-123456789012345678901234567890123456"), 18),
                 QStringLiteral("-123456789012345678901234567890123456"));
        QVERIFY(!doc.pageImage(0, 4).isNull());
    }

    // A template or picture named by a template that is a pipe (or a device)
    // would never end: neither is read.
    void filesThatNeverEndAreNotRead()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe.kgr"));
        QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        ReportTemplate t;
        QString error;
        QVERIFY(!t.load(fifo, &error));
        QVERIFY2(hasChinese(error), qPrintable(error));

        ReportTemplate sound;
        QVERIFY(sound.fromJson(QJsonDocument(soundTemplate()).toJson()));
        ReportObject picture;
        picture.kind = ReportObjectKind::Picture;
        picture.rect = QRectF(60, 0, 20, 8);
        picture.file = fifo;
        sound.bands[0].objects << picture;
        picture.file = QStringLiteral("/dev/zero");
        sound.bands[0].objects << picture;
        TableRowSource rows = lines(1);
        Report rep(sound, dir.path());
        rep.setLines(&rows);
        const ReportDocument doc = rep.prepare();
        QCOMPARE(doc.pageCount(), 1);
    }

    // However large the zoom, a page image stays within what memory holds.
    void pageImagesAreBounded()
    {
        ReportTemplate t;
        QVERIFY(t.fromJson(craft("page", QJsonObject{{"paper", "Custom"}, {"size", QJsonArray{kReportMaxPaper, kReportMaxPaper}}})));
        TableRowSource rows = lines(1);
        Report rep(t);
        rep.setLines(&rows);
        const ReportDocument doc = rep.prepare();
        const QImage page = doc.pageImage(0, 1e6);
        QVERIFY(!page.isNull());
        QVERIFY(qint64(page.width()) * page.height() <= 25000000);
        TReportPreview preview(doc);
        preview.setZoom(1e9);
        QVERIFY(qint64(preview.shownImage().width()) * preview.shownImage().height() <= 25000000);
    }
};

QTEST_MAIN(TestReportLimits)
#include "test_report_limits.moc"
