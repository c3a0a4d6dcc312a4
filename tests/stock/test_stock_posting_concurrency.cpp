// Several workstations posting into the same stock rows of a PostgreSQL
// account set at once: every stock row ends as the exact sum of the audited
// documents, no document is posted twice, and nothing fails except by the
// negative-stock refusal; a deadlock with another transaction is retried.
#include "stock/StockPosting.h"
#include "support/DecimalTestOutput.h"
#include "support/StockDocuments.h"
#include "support/TestSupport.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QSemaphore>
#include <atomic>
#include <map>
#include <thread>

namespace {
// Seeds one PostgreSQL account set with opening stock, an order and every worker's documents, then
// drives PostDocument from several threads, each on its own connection, and checks the stored
// stock rows, order lines and attempt counts afterwards. The test slots run in declaration order
// and share m_db. initTestCase creates the documents that eightWorkstations posts, while each
// later slot inserts its own documents into warehouses 03, 04, 05 and 06, away from the rows of 01
// and 02. Expected stock is rebuilt from each document's final audit flag through addEffect, so it
// does not depend on how the threads interleaved.
constexpr int kWorkers = 8;
constexpr int kRounds = 200;
const QString kOrder = QStringLiteral("ORDER-1");
const QStringList kGoods = {QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3")};

// Negative stock is refused, which is what lets issues fail with a refusal in eightWorkstations.
// The price precision of 4 matches the 4 decimals used in the unit-cost check below.
PostingSettings settings()
{
    PostingSettings s;
    s.priceDecimals = 4;
    s.allowNegativeStock = false;
    return s;
}

// One document as inserted and posted: code selects its kind, head carries the warehouse fields
// (CKBM, or DCCKBM and DRCKBM for a transfer), and lines carry the goods.
struct Doc {
    QString code, id;
    QVariantMap head;
    QVector<DocLine> lines;
};

// Every worker's own documents: a receipt naming the shared order, an issue
// that often finds too little stock, a transfer between the two warehouses.
QVector<Doc> documentsOf(int worker)
{
    const QString w = QString::number(worker);
    // Unlike the Line helper, this sets the line amount straight from the string, so R0's G1 line
    // of 3 carries 0.10 in total, not 0.30.
    auto line = [](const QString &goods, int qty, const char *amount) {
        DocLine l;
        l.goods = goods;
        l.quantity = Decimal(qty);
        l.amount = *Decimal::parse(QString::fromLatin1(amount));
        return l;
    };
    // The G2 quantity of a receipt varies by worker: 2 for workers 0, 3 and 6, 3 for workers 1, 4
    // and 7, and 4 for workers 2 and 5. An issue takes 6 G1, 5 G2 and 4 G3 out of 01, so a few
    // issues audited together can exceed what 01 holds, and refusals are expected.
    return {
        {QStringLiteral("RKD"), QStringLiteral("R") + w,
         {{QStringLiteral("CKBM"), QStringLiteral("01")}, {QStringLiteral("ID_DHD"), kOrder}},
         {line(QStringLiteral("G1"), 3, "0.10"), line(QStringLiteral("G2"), 2 + worker % 3, "0.20"),
          line(QStringLiteral("G1"), 1, "0.30"), line(QStringLiteral("G3"), 1, "1.01")}},
        {QStringLiteral("CKD"), QStringLiteral("C") + w, {{QStringLiteral("CKBM"), QStringLiteral("01")}},
         {line(QStringLiteral("G3"), 4, "0.70"), line(QStringLiteral("G1"), 6, "0.10"), line(QStringLiteral("G2"), 5, "0.30")}},
        {QStringLiteral("DBD"), QStringLiteral("D") + w,
         {{QStringLiteral("DCCKBM"), QStringLiteral("01")}, {QStringLiteral("DRCKBM"), QStringLiteral("02")}},
         {line(QStringLiteral("G2"), 2, "0.20"), line(QStringLiteral("G1"), 1, "0.10")}},
    };
}

// What the audit of a document adds to each stock row.
void addEffect(const Doc &doc, std::map<std::pair<QString, QString>, std::pair<Decimal, Decimal>> &sum)
{
    // A transfer takes each line out of 01 and puts it into 02 at the same quantity and amount;
    // for example, D0 moves 2 G2 and 0.20 from 01/G2 to 02/G2. An issue subtracts from 01, and any
    // other code, here only receipts, adds to 01.
    for (const DocLine &l : doc.lines) {
        if (doc.code == QLatin1String("DBD")) {
            auto &src = sum[{QStringLiteral("01"), l.goods}];
            src.first -= l.quantity;
            src.second -= l.amount;
            auto &dst = sum[{QStringLiteral("02"), l.goods}];
            dst.first += l.quantity;
            dst.second += l.amount;
            continue;
        }
        const int sign = doc.code == QLatin1String("CKD") ? -1 : 1;
        auto &row = sum[{QStringLiteral("01"), l.goods}];
        row.first += sign > 0 ? l.quantity : -l.quantity;
        row.second += sign > 0 ? l.amount : -l.amount;
    }
}

// Shared by all worker threads, and every update is made under mutex. retried counts results
// reporting more than one attempt, whatever their outcome.
struct Tally {
    QMutex mutex;
    QStringList failures; // anything but a posting or a negative-stock refusal
    int posted = 0, refused = 0, retried = 0;
};
} // namespace

// Qt test object. QTest runs its private slots as test functions, with initTestCase run once
// before the others.
class TestStockPostingConcurrency : public QObject {
    Q_OBJECT

private:
    // The main connection seeds the documents and reads back stock after the threads finish.
    // Worker threads open their own Db under distinct connection names.
    Db m_db{QStringLiteral("concurrency_main")};
    // Directory handed to OpenFreshAccountSet; it lives as long as the test object.
    QTemporaryDir m_dir;
    QString m_database;

