// Re-pricing documents of a PostgreSQL account set while other workstations
// audit and cancel documents of the same goods, the re-priced ones too:
// nothing is lost, a document whose audit was cancelled is never re-priced
// into stock, and every stock row ends as the exact sum of the audited
// documents' lines, each document's total the sum of its lines.
#include "stock/CostReallocation.h"
#include "stock/GoodsMovements.h"
#include "stock/StockPosting.h"
#include "support/DecimalTestOutput.h"
#include "support/StockDocuments.h"
#include "support/TestSupport.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QSemaphore>
#include <thread>

namespace {
// Threads numbered below kPosters audit and cancel their own documents; the kRepricers threads
// after them re-price documents of any workstation.
constexpr int kPosters = 4;
constexpr int kRepricers = 2;
constexpr int kRounds = 150;
const QString kGoods = QStringLiteral("G1");

// Allowing negative stock means audits and cancels in random order are never refused for quantity,
// and the poster loop would count such a refusal as a failure.
PostingSettings settings()
{
    PostingSettings s;
    s.priceDecimals = 4;
    s.allowNegativeStock = true;
    return s;
}

struct Doc {
    QString code, id;
};

// The documents of one posting workstation: receipts, issues and a
// transfer of the goods, each with a second goods on it.
QVector<Doc> documentsOf(Db &db, int worker)
{
    QVector<Doc> docs;
    const QString w = QString::number(worker);
    // Each document's header total ZJE is set to the sum of its line amounts, so the closing check
    // that a total equals its lines already holds before any re-pricing; the date is day 1 +
    // worker of June 2025.
    auto add = [&](const QString &code, const QString &id, const QVariantMap &head, const QVector<DocLine> &lines) {
        QVariantMap h = head;
        Decimal total;
        for (const DocLine &l : lines) total += l.amount;
        h.insert(QStringLiteral("ZJE"), total.toVariant());
        h.insert(QStringLiteral("RQ"), QDateTime(QDate(2025, 6, 1 + worker), QTime(9, 0)));
        InsertDocument(db, code, id, h, lines);
        docs.append({code, id});
    };
    const QVariantMap at01{{QStringLiteral("CKBM"), QStringLiteral("01")}};
    // For example, R0 holds 5 of G1 for 2.13 and 1 of G2 for 1, so its ZJE is 3.13.
    add(QStringLiteral("RKD"), QStringLiteral("R") + w, at01, {Line(kGoods, "5", "2.13"), Line(QStringLiteral("G2"), "1", "1")});
    add(QStringLiteral("RKD"), QStringLiteral("S") + w, at01, {Line(kGoods, "3", "1.07"), Line(kGoods, "2", "1.11")});
    add(QStringLiteral("CKD"), QStringLiteral("C") + w, at01, {Line(kGoods, "4", "2.01")});
    // The transfer moves goods from warehouse 01 into 02, so stock of the goods in 02 comes from
    // these transfers alone.
    add(QStringLiteral("DBD"), QStringLiteral("D") + w,
        {{QStringLiteral("DCCKBM"), QStringLiteral("01")}, {QStringLiteral("DRCKBM"), QStringLiteral("02")}},
        {Line(kGoods, "1", "2.05")});
    return docs;
}

// Shared by every thread and changed only under the mutex; notAudited counts re-pricings refused
// because the document was not audited at that moment.
struct Tally {
    QMutex mutex;
    QStringList failures;
    int posted = 0, repriced = 0, notAudited = 0;
};
} // namespace

