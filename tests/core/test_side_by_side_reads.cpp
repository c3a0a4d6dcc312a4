// Statements read side by side, on both engines: every read's rows reach
// its own hand-out, in the reads' order; on PostgreSQL inside a read
// snapshot the reads after the first go to further connections that see
// the snapshot's moment and nothing committed after it, elsewhere (SQLite,
// no snapshot, a write transaction) all run on the one connection and see
// what it sees; a read that fails fails the whole call, without a hang.
// The values cutting a column into pieces come from PostgreSQL's statistics.
#include "core/db/ColumnQuantiles.h"
#include "core/db/Db.h"
#include "core/db/ReadSnapshot.h"
#include "core/db/SideBySideReads.h"
#include "support/CoreTestSupport.h"

#include <QSet>
#include <QTemporaryDir>

namespace {
// Reads of `sql` each handing its first column to its own list.
QVector<DirectRead> readsInto(QVector<QStringList> &out, const QStringList &sqls)
{
    out.resize(sqls.size());
    QVector<DirectRead> reads;
    for (int i = 0; i < sqls.size(); ++i)
        reads.append({sqls[i], {}, [&out, i](const DirectRow &r) { out[i] << r.text(0); }});
    return reads;
}

void fill(Db &db, int rows)
{
    db.exec(QStringLiteral("create table T_SB (N integer not null primary key, BM varchar(10))"));
    for (int n = 1; n <= rows; ++n)
        db.exec(QStringLiteral("insert into T_SB(N,BM) values(?,?)"), {n, QStringLiteral("B%1").arg(n, 4, 10, QLatin1Char('0'))});
}

const QString kCount = QStringLiteral("select count(*) from T_SB");
const QString kPid = QStringLiteral("select pg_backend_pid()");
} // namespace

