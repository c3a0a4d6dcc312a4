// Feeds the spreadsheet reader thousands of damaged copies of seed files
// (bytes flipped, runs overwritten, cut short, stretched) and reads each
// one: the run must end with no crash, every file either read or refused
// with a message, and an .xlsx copy that is read must give its seed's
// cells (every part carries a checksum, so damage that reads differently
// slipped through). An .xls has no checksum: its changed readings are
// only counted. Not part of the tests; scripts/fuzz_count_file.sh runs it.
//
//     kuguan-fuzz-spreadsheet COUNT SEED_FILE...
#include "core/excel/SpreadsheetReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

namespace {
QByteArray mutate(QByteArray data, QRandomGenerator &rng)
{
    if (data.isEmpty()) return data;
    switch (rng.bounded(5)) {
    case 0: // a few bytes flipped
        for (int i = 0, n = 1 + rng.bounded(8); i < n; ++i) data[rng.bounded(int(data.size()))] = char(rng.bounded(256));
        break;
    case 1: { // a run overwritten with one value (0, FF or random)
        const int at = rng.bounded(int(data.size()));
        const int len = qMin(int(data.size()) - at, 1 + rng.bounded(64));
        const char v = char(rng.bounded(3) == 0 ? 0 : rng.bounded(2) ? 0xFF : rng.bounded(256));
        for (int i = 0; i < len; ++i) data[at + i] = v;
        break;
    }
    case 2: // cut short
        data.truncate(rng.bounded(int(data.size())));
        break;
    case 3: { // a piece repeated
        const int at = rng.bounded(int(data.size()));
        data.insert(at, data.mid(at, 1 + rng.bounded(512)));
        break;
    }
    default: // a 16/32-bit field set to an extreme value
        if (data.size() > 8) {
            const int at = rng.bounded(int(data.size()) - 4);
            const quint32 v = rng.bounded(2) ? 0xFFFFFFFFu : 0x7FFFFFFFu;
            memcpy(data.data() + at, &v, rng.bounded(2) ? 2 : 4);
        }
    }
    return data;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s COUNT SEED_FILE...\n", argv[0]);
        return 2;
    }
    const int count = QString::fromLocal8Bit(argv[1]).toInt();
    QVector<QByteArray> seeds;
    QStringList suffixes;
    QVector<SpreadsheetRead> seedReads;
    for (int i = 2; i < argc; ++i) {
        QFile f(QString::fromLocal8Bit(argv[i]));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        seeds << f.readAll();
        suffixes << QFileInfo(f.fileName()).suffix();
        seedReads << ReadSpreadsheet(f.fileName(), QStringLiteral("Sheet1"), 2);
    }
    QTemporaryDir dir;
    QRandomGenerator rng(qEnvironmentVariableIntValue("FUZZ_SEED") ? quint32(qEnvironmentVariableIntValue("FUZZ_SEED")) : 20261212u);
    int read = 0, refused = 0, changed = 0;
    for (int n = 0; n < count; ++n) {
        const int s = n % seeds.size();
        QByteArray data = mutate(seeds[s], rng);
        if (rng.bounded(4) == 0) data = mutate(data, rng);
        const QString path = dir.filePath(QStringLiteral("f%1.%2").arg(n % 16).arg(suffixes[s]));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 2;
        out.write(data);
        out.close();
        const SpreadsheetRead r = ReadSpreadsheet(path, QStringLiteral("Sheet1"), 2);
        if (r.ok) {
            ++read;
            if (!seedReads[s].ok || r.rows != seedReads[s].rows) {
                if (suffixes[s].compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0) {
                    std::fprintf(stderr, "file %d (from %s) read with cells its seed does not have\n", n, argv[2 + s]);
                    return 1;
                }
                ++changed;
            }
        } else if (!r.error.isEmpty()) ++refused;
        else {
            std::fprintf(stderr, "file %d refused without a message\n", n);
            return 1;
        }
    }
    std::printf("fuzz: %d files, %d read (%d .xls read differently from their seed), %d refused, no crash\n", count, read,
                changed, refused);
    return 0;
}
