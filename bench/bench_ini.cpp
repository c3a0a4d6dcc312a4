// Reading an 8 MB PrintFormat.ini (GBK, about 110,000 sections of four keys) and
// finding a key of its last section, beside the bare read of the same file
// (bytes decoded and split into lines, nothing looked up). No database.
#include "BenchHarness.h"

#include "core/files/IniFile.h"
#include "core/files/TextCodec.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString figure = QStringLiteral("ini-read-8mb");
    if (!bench::start(argc, argv, {figure}) || !bench::engineFreeWanted()) return 0;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/PrintFormat.ini");
    QByteArray bytes;
    int sections = 0;
    while (bytes.size() < 8 * 1024 * 1024) {
        bytes += EncodeGbk(
            QStringLiteral("[自定义格式%1]\r\nFileName=入库单打印格式%1.kgr\r\nPreview=1\r\nAllRows=%2\r\nAllCopies=1\r\n\r\n")
                .arg(sections)
                .arg(sections % 40));
        ++sections;
    }
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) bench::fail(QStringLiteral("cannot write ") + path);
    }
    const QString last = QStringLiteral("自定义格式%1").arg(sections - 1);
    QString found;
    const double ours = bench::medianSeconds(5, [&] {
        IniFile ini(path);
        found = ini.readString(last, QStringLiteral("FileName"));
    });
    qsizetype lines = 0;
    const double bare = bench::medianSeconds(5, [&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return;
        lines = DecodeUtf8OrGbk(f.readAll()).split(QLatin1Char('\n')).size();
    });
    if (found != QStringLiteral("入库单打印格式%1.kgr").arg(sections - 1) || lines == 0)
        bench::fail(QStringLiteral("%1: the last section was not found").arg(figure));
    bench::figure(figure, bench::Timing{ours, bare}); // no database: engine=-
    return 0;
}
