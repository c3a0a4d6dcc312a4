#pragma once
// The harness every benchmark program uses: which figures the command line
// selects, timing (median of a few runs, ours and the bare SQL alternately),
// the fresh databases of both engines, and the one-line figure
//
//   bench: NAME engine=sqlite|postgres ours=SECONDS bare=SECONDS ratio=X
//
// (bare=- ratio=- where no bare SQL applies, engine=- where no database
// takes part), so that figures compare from run to run. Anything else a program prints starts with "# ".
//
// A program:
//   int main(int argc, char **argv) {
//       QApplication app(argc, argv);
//       if (!bench::start(argc, argv, {"goods-search-jp", "initials-rebuild"})) return 0;
//       bench::forEachEngine([](Db &db) {
//           ... fill db ...
//           if (bench::selected("initials-rebuild"))
//               bench::figure("initials-rebuild", db, bench::compare(3, ours, bare, prepare));
//       });
//   }
#include "core/db/Db.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace bench {

namespace detail {
inline QStringList &selection()
{
    static QStringList names;
    return names;
}
inline QStringList &figures()
{
    static QStringList names;
    return names;
}
inline bool &with10m()
{
    static bool on = false;
    return on;
}
} // namespace detail

inline QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// A free-text line beside the figures (loading times, checks).
inline void note(const QString &text)
{
    out() << "# " << text << "\n";
    out().flush();
}

// An argument selects a figure by its whole name or by a leading part of it
// that ends before a "-": "goods-search" selects goods-search-jp and
// goods-search-all. No argument selects every figure.
inline bool matches(const QString &argument, const QString &figure)
{
    return figure == argument || figure.startsWith(argument + QLatin1Char('-'));
}

// A figure on the set of 10,000,000 lines (its name ends in "-10m") takes
// minutes: it runs when named whole, or when "--10m" is given besides.
inline bool isTenMillion(const QString &figure) { return figure.endsWith(QLatin1String("-10m")); }

inline bool selected(const QString &figure)
{
    const QStringList &wanted = detail::selection();
    if (isTenMillion(figure) && !detail::with10m()) return wanted.contains(figure);
    if (wanted.isEmpty()) return true;
    return std::any_of(wanted.begin(), wanted.end(), [&](const QString &a) { return matches(a, figure); });
}

inline bool anySelected(const QStringList &figures)
{
    return std::any_of(figures.begin(), figures.end(), [](const QString &f) { return selected(f); });
}

// The generated set a figure reads, shared between the programs of a run
// (bench/bench_sets.sh): "1m" or "10m", empty for a figure that makes its
// own data. A program that reads them says so in start().
using SetOfFigure = std::function<QString(const QString &figure)>;

// Call first in main with the names of every figure the program can print.
// "--list" prints those names, one a line; "--sets" the shared sets the
// selected figures read (one a line, bench/run_bench.sh makes them before
// the programs run). "--10m" lets the other arguments select the figures
// of the 10,000,000-line set too. Returns false when there is nothing to
// run: the list or the sets were asked for, or no figure is selected.
inline bool start(int argc, char **argv, const QStringList &figures, const SetOfFigure &setOf = {})
{
    detail::figures() = figures;
    detail::selection().clear();
    detail::with10m() = false;
    bool list = false, sets = false;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--list")) list = true;
        else if (a == QLatin1String("--sets")) sets = true;
        else if (a == QLatin1String("--10m")) detail::with10m() = true;
        else detail::selection() << a;
    }
    if (list) {
        for (const QString &f : figures) out() << f << "\n";
        out().flush();
        return false;
    }
    if (sets) {
        QStringList needed;
        for (const QString &f : figures) {
            const QString set = setOf && selected(f) ? setOf(f) : QString();
            if (!set.isEmpty() && !needed.contains(set)) needed << set;
        }
        for (const QString &set : std::as_const(needed)) out() << set << "\n";
        out().flush();
        return false;
    }
    return anySelected(figures);
}

inline QString engineName(const Db &db) { return db.isPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"); }

// Median of `runs` runs of work, in seconds; prepare (not timed) runs
// before each.
inline double medianSeconds(int runs, const std::function<void()> &work, const std::function<void()> &prepare = {})
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare) prepare();
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Timing {
    double ours = 0;
    double bare = -1; // below 0: no bare SQL applies
};

