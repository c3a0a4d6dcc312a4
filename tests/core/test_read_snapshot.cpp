// Reads of one moment and paging by key, on both engines: a read snapshot
// does not see what another connection commits while it is open, a second
// connection joins it where the engine allows, a snapshot id that is not
// one is refused, and a list read page by page after its last key gives
// every row once, nulls included.
#include "core/db/Db.h"
#include "core/db/KeysetPage.h"
#include "core/db/ReadSnapshot.h"
#include "support/CoreTestSupport.h"

#include <QTemporaryDir>

namespace {
int countRows(const Db &db) { return db.scalar(QStringLiteral("select count(*) from T_S")).toInt(); }
} // namespace

class TestReadSnapshot : public QObject {
    Q_OBJECT
private slots:
    void snapshotKeepsItsMoment_data() { AddEngineColumn(); }
    void snapshotKeepsItsMoment()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("reader"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_S (BM varchar(10) not null primary key, SL numeric(18,4))"));
        db.exec(QStringLiteral("insert into T_S(BM,SL) values('A',1)"));
        Db writer(QStringLiteral("writer"));
        OpenSecondConnection(writer, db);

        BeginReadSnapshot(db);
        // Committed after the moment was taken, before the reader's next statement.
        writer.exec(QStringLiteral("insert into T_S(BM,SL) values('B',2)"));
        writer.exec(QStringLiteral("update T_S set SL=5 where BM='A'"));
        QCOMPARE(countRows(db), 1);
        QCOMPARE(db.firstRow(QStringLiteral("select SL from T_S where BM='A'"))->decimal(QStringLiteral("SL"), 4),
                 Decimal(1));
        // The read writes nothing and holds no writer up.
        writer.exec(QStringLiteral("delete from T_S where BM='A'"));
        QCOMPARE(countRows(db), 1);

        if (CanShareReadSnapshot(db)) {
            Db joiner(QStringLiteral("joiner"));
            OpenSecondConnection(joiner, db);
            JoinReadSnapshot(joiner, ExportReadSnapshot(db));
            QCOMPARE(countRows(joiner), 1);
            QCOMPARE(joiner.scalar(QStringLiteral("select BM from T_S")).toString(), QStringLiteral("A"));
            EndReadSnapshot(joiner);
            QCOMPARE(countRows(joiner), 1); // now: B alone
            QCOMPARE(joiner.scalar(QStringLiteral("select BM from T_S")).toString(), QStringLiteral("B"));
            // Only a snapshot id passes into the statement.
            Db other(QStringLiteral("other"));
            OpenSecondConnection(other, db);
            for (const QString &bad : {QStringLiteral("1' ; drop table T_S; --"), QString(), QStringLiteral("abc")}) {
                QVERIFY_THROWS_EXCEPTION(DbError, JoinReadSnapshot(other, bad));
                QVERIFY(!other.inTransaction());
            }
        } else {
            QVERIFY_THROWS_EXCEPTION(DbError, ExportReadSnapshot(db));
        }
        EndReadSnapshot(db);
        QVERIFY(!db.inTransaction());
        QCOMPARE(db.scalar(QStringLiteral("select BM from T_S")).toString(), QStringLiteral("B"));
        // A second read after the first begins anew.
        BeginReadSnapshot(db);
        writer.exec(QStringLiteral("insert into T_S(BM,SL) values('C',3)"));
        QCOMPARE(countRows(db), 1);
        EndReadSnapshot(db);
        QCOMPARE(countRows(db), 2);
    }

    // Pages of two rows after the last key read give the rows of the whole
    // ordered list once each, with nulls in the first column where the
    // engine sorts them, also a page that ends on a null.
    void pagesByKey_data() { AddEngineColumn(); }
    void pagesByKey()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("pages"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_K (LB varchar(10), BM varchar(10) not null primary key)"));
        const QList<QPair<QVariant, QString>> rows = {
            {QStringLiteral("02"), QStringLiteral("1")}, {QVariant(), QStringLiteral("2")},
            {QStringLiteral("01"), QStringLiteral("3")}, {QVariant(), QStringLiteral("4")},
            {QStringLiteral("02"), QStringLiteral("5")}, {QStringLiteral("01"), QStringLiteral("6")},
            {QVariant(), QStringLiteral("7")},           {QStringLiteral("03"), QStringLiteral("8")},
            {QStringLiteral("02"), QStringLiteral("9")},
        };
        for (const auto &r : rows)
            db.exec(QStringLiteral("insert into T_K(LB,BM) values(?,?)"),
                    {r.first.isNull() ? QVariant(QMetaType(QMetaType::QString)) : r.first, r.second});
        const QString order = QStringLiteral(" order by LB,BM");
        QStringList whole;
        for (const DbRow &r : db.rows(QStringLiteral("select LB,BM from T_K") + order)) whole << r.text("BM");
        QCOMPARE(whole.size(), rows.size());
        for (int size : {1, 2, 3}) {
            QStringList paged;
            QVariantList last;
            for (int page = 0; page <= rows.size(); ++page) {
                SqlCondition s{QStringLiteral("select LB,BM from T_K where 1=1"), {}};
                if (!last.isEmpty()) s += RowsAfter(db, {QStringLiteral("LB"), QStringLiteral("BM")}, last);
                s.sql += order + db.limitClause(size);
                const QVector<DbRow> got = db.rows(s.sql, s.params);
                for (const DbRow &r : got) paged << r.text("BM");
                if (got.size() < size) break;
                last = {got.last().value("LB"), got.last().value("BM")};
            }
            QCOMPARE(paged, whole);
        }
    }
};

QTEST_MAIN(TestReadSnapshot)
#include "test_read_snapshot.moc"
