// Stopping a statement from another thread and holding writers off, on the
// connections a report's worker reads on: a statement that would run for
// minutes fails once stopped and leaves the connection usable; on PostgreSQL a
// stop request that comes while no statement runs stops nothing later; on
// SQLite, reads begun while writers are held off read one moment, and a
// writer waits (or gives up) until they are let go.
#include "core/db/Db.h"
#include "core/db/ReadSnapshot.h"
#include "core/db/SqliteHandle.h"
#include "core/db/StatementStop.h"
#include "core/db/StatementWatch.h"
#include "support/CoreTestSupport.h"

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
// A statement that runs for minutes and ends without an error unless it is
// stopped: counting to 300 million (SQLite), a sleep (PostgreSQL).
QString longStatement(const Db &db)
{
    return db.isPostgres() ? QStringLiteral("select pg_sleep(120)")
                           : QStringLiteral("with recursive C(X) as (select 1 union all select X+1 from C where X<300000000) "
                                            "select count(*) from C");
}

int countRows(const Db &db) { return db.scalar(QStringLiteral("select count(*) from T_W")).toInt(); }
} // namespace

class TestStatementStop : public QObject {
    Q_OBJECT
private slots:
    // Stopped from another thread while it runs, a long statement fails at
    // once, and the connection takes the next statement.
    void longStatementStopped_data() { AddEngineColumn(); }
    void longStatementStopped()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("stopped"));
        OpenFreshDb(db, engine, dir.path());
        std::atomic<bool> stop{false}, ended{false};
        StopStatementsWhen(db, &stop);
        const std::shared_ptr<const PgCancelKey> key = CancelKeyOf(db);
        QCOMPARE(bool(key), engine == DbEngine::PostgreSQL);
        // Stops until the statement has ended: a request before it reached
        // the server is ignored there.
        std::thread stopper([&] {
            while (!ended) {
                stop = true;
                if (key) key->cancel();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        bool failed = false;
        try {
            db.scalar(longStatement(db));
        } catch (const DbError &) {
            failed = true;
        }
        ended = true;
        stopper.join();
        QVERIFY(failed);
        StopStatementsWhen(db, nullptr);
        QCOMPARE(db.scalar(QStringLiteral("select 1")).toInt(), 1);
    }

    // PostgreSQL: a stop request sent while the connection waits for its
    // next statement stops nothing; the next statement runs to its end.
    void requestBetweenStatementsIgnored()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server (scripts/test.sh starts one)");
        QTemporaryDir dir;
        Db db(QStringLiteral("idle"));
        OpenFreshDb(db, DbEngine::PostgreSQL, dir.path());
        const std::shared_ptr<const PgCancelKey> key = CancelKeyOf(db);
        QVERIFY(key);
        for (int i = 0; i < 5; ++i) {
            key->cancel();
            QCOMPARE(db.scalar(QStringLiteral("select count(*) from generate_series(1, 200000)")).toInt(), 200000);
        }
    }

    // SQLite: while writers are held off, a writer that does not wait is
    // refused and one that waits commits once they are let go; reads begun
    // meanwhile see the moment before it, the later reads see the new row.
    void writersHeldOff()
    {
        QTemporaryDir dir;
        Db db(QStringLiteral("first"));
        OpenFreshDb(db, DbEngine::SQLite, dir.path());
        db.exec(QStringLiteral("create table T_W (BM varchar(10) not null primary key)"));
        db.exec(QStringLiteral("insert into T_W(BM) values('A')"));
        Db second(QStringLiteral("second")), fence(QStringLiteral("fence")), writer(QStringLiteral("writer"));
        for (Db *c : {&second, &fence, &writer}) OpenSecondConnection(*c, db);

        HoldWriters(fence, 0);
        sqlite3_busy_timeout(SqliteConnectionOf(writer.handle()), 0);
        QVERIFY_THROWS_EXCEPTION(DbError, writer.exec(QStringLiteral("insert into T_W(BM) values('B')")));
        // A second fence does not get in either.
        Db other(QStringLiteral("other"));
        OpenSecondConnection(other, db);
        QVERIFY_THROWS_EXCEPTION(DbError, HoldWriters(other, 0));

        // A writer of its own thread that waits (the connection's wait for
        // a lock, some seconds).
        const QString path = db.handle().databaseName();
        std::atomic<bool> committed{false};
        std::thread waiting([&] {
            Db late(QStringLiteral("late"));
            late.openSqlite(path);
            late.exec(QStringLiteral("insert into T_W(BM) values('C')"));
            committed = true;
        });
        BeginReadSnapshot(db);
        BeginReadSnapshot(second);
        QVERIFY(!committed);
        ReleaseWriters(fence);
        waiting.join();
        QVERIFY(committed);
        QCOMPARE(countRows(db), 1);
        QCOMPARE(countRows(second), 1);
        EndReadSnapshot(db);
        EndReadSnapshot(second);
        QCOMPARE(countRows(db), 2);
        QCOMPARE(countRows(second), 2);
    }
};

QTEST_MAIN(TestStatementStop)
#include "test_statement_stop.moc"
