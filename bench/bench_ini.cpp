// Reading an 8 MB PrintFormat.ini (GBK, about 110,000 sections of four keys) and
// finding a key of its last section, beside the bare read of the same file
// (bytes decoded and split into lines, nothing looked up). No database.
#include "core/files/IniFile.h"
#include "core/files/TextCodec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <vector>

namespace {
double medianSeconds(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 1;
    }
    const QString last = QStringLiteral("自定义格式%1").arg(sections - 1);
    QString found;
    const double ours = medianSeconds(5, [&] {
        IniFile ini(path);
        found = ini.readString(last, QStringLiteral("FileName"));
    });
    qsizetype lines = 0;
    const double bare = medianSeconds(5, [&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return;
        lines = DecodeUtf8OrGbk(f.readAll()).split(QLatin1Char('\n')).size();
    });
    if (found != QStringLiteral("入库单打印格式%1.kgr").arg(sections - 1) || lines == 0) return 1;
    QTextStream out(stdout);
    // No database engine takes part: "engine=-".
    out << QStringLiteral("bench: ini-read-%1mb engine=- ours=%2 bare=%3 ratio=%4\n")
               .arg(bytes.size() / (1024 * 1024))
               .arg(ours, 0, 'f', 4)
               .arg(bare, 0, 'f', 4)
               .arg(ours / bare, 0, 'f', 2);
    return 0;
}
