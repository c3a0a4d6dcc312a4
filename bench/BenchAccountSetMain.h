#pragma once
// The main program of a benchmark that runs report windows on the generated
// account sets of kuguan-prepare --bench, of 1,000,000 document lines ("1m")
// and of 10,000,000 ("10m", the figures whose names end in -10m): on SQLite
// and, when the test server is given (KUGUAN_TEST_PG*), on PostgreSQL.
//
// Each set is generated once per run and shared (bench/bench_sets.sh): with
// KUGUAN_BENCH_SETS naming the folder of the sets, a program reads the
// SQLite file kept there and the database kg_bench_<size> of the test
// server (KUGUAN_BENCH_PG_PREFIX names another prefix than "kg_bench_": a
// copy of the shared sets of one's own). A program that writes to its set works on a copy (the file
// copied, the database made from the shared one as its template). Without
// the folder, or where it lacks a set, the set is generated anew for the
// program, as by hand:
//
//   --sqlite FILE        the 1m set's SQLite file: reused when it exists,
//                        else written there
//   --postgres DATABASE  the 1m set on that database of the test server,
//                        made before by kuguan-prepare --bench and kept
//
// `generate` fills a new set of the size given; `runFigures` times the
// selected figures of one set on the connected data module.
#include "BenchHarness.h"

#include "core/accountset/AccountSetUpgrade.h"
#include "core/accountset/BenchmarkAccountSet.h"
#include "core/session/DataModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <vector>

