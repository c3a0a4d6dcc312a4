/*
 * Reads back PDF files by running the poppler and zbar command-line tools as child processes and
 * parsing what they print. Every call goes through run, which waits up to two minutes, kills a
 * tool that takes longer and returns only its standard output. Page count and size come from
 * pdfinfo's "Key: value" lines. Barcodes need two tools in turn: the page is first rendered to a
 * PNG in a temporary directory, then scanned. The Have* checks only look on the PATH, and the
 * header's macros call them to skip a test before any tool is run.
 */
#include "support/ReportTestTools.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

QByteArray run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    // 120000 ms is two minutes. After a timeout the process is killed and waited on again so that
    // QProcess is not destroyed while the tool is still running, and whatever it printed is still
    // returned.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    // A crash or the kill above counts as an abnormal exit and gives -1 rather than a meaningless
    // exit code.
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Standard error is dropped, so a failing tool shows up only as empty or partial text, and
    // callers then see "", 0 or an empty list.
    return p.readAllStandardOutput();
}

bool have(const char *tool) { return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(); }

} // namespace

bool HavePdfTools() { return have("pdftotext") && have("pdfinfo") && have("pdftoppm"); }
bool HaveBarcodeReader() { return have("zbarimg") && have("pdftoppm"); }

QString PdfText(const QString &pdf, int page)
{
    QStringList args {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    // A page of 0 or below passes no -f/-l, so pdftotext reads all pages.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // "-" as the output file makes pdftotext write to standard output, which run captures.
    args << pdf << QStringLiteral("-");
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), args));
}

static QString pdfInfoValue(const QString &pdf, const QString &key)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf}));
    // The first line starting with "Key:" wins. mid() skips the key and its colon, and trimmed()
    // removes the padding, so "Pages:     3" gives "3". A missing key gives "", which toInt turns
    // into 0.
    for (const QString &line : info.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

int PdfPageCount(const QString &pdf) { return pdfInfoValue(pdf, QStringLiteral("Pages")).toInt(); }

QSizeF PdfPageSize(const QString &pdf)
{
    // "595.276 x 841.89 pts (A4)"
    static const QRegularExpression re(QStringLiteral("([0-9.]+) x ([0-9.]+)"));
    // The capture groups take the two numbers before and after " x ", e.g. 595.276 and 841.89.
    // Without a match the result is an invalid QSizeF.
    const auto m = re.match(pdfInfoValue(pdf, QStringLiteral("Page size")));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QList<PdfWord> PdfWords(const QString &pdf, int page)
{
    // With -bbox, pdftotext prints XHTML whose word elements carry xMin, yMin, xMax and yMax
    // attributes.
    const QByteArray html = run(QStringLiteral("pdftotext"),
                                {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                 QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    QList<PdfWord> words;
    QXmlStreamReader xml(html);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            const double x0 = a.value(QLatin1String("xMin")).toDouble();
            const double y0 = a.value(QLatin1String("yMin")).toDouble();
            const double x1 = a.value(QLatin1String("xMax")).toDouble();
            const double y1 = a.value(QLatin1String("yMax")).toDouble();
            // readElementText consumes the word element up to its end tag, so the loop continues
            // after it.
            words << PdfWord {xml.readElementText(), QRectF(QPointF(x0, y0), QPointF(x1, y1))};
        }
    }
    return words;
}

QStringList PdfBarcodes(const QString &pdf, int page)
{
    // The QTemporaryDir and the PNG in it are removed when this function returns, so the image is
    // scanned before then.
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // -singlefile makes pdftoppm name its output prefix + ".png" with no page suffix, and the next
    // line relies on that name.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                     QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-f"),
                                     QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, prefix});
    const QString png = prefix + QStringLiteral(".png");
    // No PNG, for example because the page does not exist, means no barcodes.
    if (!QFileInfo::exists(png))
        return {};
    const QString out = QString::fromUtf8(run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}));
    QStringList codes;
    // zbarimg prints one line per symbol it finds. SkipEmptyParts drops the empty piece after the
    // final newline.
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        codes << line.trimmed();
    return codes;
}
