#pragma once
// A small timing harness: each case runs a few times and reports the median
// in milliseconds beside the bare-SQL counterpart it is compared with.
#include "core/db/Db.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <QUuid>
#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

inline double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// One line: what, our routine, the bare SQL of the same work, the ratio.
inline void report(const QString &engine, const QString &what, double ours, double bare)
{
    out() << QStringLiteral("%1  %2  ours %3 ms  bare %4 ms  ratio %5\n")
                 .arg(engine, -10)
                 .arg(what, -44)
                 .arg(ours, 9, 'f', 2)
                 .arg(bare, 9, 'f', 2)
                 .arg(bare > 0 ? ours / bare : 0.0, 5, 'f', 2);
    out().flush();
}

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

} // namespace bench