class TestCostReallocationConcurrency : public QObject {
    Q_OBJECT

private:
    // The main connection inserts the documents and makes the final checks; each thread opens a
    // connection of its own.
    Db m_db{QStringLiteral("reprice_main")};
    QTemporaryDir m_dir;
    QVector<QVector<Doc>> m_docs;

private slots:
    void initTestCase()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server (scripts/test.sh starts one)");
        OpenFreshAccountSet(m_db, DbEngine::PostgreSQL, m_dir.path(), false);
        // The opening stock, 100 of G1 for 250 (2.5 each), is audited before the threads start and
        // no poster ever cancels it, so re-pricing it is never refused as not audited.
        InsertDocument(m_db, QStringLiteral("QCKCD"), QStringLiteral("Q1"),
                       {{QStringLiteral("CKBM"), QStringLiteral("01")}, {QStringLiteral("ZJE"), 250},
                        {QStringLiteral("RQ"), QDateTime(QDate(2025, 1, 1), QTime(0, 0))}},
                       {Line(kGoods, "100", "2.5")});
        QVERIFY(PostDocument(m_db, QStringLiteral("QCKCD"), QStringLiteral("Q1"), PostDirection::Audit, QStringLiteral("管理员"), {},
                             settings())
                    .ok());
        // The workstations' documents are inserted but not audited, which matches each poster
        // starting with every audited flag false.
        for (int w = 0; w < kPosters; ++w) m_docs.append(documentsOf(m_db, w));
    }

    void repricingWhileOthersPost()
    {
        Tally tally;
        std::vector<std::thread> threads;
        // The semaphore starts with no permits, so each thread opens its connection first and then
        // waits until the release below lets them all run at once.
        QSemaphore start;
        // Every thread connects to the database the main connection opened.
        const PgParams params = TestPgParams(m_db.handle().databaseName());
        for (int w = 0; w < kPosters + kRepricers; ++w) {
            threads.emplace_back([&, w] {
                Db db(QStringLiteral("reprice_%1").arg(w));
                try {
                    db.openPostgres(params);
                } catch (const DbError &e) {
                    QMutexLocker lock(&tally.mutex);
                    tally.failures << e.text();
                    return;
                }
                // Each thread's seed is fixed, so its sequence of choices repeats on every run,
                // although the interleaving of threads does not.
                QRandomGenerator rng(500 + w);
                start.acquire();
                if (w < kPosters) {
                    // Audits and cancels its own documents.
                    const QVector<Doc> &docs = m_docs[w];
                    // Only this thread posts these documents, so the local flags can stand in for
                    // their audit state: an audited document is cancelled next and an unaudited
                    // one audited.
                    QVector<bool> audited(docs.size(), false);
                    for (int round = 0; round < kRounds; ++round) {
                        const int i = rng.bounded(docs.size());
                        const PostingResult r = PostDocument(db, docs[i].code, docs[i].id,
                                                             audited[i] ? PostDirection::Cancel : PostDirection::Audit,
                                                             QStringLiteral("W"), {}, settings());
                        QMutexLocker lock(&tally.mutex);
                        if (!r.ok()) {
                            tally.failures << docs[i].id + QStringLiteral(": ") + r.message();
                            continue;
                        }
                        // The flag flips only on success; a failed post is recorded and leaves the
                        // document's state as it was.
                        audited[i] = !audited[i];
                        ++tally.posted;
                    }
                    return;
                }
                // Re-prices any workstation's documents, the opening stock too.
                for (int round = 0; round < kRounds; ++round) {
                    // bounded(kPosters + 1) yields 0 to kPosters; the value kPosters picks the
                    // opening stock Q1 instead of a workstation.
                    const int worker = rng.bounded(kPosters + 1);
                    const Doc doc = worker == kPosters ? Doc{QStringLiteral("QCKCD"), QStringLiteral("Q1")}
                                                       : m_docs[worker][rng.bounded(m_docs[worker].size())];
                    // 150 + bounded(150) gives 150 to 299, and dividing by 100 to two decimals
                    // gives prices from 1.50 to 2.99; for example, 213 gives 2.13.
                    const Decimal price = Decimal(150 + rng.bounded(150)).divided(Decimal(100), 2);
                    const CostReallocationResult r = ReallocateCost(db, doc.code, doc.id, kGoods, price, 4);
                    QMutexLocker lock(&tally.mutex);
                    // A refusal as not audited is expected whenever the poster has cancelled the
                    // document or not yet audited it; any other reason is a failure.
                    if (r.ok) ++tally.repriced;
                    else if (r.reason == NotAuditedText()) ++tally.notAudited;
                    else tally.failures << doc.id + QStringLiteral(": ") + r.reason;
                }
            });
        }
        // One permit for each thread, including any thread that returned early.
        start.release(kPosters + kRepricers);
        for (auto &t : threads) t.join();
        qInfo("posted %d, re-priced %d, refused as not audited %d", tally.posted, tally.repriced, tally.notAudited);
        QVERIFY2(tally.failures.isEmpty(), qPrintable(tally.failures.join(u'\n')));
        // Both outcomes must occur at least once, so that re-pricing raced with audits and
        // cancels.
        QVERIFY(tally.repriced > 0);
        QVERIFY(tally.notAudited > 0);

        // Each stock row is what the audited documents' lines, as they stand
        // now, add up to; each document's total is the sum of its lines.
        for (const QString &warehouse : {QStringLiteral("01"), QStringLiteral("02")}) {
            // The movements of G1 in exactly this warehouse over a range wide enough for every
            // document date give what the stock row must equal.
            const StockBalance documents = SumMovements(
                m_db, GoodsMovementsStatement(kGoods, QDate(1899, 1, 1), QDate(2100, 1, 1), ExactWarehouse(warehouse)));
            const auto row = ReadStock(m_db, warehouse, kGoods);
            QVERIFY(row);
            QCOMPARE(row->quantity, documents.quantity);
            QCOMPARE(row->amount, documents.amount);
            // The cost is checked as amount over quantity at four decimals only when stock is
            // positive.
            if (row->quantity > Decimal(0)) QCOMPARE(row->cost, row->amount.divided(row->quantity, 4));
        }
        QVector<Doc> all{{QStringLiteral("QCKCD"), QStringLiteral("Q1")}};
        for (const QVector<Doc> &docs : std::as_const(m_docs)) all += docs;
        for (const Doc &doc : all) {
            // The header total, read at two decimals, must equal the sum of the line amounts after
            // every re-pricing of the document's lines.
            const Decimal total = Decimal::fromVariant(
                m_db.scalar(QStringLiteral("select ZJE from %1_ZB where ID=?").arg(doc.code), {doc.id}), 2);
            Decimal lines;
            for (const DbRow &l : m_db.rows(QStringLiteral("select JE from %1_MX where ID=?").arg(doc.code), {doc.id}))
                lines += l.decimal(QStringLiteral("JE"), 2);
            QCOMPARE(total, lines);
        }
    }
};

QTEST_GUILESS_MAIN(TestCostReallocationConcurrency)
#include "test_cost_reallocation_concurrency.moc"