    // Parameters for the database m_db opened, so every thread's connection reaches the same
    // account set.
    PgParams params() const { return TestPgParams(m_database); }

private slots:
    void initTestCase()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server (scripts/test.sh starts one)");
        OpenFreshAccountSet(m_db, DbEngine::PostgreSQL, m_dir.path(), false);
        // Kept so that params() can point new connections at this database.
        m_database = m_db.handle().databaseName();
        // Opening stock of the few shared rows and the order every receipt names.
        QVector<DocLine> opening;
        // Each of G1, G2 and G3 opens in warehouse 01 with 12 units at 1.25, an amount of 15.00.
        // These figures are the starting point of the expected sums in eightWorkstations.
        for (const QString &g : kGoods) opening << Line(g, "12", "1.25");
        InsertDocument(m_db, QStringLiteral("QCKCD"), QStringLiteral("Q1"), {{QStringLiteral("CKBM"), QStringLiteral("01")}}, opening);
        QVERIFY(PostDocument(m_db, QStringLiteral("QCKCD"), QStringLiteral("Q1"), PostDirection::Audit, QStringLiteral("管理员"), {},
                             settings())
                    .ok());
        // Order lines with 100000 outstanding (WDSL). Eight receipts bring at most 32 units of G1,
        // so the outstanding quantity stays far above zero.
        DocLine o1 = Line(QStringLiteral("G1"), "100000", "1");
        o1.extra = {{QStringLiteral("WDSL"), 100000}};
        DocLine o2 = Line(QStringLiteral("G2"), "100000", "1");
        o2.extra = {{QStringLiteral("WDSL"), 100000}};
        InsertDocument(m_db, QStringLiteral("DHD"), kOrder, {}, {o1, o2});
        // All 24 worker documents, three for each of the eight workers, are inserted before any
        // worker posts.
        for (int w = 0; w < kWorkers; ++w)
            for (const Doc &doc : documentsOf(w)) InsertDocument(m_db, doc.code, doc.id, doc.head, doc.lines);
    }

