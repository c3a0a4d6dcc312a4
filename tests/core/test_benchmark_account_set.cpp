// The generated account set of the benchmarks, made small: its stock rows
// are what the audits of its documents post, as the reports that read both
// expect, and the administrator's next number is a new one.
#include "core/accountset/BenchmarkAccountSet.h"
#include "core/codes/BillNo.h"
#include "core/db/TableShape.h"
#include "core/numbers/Decimal.h"
#include "core/session/SessionState.h"
#include "support/CoreTestSupport.h"

#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>
#include <algorithm>
#include <map>

namespace {
QVector<IndexShape> goodsIndexes(const Db &db)
{
    QVector<IndexShape> indexes = ReadIndexShapes(db, QStringLiteral("BM_SP"));
    std::sort(indexes.begin(), indexes.end(), [](const IndexShape &a, const IndexShape &b) { return a.name < b.name; });
    return indexes;
}

// Quantity and amount of one warehouse × goods.
struct Sums {
    Decimal quantity, amount;
};
using Key = std::pair<QString, QString>;

// The stock each audited document moves: the header column naming the
// warehouse and the sign of the move.
struct Move {
    const char *kind;
    const char *warehouseColumn;
    int sign;
};
const Move kMoves[] = {{"RKD", "CKBM", 1}, {"CKD", "CKBM", -1}, {"DBD", "DCCKBM", -1}, {"DBD", "DRCKBM", 1}};
} // namespace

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
        size.workDate = QDate(2026, 6, 13);
        size.days = 5; // the work date holds documents
        size.billNoInfix = QStringLiteral("21");
        BenchmarkAccountSet set(db, size);
        set.create();
        const auto count = [&](const QString &sql) { return db.scalar(sql).toLongLong(); };

        // Documents: the lines asked for, audited, dated up to the work
        // date, their totals the sums of their lines, transfers between two
        // warehouses.
        qint64 lines = 0;
        for (const QString &kind : {QStringLiteral("RKD"), QStringLiteral("CKD"), QStringLiteral("DBD")}) {
            const qint64 n = count(QStringLiteral("select count(*) from %1_MX").arg(kind));
            QVERIFY2(n > 0, qPrintable(kind));
            lines += n;
            QCOMPARE(count(QStringLiteral("select count(*) from %1_ZB where SH<>'T' or SH is null").arg(kind)), 0);
            QCOMPARE(count(QStringLiteral("select count(*) from %1_ZB where RQ<'2026-06-09' or RQ>='2026-06-14'").arg(kind)), 0);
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

        // Stock: every row is the sum of its audited documents and every
        // warehouse × goods they move has its row.
        std::map<Key, Sums> posted;
        for (const Move &m : kMoves) {
            const QString sql = QStringLiteral("select Z.%1 as CKBM,M.SPBM,M.SL,M.JE from %2_ZB Z join %2_MX M on M.ID=Z.ID "
                                               "where Z.SH='T'")
                                    .arg(QLatin1String(m.warehouseColumn), QLatin1String(m.kind));
            for (const DbRow &r : db.rows(sql)) {
                Sums &s = posted[{r.text(QStringLiteral("CKBM")), r.text(QStringLiteral("SPBM"))}];
                s.quantity += Decimal(m.sign) * r.decimal(QStringLiteral("SL"), 4);
                s.amount += Decimal(m.sign) * r.decimal(QStringLiteral("JE"), 2);
            }
        }
        const QVector<DbRow> stock = db.rows(QStringLiteral("select CKBM,SPBM,KCSL,KCJE,CBJJ from KC_KCDTB"));
        QCOMPARE(stock.size(), qsizetype(posted.size()));
        int empty = 0;
        for (const DbRow &r : stock) {
            const QString where = r.text(QStringLiteral("CKBM")) + QLatin1Char('/') + r.text(QStringLiteral("SPBM"));
            const auto found = posted.find({r.text(QStringLiteral("CKBM")), r.text(QStringLiteral("SPBM"))});
            QVERIFY2(found != posted.end(), qPrintable(where));
            const Decimal quantity = r.decimal(QStringLiteral("KCSL"), 4), amount = r.decimal(QStringLiteral("KCJE"), 2);
            const Decimal cost = r.decimal(QStringLiteral("CBJJ"), 6);
            QVERIFY2(quantity == found->second.quantity && amount == found->second.amount, qPrintable(where));
            // Negative stock is not allowed; a row emptied keeps no amount.
            QVERIFY2(quantity >= Decimal(0), qPrintable(where));
            if (quantity.isZero()) {
                QVERIFY2(amount.isZero(), qPrintable(where));
                ++empty;
            }
            // The moving average at the set's two price decimals.
            QVERIFY2(cost.round(2) == cost, qPrintable(where));
            if (quantity > Decimal(0)) QVERIFY2(cost == amount.divided(quantity, 2), qPrintable(where));
        }
        QVERIFY(empty > 0);
        QCOMPARE(count(QStringLiteral("select count(*) from GG_XTBL where ALLOW_FKC='T'")), 0);

        // The administrator's next number of each kind is new, and is the
        // one after the work date's last: the serial is stored.
        SessionState &s = Session();
        const SessionState saved = s;
        s.OperatorCode = QStringLiteral("000");
        s.BillNoInfix = size.billNoInfix;
        s.WorkDate = size.workDate;
        const QString prefix = QStringLiteral("260613000") + size.billNoInfix;
        int kindsToday = 0;
        for (const QString &kind : {QStringLiteral("RKD"), QStringLiteral("CKD"), QStringLiteral("DBD")}) {
            const QString highest = db.scalar(QStringLiteral("select max(ID) from %1_ZB where ID like ?").arg(kind),
                                              {prefix + QStringLiteral("%")})
                                        .toString();
            const int used = highest.isEmpty() ? 0 : highest.right(4).toInt();
            if (used > 0) {
                ++kindsToday;
                QCOMPARE(highest.size(), prefix.size() + 4);
                QCOMPARE(db.scalar(QStringLiteral("select LSH from GG_LSH where YGBM='000' and DJLX=? and RQ='20260613'"),
                                   {kind})
                             .toInt(),
                         used);
            }
            const QString next = GetNewBillNo(db, kind);
            QCOMPARE(next, prefix + QStringLiteral("%1").arg(used + 1, 4, 10, QLatin1Char('0')));
            QVERIFY(!db.scalar(QStringLiteral("select 1 from %1_ZB where ID=?").arg(kind), {next}).isValid());
        }
        QVERIFY(kindsToday > 0);
        s = saved;

        // The goods table has the indexes of a new account set, the
        // search's too (built after the goods are in, with their options).
        Db fresh(QStringLiteral("bench_set_fresh"));
        OpenFreshDb(fresh, engine, dir.path());
        CreateAccountSet(fresh, false);
        QCOMPARE(goodsIndexes(db), goodsIndexes(fresh));
    }

    // The program folder and its data folder, made by the preparation, are
    // their owner's only, as the demo's: they hold the account sets and the
    // list with the server login's password.
    void preparedFoldersAreOwnerOnly_data() { AddEngineColumn(); }
    void preparedFoldersAreOwnerOnly()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        BenchmarkTarget target;
        target.home = dir.path() + QStringLiteral("/bench-home");
        target.engine = engine;
        if (engine == DbEngine::PostgreSQL)
            target.postgres = TestPgParams(QStringLiteral("kg_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12));
        target.size.goods = 40;
        target.size.warehouses = 2;
        target.size.suppliers = 3;
        target.size.employees = 3;
        target.size.documentLines = 20;
        target.size.days = 2;
        PrepareBenchmarkAccountSet(target);
        QCOMPARE(FileModeBits(target.home), 0700);
        QCOMPARE(FileModeBits(target.home + QStringLiteral("/data")), 0700);
        QCOMPARE(FileModeBits(target.home + QStringLiteral("/data/zt.db")), 0600);
    }
};

QTEST_MAIN(TestBenchmarkAccountSet)
#include "test_benchmark_account_set.moc"
