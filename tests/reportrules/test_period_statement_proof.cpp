// For random audited documents of every stock-changing kind over two years
// and random ranges and warehouses: each goods item's closing is its opening
// plus its increases minus its decreases; 增减变动情况表 closes where
// 库存分析表 closes, in quantities and in amounts; the next range opens
// where this one closes; the goods ledger ends on the same balance; and a
// range ending after the last document closes on the stock table. On both
// engines.
#include "core/kinds/StockMovements.h"
#include "reports/ledger/GoodsLedger.h"
#include "reports/stock/PeriodStatementRows.h"
#include "stock/StockPosting.h"
#include "support/DecimalTestOutput.h"
#include "support/ReportFixture.h"
#include "support/StockDocuments.h"

#include <QRandomGenerator>

namespace {
// Builds a random two-year stock history in a fresh database and checks the period statement
// against itself, the goods ledger and the stock table. Goods are registered first, then
// randomDocuments inserts and audits documents with the shared generator, and only then are ranges
// read, so the draws for a seed always repeat. read turns one ReadPeriodStatement result into
// three maps keyed by goods code (analysis, quantity changes, amount changes), which randomRanges
// compares for twelve ranges per seed and engine.
const QStringList kGoods{QStringLiteral("PG01"), QStringLiteral("PG02"), QStringLiteral("PG03")};
const QStringList kWarehouses{QStringLiteral("0101"), QStringLiteral("0102"), QStringLiteral("02"), QStringLiteral("03")};
// "%" covers every warehouse; "01" names no document's warehouse and only matters as a prefix of
// 0101 and 0102, the way the stock query below matches it.
const QStringList kChosen{QStringLiteral("%"), QStringLiteral("01"), QStringLiteral("0101"), QStringLiteral("02")};
constexpr int kDocuments = 80;
// dayIn adds one to daysTo so kLast itself can be drawn: the two dates are 729 days apart, and
// bounded(730) yields 0 to 729.
const QDate kFirst(2033, 1, 1), kLast(2034, 12, 31); // years without the demo's documents

PostingSettings settings()
{
    PostingSettings s;
    // Random kinds on random days can take an item below zero before any increase; any refused
    // posting ends the whole run at qFatal.
    s.allowNegativeStock = true;
    s.priceDecimals = 2;
    return s;
}

QDate dayIn(QRandomGenerator &rng) { return kFirst.addDays(rng.bounded(int(kFirst.daysTo(kLast)) + 1)); }

// Opening stock documents start the first year only, as a year's balance
// begins with them.
void randomDocuments(ReportFixture &f, QRandomGenerator &rng)
{
    // Distinct kind codes only, so each kind is drawn equally often however many movements list
    // it.
    QStringList codes;
    for (const StockMovement &m : StockMovements())
        if (!codes.contains(m.code)) codes << m.code;
    QVector<QPair<QString, QString>> posted;
    for (int n = 0; n < kDocuments; ++n) {
        const QString code = codes[rng.bounded(codes.size())];
        // Ids run P000 to P079, zero-padded to three digits.
        const QString id = QStringLiteral("P%1").arg(n, 3, 10, QLatin1Char('0'));
        const QDate day = code == QLatin1String("QCKCD") ? kFirst : dayIn(rng);
        // Hours fall from 8 to 17.
        QVariantMap head{{QStringLiteral("RQ"), QDateTime(day, QTime(8 + rng.bounded(10), 0))}};
        InsertRandomDocument(f.db(), rng, code, id, head, kWarehouses, kGoods);
        // Some stay unaudited: they count nowhere.
        if (rng.bounded(8) == 0) continue;
        const PostingResult r = PostDocument(f.db(), code, id, PostDirection::Audit, QStringLiteral("管理员"), {}, settings());
        if (!r.ok()) qFatal("%s", qPrintable(r.message()));
    }
}

Decimal at(const DbRow &row, const QString &field, int scale = 4) { return row.decimal(field, scale); }

struct Statements {
    QMap<QString, DbRow> analysis, quantities, amounts;
};

// Gives nullopt when the statement refuses; the refusal text is dropped. A goods item without a
// row later reads as an empty DbRow through value().
std::optional<Statements> read(ReportFixture &f, const PeriodRequest &request)
{
    QString refusal;
    const auto st = ReadPeriodStatement(f.db(), request, &refusal);
    if (!st) return std::nullopt;
    Statements s;
    StockAnalysisOptions o;
    // Only the first range asks for the stock comparison, so only there is KCCY checked.
    o.compareStock = request.withStock;
    for (const DbRow &r : StockAnalysisRows(*st, o)) s.analysis.insert(r.text(QStringLiteral("SPBM")), r);
    // The flag picks amounts over quantities; both change tables are checked against the same
    // analysis closing.
    for (const DbRow &r : ChangeStatementRows(*st, false)) s.quantities.insert(r.text(QStringLiteral("SPBM")), r);
    for (const DbRow &r : ChangeStatementRows(*st, true)) s.amounts.insert(r.text(QStringLiteral("SPBM")), r);
    return s;
}
} // namespace

