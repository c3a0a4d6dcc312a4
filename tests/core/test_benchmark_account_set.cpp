// The generated account set of the benchmarks, made small: its stock rows
// and audited documents hold together as the reports that read them expect.
#include "core/accountset/BenchmarkAccountSet.h"
#include "support/CoreTestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

class TestBenchmarkAccountSet : public QObject {
    Q_OBJECT
private slots:
    void stockAndDocuments_data() { AddEngineColumn(); }
    void stockAndDocuments()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("bench_set"));
        OpenFreshDb(db, engine, dir.path());
        BenchmarkSize size;
        size.goods = 400;
        size.warehouses = 4;
        size.suppliers = 20;
        size.employees = 8;
        size.documentLines = 995; // the last document is not full
        size.linesPerDocument = 10;
        BenchmarkAccountSet set(db, size);
        set.create();
        const auto count = [&](const QString &sql) { return db.scalar(sql).toLongLong(); };

        // Stock: most goods in every warehouse, only known goods and
        // warehouses, every kind of row the stock list tells apart.
        const qint64 stockRows = count(QStringLiteral("select count(*) from KC_KCDTB"));
        QVERIFY2(stockRows > 400 * 4 * 8 / 10 && stockRows < 400 * 4, qPrintable(QString::number(stockRows)));
        QCOMPARE(count(QStringLiteral("select count(*) from KC_KCDTB K where not exists (select 1 from BM_SP S where S.BM=K.SPBM) "
                                      "or not exists (select 1 from BM_CK C where C.BM=K.CKBM)")),
                 0);
        QVERIFY(count(QStringLiteral("select count(*) from KC_KCDTB where KCSL=0 and KCJE=0")) > 0);
        QVERIFY(count(QStringLiteral("select count(*) from KC_KCDTB where KCSL<0")) > 0);
        QVERIFY(count(QStringLiteral("select count(*) from KC_KCDTB where KCSL>0")) > stockRows / 2);

        // Documents: the lines asked for, audited, dated in the year, their
        // totals the sums of their lines, transfers between two warehouses.
        qint64 lines = 0;
        for (const QString &kind : {QStringLiteral("RKD"), QStringLiteral("CKD"), QStringLiteral("DBD")}) {
            const qint64 n = count(QStringLiteral("select count(*) from %1_MX").arg(kind));
            QVERIFY2(n > 0, qPrintable(kind));
            lines += n;
            QCOMPARE(count(QStringLiteral("select count(*) from %1_ZB where SH<>'T' or SH is null").arg(kind)), 0);
            QCOMPARE(count(QStringLiteral("select count(*) from %1_ZB where RQ<'2026-01-01' or RQ>='2027-01-01'").arg(kind)), 0);
            QCOMPARE(count(QStringLiteral("select count(*) from %1_ZB Z where Z.ZSL<>(select sum(M.SL) from %1_MX M "
                                          "where M.ID=Z.ID)")
                               .arg(kind)),
                     0);
            QCOMPARE(count(QStringLiteral("select count(*) from %1_MX M where not exists "
                                          "(select 1 from %1_ZB Z where Z.ID=M.ID) or not exists "
                                          "(select 1 from BM_SP S where S.BM=M.SPBM)")
                               .arg(kind)),
                     0);
        }
        QCOMPARE(lines, 995);
        QCOMPARE(count(QStringLiteral("select count(*) from DBD_ZB where DCCKBM=DRCKBM or DCCKMC is null")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from RKD_ZB where GHSBM is null or CKBM is null")), 0);
    }
};

QTEST_MAIN(TestBenchmarkAccountSet)
#include "test_benchmark_account_set.moc"
