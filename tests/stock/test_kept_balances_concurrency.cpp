// Several workstations auditing and cancelling documents of the same goods
// and warehouses on a PostgreSQL account set at once, dated in the same
// months and in earlier ones, while others re-price lines of them: the
// stock sums kept per month and in all (core/accountset/KeptBalances.h)
// lose no change and end as the documents make them, and nothing fails
// (a deadlock would be retried, and is counted).
#include "stock/CostReallocation.h"
#include "stock/StockPosting.h"
#include "support/KeptBalanceCheck.h"
#include "support/StockDocuments.h"
#include "support/TestSupport.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QSemaphore>
#include <thread>

namespace {
// Six posters and two re-pricers share the same three goods and two warehouses.
constexpr int kPosters = 6;
constexpr int kRepricers = 2;
constexpr int kRounds = 120;
const QStringList kGoods{QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3")};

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

// A workstation's documents: every stock-moving kind but the opening stock,
// in this month and back-dated ones, all on the same few rows.
QVector<Doc> documentsOf(Db &db, int worker)
{
    QVector<Doc> docs;
    const QVariantMap at01{{QStringLiteral("CKBM"), QStringLiteral("01")}};
    // Transfers move goods out of warehouse 01 into 02; every other kind uses 01 alone.
    const QVariantMap across{{QStringLiteral("DCCKBM"), QStringLiteral("01")}, {QStringLiteral("DRCKBM"), QStringLiteral("02")}};
    int n = 0;
    // Eight kinds times three dates gives 24 documents per worker, numbered like RKD-0-1, with n
    // running from 1 to 24 across all kinds.
    for (const char *code : {"RKD", "CKD", "DBD", "THD", "BYD", "BSD", "TKD", "PDD"})
        for (int month : {3, 3, 1}) {
            const QString c = QString::fromLatin1(code);
            const QString id = QStringLiteral("%1-%2-%3").arg(c).arg(worker).arg(++n);
            QVariantMap head = c == QLatin1String("DBD") ? across : at01;
            // The day is 1 + (worker + n) % 28; for example, worker 0 with n = 1 gets 2 March
            // 2030.
            head.insert(QStringLiteral("RQ"), QDateTime(QDate(2030, month, 1 + (worker + n) % 28), QTime(9, 0)));
            // For worker 0 and n = 1 the lines are 3 of G2 for 1.15, 2 of G3 for 0.35 and 1 of G2
            // for 2.05, so two lines share one stock row.
            InsertDocument(db, c, id, head,
                           {Line(kGoods[(worker + n) % 3], "3", "1.15"), Line(kGoods[(worker + n + 1) % 3], "2", "0.35"),
                            Line(kGoods[(worker + n) % 3], "1", "2.05")});
            docs.append({c, id});
        }
    return docs;
}

struct Tally {
    QMutex mutex;
    QStringList failures;
    // retried counts postings that took more than one attempt, whether or not they succeeded in
    // the end.
    int posted = 0, repriced = 0, retried = 0;
};
} // namespace

class TestKeptBalancesConcurrency : public QObject {
    Q_OBJECT

private:
    Db m_db{QStringLiteral("kept_main")};
    QTemporaryDir m_dir;
    QVector<QVector<Doc>> m_docs;

private slots:
    void initTestCase()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server (scripts/test.sh starts one)");
        OpenFreshAccountSet(m_db, DbEngine::PostgreSQL, m_dir.path(), false);
        for (int w = 0; w < kPosters; ++w) m_docs.append(documentsOf(m_db, w));
    }

    void postingAtOnce()
    {
        Tally tally;
        std::vector<std::thread> threads;
        QSemaphore start;
        const PgParams params = TestPgParams(m_db.handle().databaseName());
        for (int w = 0; w < kPosters + kRepricers; ++w) {
            threads.emplace_back([&, w] {
                Db db(QStringLiteral("kept_%1").arg(w));
                try {
                    db.openPostgres(params);
                } catch (const DbError &e) {
                    QMutexLocker lock(&tally.mutex);
                    tally.failures << e.text();
                    return;
                }
                // Each thread has a fixed seed, so its sequence of choices is the same on every
                // run.
                QRandomGenerator rng(900 + w);
                start.acquire();
                if (w < kPosters) {
                    const QVector<Doc> &docs = m_docs[w];
                    QVector<bool> audited(docs.size(), false);
                    for (int round = 0; round < kRounds; ++round) {
                        const int i = rng.bounded(docs.size());
                        const PostingResult r = PostDocument(db, docs[i].code, docs[i].id,
                                                             audited[i] ? PostDirection::Cancel : PostDirection::Audit,
                                                             QStringLiteral("W"), {}, settings());
                        QMutexLocker lock(&tally.mutex);
                        // A retried posting is counted before the success check, so a posting that
                        // succeeded on a later attempt still counts.
                        if (r.attempts > 1) ++tally.retried;
                        if (!r.ok()) {
                            tally.failures << docs[i].id + QStringLiteral(": ") + r.message();
                            continue;
                        }
                        audited[i] = !audited[i];
                        ++tally.posted;
                    }
                    return;
                }
                for (int round = 0; round < kRounds; ++round) {
                    // The chosen goods may not appear on the chosen document.
                    const QVector<Doc> &docs = m_docs[rng.bounded(kPosters)];
                    const Doc doc = docs[rng.bounded(docs.size())];
                    const CostReallocationResult r = ReallocateCost(db, doc.code, doc.id, kGoods[rng.bounded(3)],
                                                                    Decimal(50 + rng.bounded(150)).divided(Decimal(100), 2), 4);
                    QMutexLocker lock(&tally.mutex);
                    if (r.ok) ++tally.repriced;
                    else if (r.reason != NotAuditedText()) tally.failures << doc.id + QStringLiteral(": ") + r.reason;
                }
            });
        }
        start.release(kPosters + kRepricers);
        for (auto &t : threads) t.join();
        qInfo("posted %d, re-priced %d, retried after a deadlock or serialization failure %d", tally.posted,
              tally.repriced, tally.retried);
        QVERIFY2(tally.failures.isEmpty(), qPrintable(tally.failures.join(u'\n')));
        // Every poster round must succeed, so the total is 6 × 120 = 720.
        QCOMPARE(tally.posted, kPosters * kRounds);
        QVERIFY(tally.repriced > 0);
        // The list must be empty; its lines become the failure message.
        const QStringList differ = KeptBalanceDifferences(m_db);
        QVERIFY2(differ.isEmpty(), qPrintable(differ.join(u'\n')));
        // The kept rows must exist, so the comparison above was not made over nothing.
        QVERIFY(KeptBalanceRows(m_db) > 0);
    }
};

QTEST_GUILESS_MAIN(TestKeptBalancesConcurrency)
#include "test_kept_balances_concurrency.moc"