    // Eight connections, each auditing and cancelling its own documents.
    void eightWorkstations()
    {
        Tally tally;
        std::vector<std::thread> threads;
        QSemaphore start;
        for (int w = 0; w < kWorkers; ++w) {
            threads.emplace_back([&, w] {
                // Each thread opens its own connection. A connection failure is recorded as a
                // failure, and that thread stops without posting.
                Db db(QStringLiteral("worker_%1").arg(w));
                try {
                    db.openPostgres(params());
                } catch (const DbError &e) {
                    QMutexLocker lock(&tally.mutex);
                    tally.failures << e.text();
                    return;
                }
                const QVector<Doc> docs = documentsOf(w);
                // The worker's own record of which documents are audited. No other thread posts
                // these documents, so the record stays in step with the database and decides
                // between audit and cancel.
                QVector<bool> audited(docs.size(), false);
                // Seeded per worker, so each worker's sequence of picked documents repeats from
                // run to run, though the interleaving between threads does not.
                QRandomGenerator rng(1000 + w);
                // Blocks until the main thread releases permits. Permits released before a thread
                // arrives stay available, so no release is lost.
                start.acquire();
                for (int round = 0; round < kRounds; ++round) {
                    const int i = rng.bounded(docs.size());
                    const PostDirection dir = audited[i] ? PostDirection::Cancel : PostDirection::Audit;
                    const PostingResult r = PostDocument(db, docs[i].code, docs[i].id, dir, QStringLiteral("W%1").arg(w), {}, settings());
                    QMutexLocker lock(&tally.mutex);
                    if (r.attempts > 1) ++tally.retried;
                    if (r.ok()) {
                        // The flag flips only on success, so a refused audit is attempted again
                        // the next time that document is picked.
                        audited[i] = !audited[i];
                        ++tally.posted;
                    } else if (r.status == PostingStatus::Refused && r.reason.endsWith(QStringLiteral("将为负数！"))) {
                        ++tally.refused;
                    } else {
                        tally.failures << docs[i].id + QStringLiteral(": ") + r.message();
                    }
                }
            });
        }
        start.release(kWorkers);
        for (auto &t : threads) t.join();
        qInfo("posted %d, refused for negative stock %d, retried after deadlock %d", tally.posted, tally.refused,
              tally.retried);
        QVERIFY2(tally.failures.isEmpty(), qPrintable(tally.failures.join(QLatin1Char('\n'))));
        // More than 800 of the 1600 postings must succeed, so refusals cannot dominate the run.
        QVERIFY(tally.posted > kWorkers * kRounds / 2);

        // Every stock row is the opening stock plus what the audited documents add.
        std::map<std::pair<QString, QString>, std::pair<Decimal, Decimal>> expected;
        // Opening stock in 01 for each goods: 12 units worth 15.00.
        for (const QString &g : kGoods) expected[{QStringLiteral("01"), g}] = {Decimal(12), Dec("15.00")};
        Decimal receivedG1, receivedG2;
        for (int w = 0; w < kWorkers; ++w)
            for (const Doc &doc : documentsOf(w)) {
                if (AuditFlag(m_db, doc.code, doc.id) != QLatin1String("T")) continue;
                addEffect(doc, expected);
                // Receipts also feed the order totals checked below. Both G1 lines of a receipt
                // count, so each audited receipt adds 4 units of G1.
                if (doc.code != QLatin1String("RKD")) continue;
                for (const DocLine &l : doc.lines) {
                    if (l.goods == QLatin1String("G1")) receivedG1 += l.quantity;
                    if (l.goods == QLatin1String("G2")) receivedG2 += l.quantity;
                }
            }
        // try_emplace leaves existing expectations untouched and adds zero expectations for every
        // other stored row, so each row in KC_KCDTB is checked.
        for (const DbRow &r : m_db.rows(QStringLiteral("select CKBM,SPBM from KC_KCDTB")))
            expected.try_emplace({r.text(QStringLiteral("CKBM")), r.text(QStringLiteral("SPBM"))}); // rows left at 0
        for (const auto &[key, sums] : expected) {
            const auto row = ReadStock(m_db, key.first, key.second);
            const QByteArray where = (key.first + QLatin1Char('/') + key.second).toUtf8();
            QVERIFY2(row, where.constData());
            QVERIFY2(row->quantity == sums.first, where.constData());
            QVERIFY2(row->amount == sums.second, where.constData());
            QVERIFY2(!row->quantity.isNegative(), where.constData());
            // Unit cost must equal amount divided by quantity at 4 decimals; for example, 15.00 /
            // 12 gives 1.2500. Rows at zero quantity skip this check.
            if (row->quantity > Decimal(0)) QCOMPARE(row->cost, row->amount.divided(row->quantity, 4));
        }
        // The order's lines moved by exactly what the audited receipts hold.
        auto orderLine = [&](int xh) { return *m_db.firstRow(QStringLiteral("select YDSL,WDSL from DHD_MX where ID=? and XH=?"), {kOrder, xh}); };
        QCOMPARE(orderLine(1).decimal(QStringLiteral("YDSL"), 4), receivedG1);
        // Outstanding G1 falls by exactly what was received; for example, 20 units received leaves
        // 99980.
        QCOMPARE(orderLine(1).decimal(QStringLiteral("WDSL"), 4), Decimal(100000) - receivedG1);
        QCOMPARE(orderLine(2).decimal(QStringLiteral("YDSL"), 4), receivedG2);
    }

