#pragma once
// The main program of a benchmark that runs report windows on the generated
// account set: on an SQLite file (made anew, or reused with --sqlite FILE
// when it exists) and, when the test server is given, on a fresh PostgreSQL
// database (or, with --postgres DATABASE, on that database of the test
// server, made before by kuguan-prepare --bench and kept). `generate` fills
// a new set; `runFigures` times the selected figures on the connected data
// module.
#include "BenchHarness.h"

#include "core/accountset/BenchmarkAccountSet.h"
#include "core/session/DataModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace bench {

// Fills a new set with the generated account set of its usual size and says
// what it made and how long it took.
inline void GenerateBenchmarkAccountSet(Db &db)
{
    QElapsedTimer t;
    t.start();
    BenchmarkAccountSet set(db);
    set.create();
    note(QStringLiteral("generated %1 goods, %2 document lines in %3 s")
             .arg(set.goodsCodes().size())
             .arg(set.size().documentLines)
             .arg(t.nsecsElapsed() / 1e9, 0, 'f', 1));
}

inline int RunOnGeneratedAccountSets(int argc, char **argv, const QStringList &figures,
                                     const std::function<void(Db &)> &generate,
                                     const std::function<void(TFormDM &)> &runFigures)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Options of this program; the other arguments select figures.
    QString sqliteFile, pgDatabase;
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--sqlite") && i + 1 < argc) sqliteFile = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--postgres") && i + 1 < argc) pgDatabase = QString::fromLocal8Bit(argv[++i]);
        else rest.push_back(argv[i]);
    }
    if (!start(int(rest.size()), rest.data(), figures)) return 0;
    QTemporaryDir home;
    qputenv("KUGUAN_HOME", home.path().toLocal8Bit());
    OpenConfigFiles();
    {
        TFormDM dm;
        const bool reuse = !sqliteFile.isEmpty() && QFile::exists(sqliteFile);
        const QString path = sqliteFile.isEmpty() ? home.path() + QStringLiteral("/bench.db") : sqliteFile;
        dm.MainConnection.openSqlite(path, true);
        if (!reuse) generate(dm.MainConnection);
        runFigures(dm);
    }
    if (!postgresAvailable()) {
        note(QStringLiteral("postgres skipped (no KUGUAN_TEST_PGPORT; bench/run_bench.sh starts a server)"));
        return 0;
    }
    const QString name = pgDatabase.isEmpty() ? createPgDatabase() : pgDatabase;
    {
        TFormDM dm;
        dm.MainConnection.openPostgres(pgParams(name));
        if (pgDatabase.isEmpty()) generate(dm.MainConnection);
        runFigures(dm);
    }
    if (pgDatabase.isEmpty()) dropPgDatabase(name);
    return 0;
}

} // namespace bench
