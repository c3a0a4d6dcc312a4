// For random sequences of audited documents of every stock-changing kind,
// the goods ledger's closing balance of each goods item and warehouse is its
// stock row exactly; after 重摊成本 of random documents, each document's
// total, its lines as the ledger shows them and the stock rows agree to the
// cent. On both engines.
#include "core/kinds/StockMovements.h"
#include "reports/ledger/GoodsLedger.h"
#include "stock/CostReallocation.h"
#include "stock/StockPosting.h"
#include "support/DecimalTestOutput.h"
#include "support/ReportFixture.h"
#include "support/StockDocuments.h"

#include <QRandomGenerator>

namespace {
// Audits about sixty random documents of every stock-changing kind, then cancels a few again, and
// checks that each goods item's ledger in each warehouse closes on that warehouse's stock row. Ten
// random documents then get their first line's cost reallocated. Reallocation must succeed exactly
// for the audited ones, and the ledgers must still match stock. Every document's header total must
// equal its line amounts. For audited documents, the ledger's signed amounts across all warehouses
// must equal each goods item's line amounts. Engine and seed come from AddRandomProofRows, and
// PostgreSQL rows are skipped when no server is reachable.
const QStringList kGoods{QStringLiteral("PG01"), QStringLiteral("PG02"), QStringLiteral("PG03")};
const QStringList kWarehouses{QStringLiteral("0101"), QStringLiteral("0102"), QStringLiteral("02"), QStringLiteral("03")};
constexpr int kDocuments = 60;

// Every audit and cancel here posts with these same settings, so both directions follow one rule
// on negative stock and price decimals.
PostingSettings settings()
{
    PostingSettings s;
    s.allowNegativeStock = true;
    s.priceDecimals = 2;
    return s;
}

struct Doc {
    QString code, id;
};


QVector<Doc> randomDocuments(ReportFixture &f, QRandomGenerator &rng)
{
    // A code that StockMovements lists more than once is kept once, so each code has the same
    // chance of being picked.
    QStringList codes;
    for (const StockMovement &m : StockMovements())
        if (!codes.contains(m.code)) codes << m.code;
    QVector<Doc> docs;
    for (int n = 0; n < kDocuments; ++n) {
        const QString code = codes[rng.bounded(codes.size())];
        // Ids are zero-padded to three digits: n=7 gives X007.
        const QString id = QStringLiteral("X%1").arg(n, 3, 10, QLatin1Char('0'));
        // Days only run from 1 to 28, so every random month gives a valid date in 2026, the year
        // the ledgers read.
        QVariantMap head{{QStringLiteral("RQ"), QDateTime(QDate(2026, 1 + rng.bounded(12), 1 + rng.bounded(28)), QTime(8, 0))}};
        InsertRandomDocument(f.db(), rng, code, id, head, kWarehouses, kGoods);
        const PostingResult r = PostDocument(f.db(), code, id, PostDirection::Audit, QStringLiteral("管理员"), {}, settings());
        // A refused audit stops the whole run, since later checks assume every document was
        // audited first.
        if (!r.ok()) qFatal("%s", qPrintable(r.message()));
        docs.append({code, id});
    }
    // Some audits cancelled again: they leave the ledger and the stock.
    for (int n = 0; n < kDocuments / 10; ++n) {
        // There are kDocuments/10 = 6 picks, and they may repeat. A document already cancelled no
        // longer has audit flag T and is not sent a second cancel.
        const Doc &d = docs[rng.bounded(docs.size())];
        if (AuditFlag(f.db(), d.code, d.id) == QLatin1String("T"))
            if (!PostDocument(f.db(), d.code, d.id, PostDirection::Cancel, QStringLiteral("管理员"), {}, settings()).ok())
                qFatal("cancel of %s refused", qPrintable(d.id));
    }
    return docs;
}

GoodsLedger ledgerOf(ReportFixture &f, const QString &goods, const QString &warehouse)
{
    const auto l = ReadGoodsLedger(f.db(), {goods, warehouse, QDate(2026, 1, 1), QDate(2026, 12, 31)}, 2);
    if (!l) qFatal("ledger refused");
    return *l;
}

// Every goods item in every warehouse: the ledger ends on the stock row.
void ledgersEqualStock(ReportFixture &f)
{
    for (const QString &g : kGoods)
        for (const QString &w : kWarehouses) {
            const GoodsLedger l = ledgerOf(f, g, w);
            const auto row = ReadStock(f.db(), w, g);
            const QByteArray where = (g + u'/' + w).toUtf8();
            // A warehouse with no stock row for the goods counts as zero quantity and zero amount.
            const Decimal quantity = row ? row->quantity : Decimal(), amount = row ? row->amount : Decimal();
            QVERIFY2(l.closingQuantity == quantity, where.constData());
            QVERIFY2(l.closingAmount == amount, where.constData());
            // Cost is compared only while quantity is positive; the ledger's last row must then
            // carry the stock row's cost.
            if (quantity > Decimal(0)) QVERIFY2(l.rows.last().cost == std::optional<Decimal>(row->cost), where.constData());
        }
}
} // namespace