    // Eight connections press 审核通过 on the same document at the same
    // moment, then 取消审核: exactly one of each posts.
    void sameDocumentAtOnce()
    {
        // Warehouse 03 is used by this document alone, so its rows reflect only this test.
        InsertDocument(m_db, QStringLiteral("RKD"), QStringLiteral("SAME"), {{QStringLiteral("CKBM"), QStringLiteral("03")}},
                       {Line(QStringLiteral("G1"), "7", "0.11"), Line(QStringLiteral("G2"), "1", "0.13")});
        for (int round = 0; round < 10; ++round) {
            // Even rounds audit and odd rounds cancel, so each round starts from the state the
            // previous round left.
            const PostDirection dir = round % 2 ? PostDirection::Cancel : PostDirection::Audit;
            std::atomic<int> posted{0}, conflicts{0}, other{0};
            QSemaphore ready, go;
            std::vector<std::thread> threads;
            for (int w = 0; w < kWorkers; ++w) {
                threads.emplace_back([&, w] {
                    Db db(QStringLiteral("same_%1_%2").arg(round).arg(w));
                    db.openPostgres(params());
                    // Each thread signals ready once connected, then waits on go. This makes all
                    // eight PostDocument calls start together instead of being staggered by
                    // connection time.
                    ready.release();
                    go.acquire();
                    const PostingResult r = PostDocument(db, QStringLiteral("RKD"), QStringLiteral("SAME"), dir, QStringLiteral("W"), {}, settings());
                    if (r.ok()) ++posted;
                    else if (r.status == PostingStatus::Conflict) ++conflicts;
                    else ++other;
                });
            }
            ready.acquire(kWorkers);
            go.release(kWorkers);
            for (auto &t : threads) t.join();
            QCOMPARE(posted.load(), 1);
            // The seven that lose must report Conflict, not an error and not a second posting.
            QCOMPARE(conflicts.load(), kWorkers - 1);
            QCOMPARE(other.load(), 0);
            const auto row = ReadStock(m_db, QStringLiteral("03"), QStringLiteral("G1"));
            // After an audit, G1 in 03 holds 7 units at 0.11 each, an amount of 0.77; after a
            // cancel it returns to 0.
            QCOMPARE(row->quantity, dir == PostDirection::Audit ? Decimal(7) : Decimal(0));
            QCOMPARE(row->amount, dir == PostDirection::Audit ? Dec("0.77") : Decimal(0));
        }
    }