namespace bench {

// The number of document lines of a set.
inline int SetLines(const QString &set) { return set == QLatin1String("10m") ? 10000000 : 1000000; }

// The set a report figure reads: the 10m set for a name ending -10m, else
// the 1m set.
inline QString SetOfReportFigure(const QString &figure) { return isTenMillion(figure) ? QStringLiteral("10m") : QStringLiteral("1m"); }

// The folder of the shared sets (bench/bench_sets.sh), empty when none.
inline QString SharedSetsFolder() { return qEnvironmentVariable("KUGUAN_BENCH_SETS"); }

// The shared SQLite file of a set, empty when the folder holds none that
// was finished.
inline QString SharedSqliteFile(const QString &set)
{
    const QString dir = SharedSetsFolder();
    if (dir.isEmpty() || !QFile::exists(dir + QStringLiteral("/sqlite-%1.done").arg(set))) return {};
    const QString file = dir + QStringLiteral("/sqlite-%1/data/bench.db").arg(set);
    return QFile::exists(file) ? file : QString();
}

// The shared PostgreSQL database of a set on the test server, empty when
// there is none that was finished.
inline QString SharedPgDatabase(const QString &set)
{
    const QString dir = SharedSetsFolder();
    if (dir.isEmpty() || !postgresAvailable() || !QFile::exists(dir + QStringLiteral("/pg-%1.done").arg(set))) return {};
    const QString name = qEnvironmentVariable("KUGUAN_BENCH_PG_PREFIX", QStringLiteral("kg_bench_")) + set;
    Db admin(QStringLiteral("bench_pg_admin"));
    admin.openPostgres(pgParams(QStringLiteral("postgres")));
    return admin.scalar(QStringLiteral("select 1 from pg_database where datname=?"), {name}).isValid() ? name : QString();
}

// A new database of the test server made from another as its template (a
// copy of its files); returns its name.
inline QString CopyPgDatabase(const QString &from)
{
    const QString name = QStringLiteral("kg_bench_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    Db admin(QStringLiteral("bench_pg_admin"));
    admin.openPostgres(pgParams(QStringLiteral("postgres")));
    // A template must have no other connection: a program of another run
    // reading the shared set is waited for (up to ten minutes).
    QElapsedTimer waited;
    waited.start();
    for (bool told = false;; told = true) {
        try {
            admin.exec(QStringLiteral("create database %1 template %2").arg(name, from));
            break;
        } catch (const DbError &e) {
            if (!e.text().contains(QLatin1String("other users")) || waited.elapsed() > 600000)
                fail(QStringLiteral("cannot copy %1 (a template must have no other connection): %2").arg(from, e.text()));
            if (!told) note(QStringLiteral("waiting for the other connections to %1 to end, to copy it").arg(from));
            QThread::msleep(1000);
        }
    }
    if (waited.elapsed() > 2000) note(QStringLiteral("copied %1 after waiting %2 s").arg(from).arg(waited.elapsed() / 1000));
    return name;
}

// Fills a new set of `lines` document lines (100,000 goods, 10 warehouses)
// and says what it made and how long it took.
inline void GenerateBenchmarkSet(Db &db, int lines)
{
    QElapsedTimer t;
    t.start();
    BenchmarkSize size;
    size.documentLines = lines;
    BenchmarkAccountSet set(db, size);
    set.create();
    note(QStringLiteral("generated %1 goods, %2 document lines in %3 s")
             .arg(set.goodsCodes().size())
             .arg(set.size().documentLines)
             .arg(t.nsecsElapsed() / 1e9, 0, 'f', 1));
}
inline void GenerateBenchmarkAccountSet(Db &db) { GenerateBenchmarkSet(db, SetLines(QStringLiteral("1m"))); }

// A shared set made by an older build is brought to this build's schema
// before it is read, as the login would, so that figures are those of the
// program as built (once: the set keeps the version reached). With
// KUGUAN_BENCH_KEEP_SCHEMA set it is read at the version it has: the
// figures of a set that an upgrade has not reached yet.
inline void BringSharedSetUp(Db &db, const QString &what)
{
    if (ReadSchemaVersion(db) >= kAccountSetSchemaVersion) return;
    if (!qEnvironmentVariableIsEmpty("KUGUAN_BENCH_KEEP_SCHEMA")) {
        note(QStringLiteral("%1: read at schema %2").arg(what).arg(ReadSchemaVersion(db)));
        return;
    }
    QElapsedTimer t;
    t.start();
    const SchemaUpgrade r = UpgradeAccountSet(db);
    if (!r.refusal.isEmpty() || !r.failure.isEmpty()) fail(what + QStringLiteral(": upgrade failed: ") + r.refusal + r.failure);
    // The copy the upgrade keeps of an SQLite file: the set can be made again.
    if (!r.backupFile.isEmpty()) QFile::remove(r.backupFile);
    note(QStringLiteral("%1: schema %2 brought to %3 in %4 s").arg(what).arg(r.found).arg(r.reached).arg(t.nsecsElapsed() / 1e9, 0, 'f', 1));
}

struct BenchmarkSetsProgram {
    QStringList figures;
    // The set each figure reads ("1m", "10m"; empty: an empty account set
    // of its own). Unset: SetOfReportFigure.
    SetOfFigure setOf;
    // Fills a new set of that many lines. Unset: GenerateBenchmarkSet.
    std::function<void(Db &, int lines)> generate;
    // Times the selected figures of one set.
    std::function<void(TFormDM &, const QString &set)> run;
    // The figures write to the set: a shared set is copied first.
    bool writes = false;
};

inline int RunOnBenchmarkSets(int argc, char **argv, BenchmarkSetsProgram p)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!p.setOf) p.setOf = SetOfReportFigure;
    if (!p.generate) p.generate = GenerateBenchmarkSet;
    // Options of this program; the other arguments select figures.
    QString sqliteFile, pgDatabase;
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--sqlite") && i + 1 < argc) sqliteFile = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--postgres") && i + 1 < argc) pgDatabase = QString::fromLocal8Bit(argv[++i]);
        else rest.push_back(argv[i]);
    }
    if (!start(int(rest.size()), rest.data(), p.figures, p.setOf)) return 0;
    // The sets the selected figures read, in the order 1m, 10m, none.
    QStringList sets;
    for (const QString &set : {QStringLiteral("1m"), QStringLiteral("10m"), QString()})
        for (const QString &f : std::as_const(p.figures))
            if (selected(f) && p.setOf(f) == set && !sets.contains(set)) sets << set;

    QTemporaryDir home;
    qputenv("KUGUAN_HOME", home.path().toLocal8Bit());
    OpenConfigFiles();
    for (const QString &set : std::as_const(sets)) {
        if (!engineWanted(QStringLiteral("sqlite"))) break;
        TFormDM dm;
        QString path = set == QLatin1String("1m") ? sqliteFile : QString();
        bool generate = set.isEmpty() || path.isEmpty() || !QFile::exists(path);
        if (path.isEmpty() && !set.isEmpty()) {
            const QString shared = SharedSqliteFile(set);
            if (!shared.isEmpty()) {
                generate = false;
                path = shared;
                if (p.writes) {
                    path = home.path() + QStringLiteral("/bench-%1.db").arg(set);
                    if (!QFile::copy(shared, path)) fail(QStringLiteral("cannot copy ") + shared);
                }
            }
        }
        if (path.isEmpty()) path = home.path() + QStringLiteral("/bench-%1-new.db").arg(set.isEmpty() ? QStringLiteral("empty") : set);
        dm.MainConnection.openSqlite(path, true);
        if (!generate && path == SharedSqliteFile(set)) BringSharedSetUp(dm.MainConnection, path);
        if (generate) {
            if (set.isEmpty()) CreateAccountSet(dm.MainConnection, false);
            else p.generate(dm.MainConnection, SetLines(set));
        }
        p.run(dm, set);
    }
    if (!engineWanted(QStringLiteral("postgres"))) return 0;
    if (!postgresAvailable()) {
        note(QStringLiteral("postgres skipped (no KUGUAN_TEST_PGPORT; bench/run_bench.sh starts a server)"));
        return 0;
    }
    for (const QString &set : std::as_const(sets)) {
        QString name = set == QLatin1String("1m") ? pgDatabase : QString();
        bool generate = name.isEmpty(), drop = name.isEmpty();
        if (name.isEmpty() && !set.isEmpty()) {
            const QString shared = SharedPgDatabase(set);
            if (!shared.isEmpty()) {
                generate = false;
                drop = p.writes;
                {
                    Db up(QStringLiteral("bench_pg_upgrade"));
                    up.openPostgres(pgParams(shared));
                    BringSharedSetUp(up, shared);
                }
                name = p.writes ? CopyPgDatabase(shared) : shared;
            }
        }
        if (name.isEmpty()) name = createPgDatabase();
        {
            TFormDM dm;
            dm.MainConnection.openPostgres(pgParams(name));
            if (generate) {
                if (set.isEmpty()) CreateAccountSet(dm.MainConnection, false);
                else p.generate(dm.MainConnection, SetLines(set));
            }
            p.run(dm, set);
        }
        if (drop) dropPgDatabase(name);
    }
    return 0;
}

// A program whose figures all read the 1m set.
inline int RunOnGeneratedAccountSets(int argc, char **argv, const QStringList &figures,
                                     const std::function<void(Db &)> &generate,
                                     const std::function<void(TFormDM &)> &runFigures, bool writes = false)
{
    BenchmarkSetsProgram p;
    p.figures = figures;
    p.setOf = [](const QString &) { return QStringLiteral("1m"); };
    p.generate = [generate](Db &db, int) { generate(db); };
    p.run = [runFigures](TFormDM &dm, const QString &) { runFigures(dm); };
    p.writes = writes;
    return RunOnBenchmarkSets(argc, argv, p);
}

} // namespace bench