// Our routine and the bare SQL of the same work, run alternately (so that
// a table growing or a cache warming favours neither), `runs` times each;
// prepare (not timed) runs before every single run. Medians in seconds.
inline Timing compare(int runs, const std::function<void()> &ours, const std::function<void()> &bare,
                      const std::function<void()> &prepare = {})
{
    std::vector<double> o, b;
    auto timed = [&](const std::function<void()> &work, std::vector<double> &into) {
        if (prepare) prepare();
        QElapsedTimer t;
        t.start();
        work();
        into.push_back(t.nsecsElapsed() / 1e9);
    };
    for (int i = 0; i < runs; ++i) {
        timed(ours, o);
        timed(bare, b);
    }
    std::sort(o.begin(), o.end());
    std::sort(b.begin(), b.end());
    return {o[o.size() / 2], b[b.size() / 2]};
}

[[noreturn]] inline void fail(const QString &why);

// The one-line figure.
inline void figure(const QString &name, const QString &engine, const Timing &t)
{
    // A figure missing from start()'s list could never be selected.
    if (!detail::figures().contains(name)) fail(QStringLiteral("figure %1 is not listed in bench::start").arg(name));
    const bool bare = t.bare >= 0;
    out() << QStringLiteral("bench: %1 engine=%2 ours=%3 bare=%4 ratio=%5\n")
                 .arg(name, engine, QString::number(t.ours, 'f', 6),
                      bare ? QString::number(t.bare, 'f', 6) : QStringLiteral("-"),
                      bare && t.bare > 0 ? QString::number(t.ours / t.bare, 'f', 2) : QStringLiteral("-"));
    out().flush();
}
inline void figure(const QString &name, const Db &db, const Timing &t) { figure(name, engineName(db), t); }
// A figure of work without a database (engine=-).
inline void figure(const QString &name, const Timing &t) { figure(name, QStringLiteral("-"), t); }
inline void figure(const QString &name, const Db &db, double ours) { figure(name, engineName(db), Timing{ours, -1}); }

// A benchmark that cannot measure what it claims stops the run.
[[noreturn]] inline void fail(const QString &why)
{
    out().flush();
    std::fprintf(stderr, "bench: FAILED %s\n", why.toUtf8().constData());
    std::exit(1);
}

// KUGUAN_BENCH_ENGINE=sqlite or postgres runs the figures on that engine
// alone; unset, on both.
inline bool engineWanted(const QString &engine)
{
    const QString only = qEnvironmentVariable("KUGUAN_BENCH_ENGINE");
    return only.isEmpty() || only == engine;
}

// Work without a database (engine=-) belongs to the SQLite side: it runs
// unless KUGUAN_BENCH_ENGINE asks for PostgreSQL alone, so that a program
// run once per engine (bench/run_bench.sh runs the two side by side)
// prints it once.
inline bool engineFreeWanted() { return engineWanted(QStringLiteral("sqlite")); }

inline bool postgresAvailable() { return !qEnvironmentVariable("KUGUAN_TEST_PGPORT").isEmpty(); }

inline PgParams pgParams(const QString &database)
{
    PgParams p;
    p.host = qEnvironmentVariable("KUGUAN_TEST_PGHOST", QStringLiteral("127.0.0.1"));
    p.port = qEnvironmentVariable("KUGUAN_TEST_PGPORT").toInt();
    p.user = QStringLiteral("postgres");
    p.database = database;
    return p;
}

// A new empty PostgreSQL database on the test server; returns its name.
inline QString createPgDatabase()
{
    const QString name = QStringLiteral("kg_bench_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    Db admin(QStringLiteral("bench_pg_admin"));
    admin.openPostgres(pgParams(QStringLiteral("postgres")));
    admin.exec(QStringLiteral("create database ") + name + QStringLiteral(" encoding 'UTF8' template template0"));
    return name;
}

inline void dropPgDatabase(const QString &name)
{
    Db admin(QStringLiteral("bench_pg_admin"));
    admin.openPostgres(pgParams(QStringLiteral("postgres")));
    admin.exec(QStringLiteral("drop database if exists ") + name);
}

// Runs work on a fresh SQLite file, then on a fresh PostgreSQL database when
// the test server's KUGUAN_TEST_PG* name one (bench/run_bench.sh starts it).
inline void forEachEngine(const std::function<void(Db &db)> &work)
{
    if (engineWanted(QStringLiteral("sqlite"))) {
        QTemporaryDir dir;
        Db db(QStringLiteral("bench_sqlite"));
        db.openSqlite(dir.path() + QStringLiteral("/bench.db"), true);
        work(db);
    }
    if (!engineWanted(QStringLiteral("postgres"))) return;
    if (!postgresAvailable()) {
        note(QStringLiteral("postgres skipped (no KUGUAN_TEST_PGPORT; bench/run_bench.sh starts a server)"));
        return;
    }
    const QString name = createPgDatabase();
    {
        Db db(QStringLiteral("bench_pg"));
        db.openPostgres(pgParams(name));
        work(db);
    }
    dropPgDatabase(name);
}

} // namespace bench