    // Two transfers of the same goods in opposite directions between the
    // same two warehouses, audited and cancelled at once round after round:
    // both lock their rows in key order, so neither waits for the other in
    // a circle; every round ends with both posted and the stock exact.
    void oppositeTransfersAtOnce()
    {
        // Warehouses 05 and 06 each open with 50 units of every goods at 2, an amount of 100.
        const QString a = QStringLiteral("05"), b = QStringLiteral("06");
        QVector<DocLine> opening;
        for (const QString &g : kGoods) opening << Line(g, "50", "2");
        InsertDocument(m_db, QStringLiteral("QCKCD"), QStringLiteral("QA"), {{QStringLiteral("CKBM"), a}}, opening);
        InsertDocument(m_db, QStringLiteral("QCKCD"), QStringLiteral("QB"), {{QStringLiteral("CKBM"), b}}, opening);
        for (const QString &id : {QStringLiteral("QA"), QStringLiteral("QB")})
            QVERIFY(PostDocument(m_db, QStringLiteral("QCKCD"), id, PostDirection::Audit, QStringLiteral("W"), {}, settings()).ok());
        // Lines in opposite goods order too, so that a line-by-line lock
        // order would cross.
        InsertDocument(m_db, QStringLiteral("DBD"), QStringLiteral("AB"),
                       {{QStringLiteral("DCCKBM"), a}, {QStringLiteral("DRCKBM"), b}},
                       {Line(QStringLiteral("G1"), "3", "2"), Line(QStringLiteral("G2"), "4", "2"), Line(QStringLiteral("G3"), "5", "2")});
        InsertDocument(m_db, QStringLiteral("DBD"), QStringLiteral("BA"),
                       {{QStringLiteral("DCCKBM"), b}, {QStringLiteral("DRCKBM"), a}},
                       {Line(QStringLiteral("G3"), "7", "2.2"), Line(QStringLiteral("G2"), "1", "2.2"), Line(QStringLiteral("G1"), "2", "2.2")});
        // Even rounds audit both transfers and odd rounds cancel both, so each round starts from
        // the previous round's state.
        for (int round = 0; round < 40; ++round) {
            const PostDirection dir = round % 2 ? PostDirection::Cancel : PostDirection::Audit;
            // Each thread writes only its own slot, and the slots are read only after join.
            PostingResult results[2];
            QSemaphore ready, go;
            std::vector<std::thread> threads;
            const QString ids[2] = {QStringLiteral("AB"), QStringLiteral("BA")};
            for (int w = 0; w < 2; ++w) {
                threads.emplace_back([&, w] {
                    Db db(QStringLiteral("opposite_%1_%2").arg(round).arg(w));
                    db.openPostgres(params());
                    ready.release();
                    go.acquire();
                    results[w] = PostDocument(db, QStringLiteral("DBD"), ids[w], dir, QStringLiteral("W"), {}, settings());
                });
            }
            ready.acquire(2);
            go.release(2);
            for (auto &t : threads) t.join();
            for (const PostingResult &r : results) {
                QVERIFY2(r.ok(), qPrintable(r.message()));
                QCOMPARE(r.attempts, 1); // never chosen as a deadlock victim
            }
            const bool audited = dir == PostDirection::Audit;
            // For each goods, the pair holds the quantity AB takes out of a and the quantity BA
            // brings into a. For G3 after an audit, a holds 50 − 5 + 7 = 52 worth 100 − 10 + 15.4
            // = 105.4, and b holds 48 worth 94.6; after a cancel both return to 50 and 100.
            const std::pair<const char *, std::pair<int, int>> moves[] = {{"G1", {3, 2}}, {"G2", {4, 1}}, {"G3", {5, 7}}};
            for (const auto &[goods, qty] : moves) {
                const QString g = QString::fromLatin1(goods);
                const Decimal out = audited ? Decimal(qty.first) : Decimal(0);
                const Decimal in = audited ? Decimal(qty.second) : Decimal(0);
                const auto rowA = ReadStock(m_db, a, g), rowB = ReadStock(m_db, b, g);
                QCOMPARE(rowA->quantity, Decimal(50) - out + in);
                QCOMPARE(rowB->quantity, Decimal(50) + out - in);
                QCOMPARE(rowA->amount, Decimal(100) - out * Decimal(2) + in * Dec("2.2"));
                QCOMPARE(rowB->amount, Decimal(100) + out * Decimal(2) - in * Dec("2.2"));
            }
        }
    }