class TestSideBySideReads : public QObject {
    Q_OBJECT
private slots:
    // Many reads, more than there are further connections, each bound.
    void everyReadReachesItsOwnHands_data() { AddEngineColumn(); }
    void everyReadReachesItsOwnHands()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("reader"));
        OpenFreshDb(db, engine, dir.path());
        fill(db, 40);
        for (const bool inSnapshot : {false, true}) {
            if (inSnapshot) BeginReadSnapshot(db);
            QVector<QStringList> got(8);
            QVector<DirectRead> reads;
            for (int i = 0; i < 8; ++i)
                reads.append({QStringLiteral("select BM from T_SB where N>? and N<=? order by N"), {i * 5, i * 5 + 5},
                              [&got, i](const DirectRow &r) { got[i] << r.text(0); }});
            QStringList handedOut;
            reads[3].each = [&](const DirectRow &r) { got[3] << r.text(0); handedOut << QStringLiteral("3"); };
            reads[6].each = [&](const DirectRow &r) { got[6] << r.text(0); handedOut << QStringLiteral("6"); };
            ReadDirectRowsSideBySide(db, reads);
            if (inSnapshot) EndReadSnapshot(db);
            for (int i = 0; i < 8; ++i) {
                QStringList want;
                for (int n = i * 5 + 1; n <= i * 5 + 5; ++n) want << QStringLiteral("B%1").arg(n, 4, 10, QLatin1Char('0'));
                QCOMPARE(got[i], want);
            }
            // In the reads' order: all of the one before the next.
            QCOMPARE(handedOut.join(QString()), QStringLiteral("3333366666"));
        }
    }

    // The moment read, and the connections it is read on.
    void sideReadsReadTheSnapshotsMoment()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server");
        QTemporaryDir dir;
        Db db(QStringLiteral("reader"));
        OpenFreshDb(db, DbEngine::PostgreSQL, dir.path());
        fill(db, 3);
        Db writer(QStringLiteral("writer"));
        OpenSecondConnection(writer, db);
        const QString own = db.scalar(kPid).toString();

        BeginReadSnapshot(db);
        writer.exec(QStringLiteral("insert into T_SB(N,BM) values(4,'late')"));
        QVector<QStringList> counts, pids;
        ReadDirectRowsSideBySide(db, readsInto(counts, {kCount, kCount, kCount, kCount}));
        ReadDirectRowsSideBySide(db, readsInto(pids, {kPid, kPid, kPid, kPid}));
        EndReadSnapshot(db);
        for (const QStringList &c : counts) QCOMPARE(c, QStringList{QStringLiteral("3")});
        QSet<QString> seen;
        for (const QStringList &p : pids) seen.insert(p.value(0));
        QCOMPARE(pids[0], QStringList{own});
        QVERIFY2(seen.size() > 1, "the reads after the first went to further connections");

        // Outside a read snapshot, and in a write transaction whose own
        // change only its connection sees, all is read on db.
        for (const bool writing : {false, true}) {
            if (writing) {
                db.begin();
                db.exec(QStringLiteral("insert into T_SB(N,BM) values(5,'own')"));
            }
            counts.clear();
            pids.clear();
            ReadDirectRowsSideBySide(db, readsInto(counts, {kCount, kCount, kCount}));
            ReadDirectRowsSideBySide(db, readsInto(pids, {kPid, kPid, kPid}));
            for (const QStringList &c : counts) QCOMPARE(c, QStringList{writing ? QStringLiteral("5") : QStringLiteral("4")});
            for (const QStringList &p : pids) QCOMPARE(p, QStringList{own});
            if (writing) db.rollback();
        }
    }

    // A failing read, first or later, fails the call with db's own failure;
    // the others' connections are let go.
    void aFailingReadFailsTheCall_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("failing");
        for (const DbEngine e : {DbEngine::SQLite, DbEngine::PostgreSQL})
            for (int failing : {0, 2})
                QTest::addRow("%s, read %d", e == DbEngine::SQLite ? "sqlite" : "postgres", failing) << int(e) << failing;
    }
    void aFailingReadFailsTheCall()
    {
        KG_ENGINE(engine);
        QFETCH(int, failing);
        QTemporaryDir dir;
        Db db(QStringLiteral("reader"));
        OpenFreshDb(db, engine, dir.path());
        fill(db, 3);
        // PostgreSQL: a side read still running when the first fails is stopped.
        const QString slow = db.isPostgres() ? QStringLiteral("select count(*) from T_SB, pg_sleep(2)") : kCount;
        QStringList sqls{kCount, slow, kCount};
        sqls[failing] = QStringLiteral("select BM from T_NONE");
        BeginReadSnapshot(db);
        QVector<QStringList> got;
        QVERIFY_THROWS_EXCEPTION(DbError, ReadDirectRowsSideBySide(db, readsInto(got, sqls)));
        EndReadSnapshot(db);
        // db is whole again after the failed read.
        QCOMPARE(db.scalar(kCount).toInt(), 3);
    }

    void quantilesCutTheColumn_data() { AddEngineColumn(); }
    void quantilesCutTheColumn()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("reader"));
        OpenFreshDb(db, engine, dir.path());
        fill(db, 400);
        // No statistics yet.
        QVERIFY(ColumnQuantiles(db, QStringLiteral("T_SB"), QStringLiteral("BM"), 4).isEmpty());
        if (!db.isPostgres()) return;
        db.exec(QStringLiteral("analyze T_SB"));
        const QStringList cuts = ColumnQuantiles(db, QStringLiteral("T_SB"), QStringLiteral("BM"), 4);
        QCOMPARE(cuts.size(), 3);
        // About the quarters, ascending: each piece holds a good part of the rows.
        int below = 0;
        for (const QString &cut : cuts) {
            const int n = db.scalar(QStringLiteral("select count(*) from T_SB where BM<?"), {cut}).toInt();
            QVERIFY2(n - below > 50, qPrintable(cut));
            below = n;
        }
        QVERIFY(400 - below > 50);
        QVERIFY(ColumnQuantiles(db, QStringLiteral("T_SB"), QStringLiteral("BM"), 1).isEmpty());
    }
};

QTEST_MAIN(TestSideBySideReads)
#include "test_side_by_side_reads.moc"