class TestPeriodStatementProof : public QObject {
    Q_OBJECT
private slots:
    void randomRanges_data()
    {
        AddRandomProofRows();
    }
    void randomRanges()
    {
        QFETCH(QString, engine);
        QFETCH(int, seed);
        const DbEngine e = engine == QLatin1String("postgres") ? DbEngine::PostgreSQL : DbEngine::SQLite;
        if (e == DbEngine::PostgreSQL && !PostgresAvailable()) QSKIP("no PostgreSQL test server");
        ReportFixture f(e);
        for (const QString &g : kGoods) f.goods(g, QStringLiteral("证明") + g, QStringLiteral("01"));
        QRandomGenerator rng(seed);
        randomDocuments(f, rng);

        for (int n = 0; n < 12; ++n) {
            QDate from = dayIn(rng), to = dayIn(rng);
            if (to < from) std::swap(from, to);
            // Forcing the first range to kLast makes the stock-table comparison run at least once
            // per seed.
            if (n == 0) to = kLast; // ends after every document
            const QString warehouse = kChosen[rng.bounded(kChosen.size())];
            const auto s = read(f, {from, to, warehouse, QStringLiteral("%"), n == 0});
            QVERIFY(s);
            // The following range runs from the day after to up to kLast; there is none when to is
            // already kLast.
            const auto next = to < kLast ? read(f, {to.addDays(1), kLast, warehouse}) : std::nullopt;
            for (const QString &g : kGoods) {
                const QByteArray where = (g + u'/' + warehouse + u'/' + from.toString(Qt::ISODate) + u'/'
                                          + to.toString(Qt::ISODate))
                                             .toUtf8();
                const DbRow a = s->analysis.value(g), q = s->quantities.value(g), m = s->amounts.value(g);
                // Quantities are compared at scale 4, amounts at scale 2, matching settings' two
                // price decimals.
                const Decimal quantity = at(a, QStringLiteral("JCSL")), amount = at(a, QStringLiteral("JCJE"), 2);
                QVERIFY2(at(a, QStringLiteral("QCSL")) + at(a, QStringLiteral("RKSL")) - at(a, QStringLiteral("CKSL")) == quantity,
                         where.constData());
                QVERIFY2(at(a, QStringLiteral("QCJE"), 2) + at(a, QStringLiteral("RKJE"), 2) - at(a, QStringLiteral("CKJE"), 2)
                             == amount,
                         where.constData());
                QVERIFY2(at(q, QStringLiteral("QM")) == quantity, where.constData());
                QVERIFY2(at(m, QStringLiteral("QM"), 2) == amount, where.constData());
                // The quantity change table must also open where the analysis opens, not only
                // close there.
                QVERIFY2(at(q, QStringLiteral("QC")) == at(a, QStringLiteral("QCSL")), where.constData());

                const auto ledger = ReadGoodsLedger(f.db(), {g, warehouse, from, to}, 2);
                QVERIFY(ledger);
                QVERIFY2(ledger->closingQuantity == quantity, where.constData());
                QVERIFY2(ledger->closingAmount == amount, where.constData());

                // The next range's opening must equal this closing in both quantity and amount, so
                // no day between them is lost or counted twice.
                if (next) {
                    const DbRow o = next->analysis.value(g);
                    QVERIFY2(at(o, QStringLiteral("QCSL")) == quantity, where.constData());
                    QVERIFY2(at(o, QStringLiteral("QCJE"), 2) == amount, where.constData());
                }
                if (to == kLast) {
                    // A chosen prefix takes its children too: "01" matches 0101 and 0102, while
                    // "%" alone matches every warehouse.
                    QString pattern = warehouse == QLatin1String("%") ? QStringLiteral("%") : warehouse + u'%';
                    const DbRow stock = f.db().rows(QStringLiteral("select sum(KCSL) as KCSL,sum(KCJE) as KCJE from "
                                                                   "KC_KCDTB where SPBM=? and CKBM like ?"),
                                                    {g, pattern})
                                            .value(0);
                    QVERIFY2(at(stock, QStringLiteral("KCSL")) == quantity, where.constData());
                    QVERIFY2(at(stock, QStringLiteral("KCJE"), 2) == amount, where.constData());
                    // Closing equal to the stock table leaves KCCY empty on the analysis row.
                    QVERIFY2(a.value(QStringLiteral("KCCY")).isNull(), where.constData());
                }
            }
        }
    }
};

QTEST_MAIN(TestPeriodStatementProof)
#include "test_period_statement_proof.moc"