class TestGoodsLedgerProof : public QObject {
    Q_OBJECT
private slots:
    void randomSequences_data()
    {
        AddRandomProofRows();
    }
    void randomSequences()
    {
        QFETCH(QString, engine);
        QFETCH(int, seed);
        const DbEngine e = engine == QLatin1String("postgres") ? DbEngine::PostgreSQL : DbEngine::SQLite;
        if (e == DbEngine::PostgreSQL && !PostgresAvailable()) QSKIP("no PostgreSQL test server");
        ReportFixture f(e);
        // The goods are registered before any document refers to them.
        for (const QString &g : kGoods) f.goods(g, QStringLiteral("证明") + g, QStringLiteral("01"));
        // The same seed reproduces the same documents, cancels and reallocations.
        QRandomGenerator rng(seed);
        const QVector<Doc> docs = randomDocuments(f, rng);
        ledgersEqualStock(f);

        for (int n = 0; n < 10; ++n) {
            const Doc &d = docs[rng.bounded(docs.size())];
            // The goods item of the document's first line by XH is the one reallocated.
            const QString goods =
                f.db().scalar(QStringLiteral("select SPBM from %1_MX where ID=? order by XH").arg(d.code), {d.id}).toString();
            const CostReallocationResult r =
                ReallocateCost(f.db(), d.code, d.id, goods, RandomCents(rng, 20) + Decimal(1), 2);
            const bool audited = AuditFlag(f.db(), d.code, d.id) == QLatin1String("T");
            QCOMPARE(r.ok, audited);
            // A refused reallocation must give exactly the not-audited reason.
            if (!audited) QCOMPARE(r.reason, NotAuditedText());
        }
        ledgersEqualStock(f);
        // Each document: its total is its lines', and the ledger shows each
        // audited line's amount as stored.
        for (const Doc &d : docs) {
            Decimal lines;
            QMap<QString, Decimal> byGoods;
            for (const DbRow &l : f.db().rows(QStringLiteral("select SPBM,JE from %1_MX where ID=?").arg(d.code), {d.id})) {
                lines += l.decimal(QStringLiteral("JE"), 2);
                byGoods[l.text(QStringLiteral("SPBM"))] += l.decimal(QStringLiteral("JE"), 2);
            }
            const Decimal total = Decimal::fromVariant(
                f.db().scalar(QStringLiteral("select ZJE from %1_ZB where ID=?").arg(d.code), {d.id}), 2);
            QCOMPARE(total, lines);
            if (AuditFlag(f.db(), d.code, d.id) != QLatin1String("T")) continue;
            for (auto it = byGoods.cbegin(); it != byGoods.cend(); ++it) {
                Decimal shown;
                // The "%" warehouse reads the ledger over every warehouse, so lines in any
                // warehouse are summed.
                for (const LedgerRow &row : ledgerOf(f, it.key(), QStringLiteral("%")).rows) {
                    if (row.id != d.id) continue;
                    // A transfer shows its lines twice, in and out: the in side counts.
                    if (d.code == QLatin1String("DBD") && !row.inAmount) continue;
                    // Ins count positive and outs negative.
                    shown += row.inAmount ? *row.inAmount : -*row.outAmount;
                }
                const Decimal signedLines = it.value();
                // Lines of these three codes appear in the ledger as outs, so their stored amounts
                // are expected negated. For example, a line of 12.50 shows as -12.50.
                const bool decreases = QStringList{"CKD", "THD", "BSD"}.contains(d.code);
                QCOMPARE(shown, decreases ? -signedLines : signedLines);
            }
        }
    }
};

QTEST_MAIN(TestGoodsLedgerProof)
#include "test_goods_ledger_proof.moc"
