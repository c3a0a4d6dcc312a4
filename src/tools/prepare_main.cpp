// kuguan-prepare --demo <home>: writes the list database and the demo
// account set into <home>/data, for a first start of the program.
// kuguan-prepare --bench <home> [--goods N] [--lines N] [--postgres HOST[,PORT] DATABASE [USER [PASSWORD]]]:
// writes the large generated account set of the benchmarks (an SQLite file
// data/bench.db, or the PostgreSQL database, created when missing): goods,
// N audited document lines (1,000,000 unless told) dated up to today and the
// stock their audits post, and lists it in <home>/data/zt.db.
#include "core/accountset/BenchmarkAccountSet.h"
#include "core/accountset/DemoData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

namespace {
int usage()
{
    std::fprintf(stderr,
                 "usage: kuguan-prepare --demo <home>\n"
                 "       kuguan-prepare --bench <home> [--goods N] [--lines N] [--postgres HOST[,PORT] DATABASE [USER [PASSWORD]]]\n");
    return 2;
}

bool parseBench(const QStringList &args, BenchmarkTarget &t)
{
    if (args.size() < 3) return false;
    t.home = args[2];
    for (int i = 3; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--goods") && i + 1 < args.size()) {
            bool ok = false;
            t.size.goods = args[++i].toInt(&ok);
            if (!ok || t.size.goods < 0) return false;
        } else if (args[i] == QLatin1String("--lines") && i + 1 < args.size()) {
            bool ok = false;
            t.size.documentLines = args[++i].toInt(&ok);
            if (!ok || t.size.documentLines < 0) return false;
        } else if (args[i] == QLatin1String("--postgres") && i + 2 < args.size()) {
            t.engine = DbEngine::PostgreSQL;
            const QStringList server = args[++i].split(QLatin1Char(','));
            t.postgres.host = server.value(0);
            t.postgres.port = server.size() > 1 ? server[1].toInt() : -1;
            t.postgres.database = args[++i];
            if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"))) t.postgres.user = args[++i];
            if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"))) t.postgres.password = args[++i];
        } else {
            return false;
        }
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 2 && args[1] == QLatin1String("--bench")) {
        BenchmarkTarget target;
        if (!parseBench(args, target)) return usage();
        QElapsedTimer t;
        t.start();
        try {
            PrepareBenchmarkAccountSet(target);
        } catch (const DbError &e) {
            std::fprintf(stderr, "kuguan-prepare: %s\n", e.text().toLocal8Bit().constData());
            return 1;
        }
        std::printf("benchmark account set (%d goods, %d document lines) written in %.1f s, listed in %s/data/zt.db\n",
                    target.size.goods, target.size.documentLines, t.elapsed() / 1000.0, target.home.toLocal8Bit().constData());
        return 0;
    }
    if (args.size() != 3 || args[1] != QLatin1String("--demo")) return usage();
    try {
        PrepareDemo(args[2]);
    } catch (const DbError &e) {
        std::fprintf(stderr, "kuguan-prepare: %s\n", e.text().toLocal8Bit().constData());
        return 1;
    }
    std::printf("demo account set written to %s/data\n", args[2].toLocal8Bit().constData());
    return 0;
}
