// Sums of amounts over many rows come back exact on both engines (SQLite
// would add its REALs in binary and miss by cents), and the year-month of a
// date reads "yyyy-MM" on both.
#include "core/numbers/Decimal.h"
#include "support/CoreTestSupport.h"

#include <QRandomGenerator>

class TestExactSums : public QObject {
    Q_OBJECT
private slots:
    void sumsOfManyAmounts_data() { AddEngineColumn(); }
    void sumsOfManyAmounts()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("sums"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_SUM(ID integer primary key, JE numeric(18,2), SL numeric(18,4))"));
        // A fixed seed gives the same amounts on every run.
        QRandomGenerator rng(20260613);
        Decimal amounts, quantities;
        // One transaction spans all 40 inserts and is committed before the sums are read.
        DbTransaction t(db);
        // 10000 rows go in as 40 statements of 250 rows each, with three parameters per row, so
        // each statement binds 750 values.
        for (int from = 0; from < 10000; from += 250) {
            QStringList marks;
            QVariantList params;
            for (int i = from; i < from + 250; ++i) {
                // bounded excludes its upper limit, so the whole part runs from 1 to 999999999 and
                // the cents from 0 to 99; SL runs from 0.0001 to 9999.9999.
                const Decimal je = Decimal::fromRaw(rng.bounded(1, 1000000000) * qint64(100) + rng.bounded(100), 2);
                const Decimal sl = Decimal::fromRaw(rng.bounded(1, 100000000), 4);
                // The running Decimal totals are the exact expected sums.
                amounts += je;
                quantities += sl;
                marks << QStringLiteral("(?,?,?)");
                params << i << je.toVariant() << sl.toVariant();
            }
            db.exec(QStringLiteral("insert into T_SUM values ") + marks.join(u','), params);
        }
        t.commit();
        const auto row = db.firstRow(QStringLiteral("select %1 as JE,%2 as SL from T_SUM")
                                         .arg(db.exactSum(QStringLiteral("JE"), 2), db.exactSum(QStringLiteral("SL"), 4)));
        QVERIFY(row);
        // sumValue reads the engine's result at the column's scale, and it must equal the Decimal
        // total to the last unit.
        QCOMPARE(db.sumValue(row->value(QStringLiteral("JE")), 2), amounts);
        QCOMPARE(db.sumValue(row->value(QStringLiteral("SL")), 4), quantities);
        // Nothing to add: zero, not an error.
        const auto none = db.firstRow(QStringLiteral("select %1 as JE from T_SUM where ID<0")
                                          .arg(db.exactSum(QStringLiteral("JE"), 2)));
        // An aggregate over no rows still yields one row, which is why none is used without a
        // check; its null sum reads as zero.
        QCOMPARE(db.sumValue(none->value(QStringLiteral("JE")), 2), Decimal());
    }

    void yearMonth_data() { AddEngineColumn(); }
    void yearMonth()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("months"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_RQ(ID integer primary key, RQ %1)")
                    .arg(db.isPostgres() ? QStringLiteral("timestamp(0)") : QStringLiteral("datetime")));
        db.exec(QStringLiteral("insert into T_RQ values(?,?),(?,?)"),
                {1, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), 2, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))});
        QStringList months;
        for (const DbRow &r : db.rows(QStringLiteral("select %1 as YM from T_RQ order by ID").arg(db.yearMonth("RQ"))))
            months << r.text(QStringLiteral("YM"));
        QCOMPARE(months, (QStringList{"2024-03", "2024-12"}));
    }
};

QTEST_MAIN(TestExactSums)
#include "test_exact_sums.moc"