    // A deadlock with another workstation's transaction is retried: the
    // audit is chosen as the victim, waits for the other to end, then posts.
    void deadlockIsRetried()
    {
        InsertDocument(m_db, QStringLiteral("RKD"), QStringLiteral("DL"), {{QStringLiteral("CKBM"), QStringLiteral("04")}},
                       {Line(QStringLiteral("G1"), "1", "1"), Line(QStringLiteral("G2"), "1", "1")});
        // Both rows exist before posting, so each side's FOR UPDATE lands on an existing row.
        m_db.exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) values ('04','G1',0,0,0),('04','G2',0,0,0)"));
        Db other(QStringLiteral("deadlock_other"));
        other.openPostgres(params());
        // The other side waits long before it looks for a deadlock, so the
        // audit is the one that finds it and gives way.
        other.exec(QStringLiteral("set deadlock_timeout = '20s'"));
        // Inside this transaction the other connection holds G2 in 04 until its rollback.
        other.begin();
        other.exec(QStringLiteral("select KCSL from KC_KCDTB where CKBM='04' and SPBM='G2' for update"));
        PostingResult result;
        // The audit's own deadlock_timeout of 200ms makes its backend the one that detects the
        // cycle, so PostDocument receives the deadlock error and retries.
        std::thread audit([&] {
            Db db(QStringLiteral("deadlock_audit"));
            db.openPostgres(params());
            db.exec(QStringLiteral("set deadlock_timeout = '200ms'"));
            result = PostDocument(db, QStringLiteral("RKD"), QStringLiteral("DL"), PostDirection::Audit, QStringLiteral("W"), {}, settings());
        });
        // Until the audit holds G1 and waits for G2.
        for (int i = 0; i < 500; ++i) {
            if (m_db.scalar(QStringLiteral("select count(*) from pg_stat_activity where datname=current_database() "
                                           "and wait_event_type='Lock'")).toInt() > 0)
                break;
            QTest::qWait(20);
        }
        // Now the other side asks for G1, held by the audit, while the audit waits for G2, which
        // closes a cycle. Once the audit's attempt is aborted this lock is granted, and the
        // rollback then frees both rows for the retry.
        other.exec(QStringLiteral("select KCSL from KC_KCDTB where CKBM='04' and SPBM='G1' for update"));
        other.rollback();
        audit.join();
        QVERIFY2(result.ok(), qPrintable(result.message()));
        // At least one aborted attempt must come before the successful one.
        QVERIFY(result.attempts >= 2);
        // Whatever the number of attempts, each receipt line is applied once: 1 unit of G1 and 1
        // unit of G2.
        QCOMPARE(ReadStock(m_db, QStringLiteral("04"), QStringLiteral("G1"))->quantity, Decimal(1));
        QCOMPARE(ReadStock(m_db, QStringLiteral("04"), QStringLiteral("G2"))->quantity, Decimal(1));
    }
};

// Generates main() for the test. The .moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestStockPostingConcurrency)
#include "test_stock_posting_concurrency.moc"
