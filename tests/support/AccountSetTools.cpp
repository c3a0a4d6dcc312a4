/*
 * Helpers for whole-account-set tests: they write receipts whose header total ZSL equals the sum
 * of their lines, count headers where that fails, list server databases by prefix, and run a
 * BackgroundWriter. The writer's thread commits receipts in a loop on its own connection, sharing
 * the atomics m_stop and m_written with the caller. When a database error ends the loop, the
 * thread sets m_error. stop(), which the destructor also calls, joins the thread before returning
 * the count.
 */
#include "support/AccountSetTools.h"

#include "support/CoreTestSupport.h"

#include <QThread>
#include <QUuid>

void WriteTestDocument(Db &db, const QString &id, int lines, const QString &maker)
{
    DbTransaction tx(db);
    int total = 0;
    // The sum 1 + 2 + … + lines, e.g. 3 lines give 6, matching the lines' SL values written below.
    for (int i = 1; i <= lines; ++i) total += i;
    db.exec(QStringLiteral("insert into RKD_ZB(ID,RQ,CKBM,ZDR,ZSL,ZJE,SH) values(?,?,?,?,?,?,'F')"),
            {id, QDateTime::currentDateTime(), QStringLiteral("01"), maker, total, 0});
    for (int i = 1; i <= lines; ++i)
        db.exec(QStringLiteral("insert into RKD_MX(ID,XH,SPBM,SL,DJ,JE) values(?,?,?,?,?,?)"),
                {id, i, QStringLiteral("0101%1").arg(i, 4, 10, QLatin1Char('0')), i, 1, i});
    tx.commit();
}

int InconsistentDocuments(const Db &db)
{
    // A header without lines compares against -1, so it counts as inconsistent unless its own ZSL
    // is -1.
    return db
        .scalar(QStringLiteral("select count(*) from RKD_ZB z where z.ZSL <> coalesce((select sum(m.SL) from RKD_MX m "
                               "where m.ID=z.ID), -1)"))
        .toInt();
}

int DocumentCount(const Db &db) { return db.scalar(QStringLiteral("select count(*) from RKD_ZB")).toInt(); }

BackgroundWriter::BackgroundWriter(DbEngine engine, const QString &sqlitePath, const PgParams &pg)
{
    m_thread = std::thread([this, engine, sqlitePath, pg] {
        // A unique connection name per writer, so several writers and the test's own connections
        // can coexist.
        Db db(QStringLiteral("writer_") + QUuid::createUuid().toString(QUuid::Id128));
        try {
            if (engine == DbEngine::SQLite) db.openSqlite(sqlitePath);
            else db.openPostgres(pg);
            int n = 0;
            while (!m_stop) {
                // Documents cycle through 1 to 7 lines: n=0 gives 1, n=6 gives 7, n=7 gives 1
                // again.
                const int lines = 1 + n % 7;
                // IDs run W00000001, W00000002, … so they never collide within one writer.
                WriteTestDocument(db, QStringLiteral("W%1").arg(++n, 8, 10, QLatin1Char('0')), lines);
                ++m_written;
            }
        } catch (const DbError &e) {
            // An error ends the loop; waitFor stops waiting once the message is set, and error()
            // returns it.
            m_error = e.text();
        }
        db.close();
    });
}

BackgroundWriter::~BackgroundWriter() { stop(); }

void BackgroundWriter::waitFor(int n)
{
    while (m_written < n && m_error.isEmpty() && m_thread.joinable()) QThread::msleep(5);
}

int BackgroundWriter::stop()
{
    m_stop = true;
    // Joining waits for the document in progress, so the count returned is final.
    if (m_thread.joinable()) m_thread.join();
    return m_written;
}

QStringList TestPgDatabases(const QString &prefix)
{
    Db admin(QStringLiteral("list_dbs_") + QUuid::createUuid().toString(QUuid::Id128));
    admin.openPostgres(TestPgParams(QStringLiteral("postgres")));
    QStringList out;
    // Names are filtered here rather than in SQL, by plain prefix match.
    for (const DbRow &r : admin.rows(QStringLiteral("select datname from pg_database order by 1")))
        if (r.text(QStringLiteral("datname")).startsWith(prefix)) out << r.text(QStringLiteral("datname"));
    admin.close();
    return out;
}
