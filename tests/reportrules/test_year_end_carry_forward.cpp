// The year-end carry-forward on both engines: after random audited
// documents of every stock-changing kind over one year, the next year's
// period statement opens, for every goods item and warehouse, exactly where
// the old year's closes, and the stock table is left as it was; stock rows
// with a quantity or an amount get a line, empty ones none; one document
// per warehouse, numbered one after the other, its lines written by the
// database from the stock rows (the statements do not grow with them); a
// second carry-forward and documents of the new year already audited are
// caught first.
#include "core/db/StatementTrace.h"
#include "core/kinds/StockMovements.h"
#include "reports/stock/PeriodStatement.h"
#include "stock/StockPosting.h"
#include "stock/YearEndCarryForward.h"
#include "support/DecimalTestOutput.h"
#include "support/ReportFixture.h"
#include "support/StockDocuments.h"

#include <QRandomGenerator>

namespace {
// The goods and warehouses the random documents draw from.
const QStringList kGoods{QStringLiteral("YE01"), QStringLiteral("YE02"), QStringLiteral("YE03"), QStringLiteral("YE04")};
// Warehouses without others below them: a statement of one is that one alone.
const QStringList kWarehouses{QStringLiteral("0101"), QStringLiteral("0102"), QStringLiteral("02"), QStringLiteral("03")};
// The year carried forward; its QCKCD documents land on 1 January of kYear + 1.
constexpr int kYear = 2033;

PostingSettings settings()
{
    PostingSettings s;
    // Random outbound documents may post before any receipt, so negative stock must be allowed or
    // the run would stop.
    s.allowNegativeStock = true;
    s.priceDecimals = 2;
    return s;
}

// An account set whose stock comes only from the documents written here.
void emptyStock(ReportFixture &f)
{
    // The stock table goes first, then each movement's lines before its headers.
    f.db().exec(QStringLiteral("delete from KC_KCDTB"));
    for (const StockMovement &m : StockMovements()) {
        f.db().exec(QStringLiteral("delete from ") + m.lineTable());
        f.db().exec(QStringLiteral("delete from ") + m.headerTable());
    }
}

void randomYear(ReportFixture &f, QRandomGenerator &rng, int documents)
{
    QStringList codes;
    // A code shared by several movements is listed once, so each code has equal odds.
    for (const StockMovement &m : StockMovements())
        if (!codes.contains(m.code)) codes << m.code;
    const QDate first(kYear, 1, 1);
    for (int n = 0; n < documents; ++n) {
        const QString code = codes[rng.bounded(codes.size())];
        const QString id = QStringLiteral("Y%1").arg(n, 3, 10, QLatin1Char('0'));
        // QCKCD documents are dated 1 January so they begin the year. The others fall 0 to 364
        // days after it, which stays inside 2033, a 365-day year. IDs run Y000, Y001, and so on.
        const QDate day = code == QLatin1String("QCKCD") ? first : first.addDays(rng.bounded(365));
        InsertRandomDocument(f.db(), rng, code, id, {{QStringLiteral("RQ"), QDateTime(day, QTime(9, 0))}}, kWarehouses,
                             kGoods);
        // bounded(8) yields 0 to 7, so about one document in eight stays unposted.
        if (rng.bounded(8) == 0) continue; // unaudited: counts nowhere
        const PostingResult r = PostDocument(f.db(), code, id, PostDirection::Audit, QStringLiteral("管理员"), {}, settings());
        // A failed posting stops the run, since the later balances would no longer follow from the
        // documents.
        if (!r.ok()) qFatal("%s", qPrintable(r.message()));
    }
}

struct Balance {
    Decimal quantity, amount;
    // Balances are equal only when both quantity and amount are.
    bool operator==(const Balance &o) const { return quantity == o.quantity && amount == o.amount; }
};

// Keeps by goods code the closing or opening balance of one warehouse's statement. Items with both
// values zero are dropped, so a goods item that only passed through compares equal to one never
// seen.
QMap<QString, Balance> balances(ReportFixture &f, const QDate &from, const QDate &to, const QString &warehouse, bool closing)
{
    QString refusal;
    const auto st = ReadPeriodStatement(f.db(), {from, to, warehouse}, &refusal);
    if (!st) qFatal("%s", qPrintable(refusal));
    QMap<QString, Balance> out;
    for (const PeriodGoods &g : st->goods) {
        const Balance b = closing ? Balance{g.closingQuantity(), g.closingAmount()}
                                  : Balance{g.openingQuantity, g.openingAmount};
        if (!b.quantity.isZero() || !b.amount.isZero()) out.insert(g.code, b);
    }
    return out;
}

// Prints every stock row at fixed scales (4, 2, 6) and sorts the lines, so two digests match
// whatever order the rows come back in.
QString stockDigest(ReportFixture &f)
{
    QStringList rows;
    for (const DbRow &r : f.db().rows(QStringLiteral("select CKBM,SPBM,KCSL,KCJE,CBJJ from KC_KCDTB")))
        rows << r.text(QStringLiteral("CKBM")) + u'/' + r.text(QStringLiteral("SPBM")) + u'/'
                    + r.decimal(QStringLiteral("KCSL"), 4).toString() + u'/' + r.decimal(QStringLiteral("KCJE"), 2).toString()
                    + u'/' + r.decimal(QStringLiteral("CBJJ"), 6).toString();
    rows.sort();
    return rows.join(u'\n');
}
} // namespace

class TestYearEndCarryForward : public QObject {
    Q_OBJECT
private slots:
    void newYearOpensOnOldYearsClosing_data()
    {
        // Supplies the engine and seed columns fetched below.
        AddRandomProofRows();
    }
    void newYearOpensOnOldYearsClosing()
    {
        QFETCH(QString, engine);
        QFETCH(int, seed);
        const DbEngine e = engine == QLatin1String("postgres") ? DbEngine::PostgreSQL : DbEngine::SQLite;
        if (e == DbEngine::PostgreSQL && !PostgresAvailable()) QSKIP("no PostgreSQL test server");
        ReportFixture f(e);
        emptyStock(f);
        for (const QString &g : kGoods) f.goods(g, QStringLiteral("结转") + g, QStringLiteral("01"));
        QRandomGenerator rng(seed);
        // A fixed seed makes each run, and each failure, repeatable.
        randomYear(f, rng, 80);
        const QString before = stockDigest(f);

        const CarryForwardResult r = CarryForwardStock(f.db(), kYear, QStringLiteral("管理员"));
        QVERIFY(!r.numbers.isEmpty());
        QCOMPARE(stockDigest(f), before); // nothing posted
        // Each number in r.numbers must be an audited QCKCD dated 1 January of the new year.
        QCOMPARE(f.count(QStringLiteral("select count(*) from QCKCD_ZB where SH='T' and RQ=?"), {QDate(kYear + 1, 1, 1)}),
                 int(r.numbers.size()));

        for (const QString &w : kWarehouses) {
            const auto closing = balances(f, QDate(kYear, 1, 1), QDate(kYear, 12, 31), w, true);
            // January alone suffices: the new year has no other documents, so its opening is what
            // the carry-forward wrote.
            const auto opening = balances(f, QDate(kYear + 1, 1, 1), QDate(kYear + 1, 1, 31), w, false);
            // Same set of nonzero goods on both sides, then equal values per goods, and the stock
            // table still holding each closing.
            QCOMPARE(opening.keys(), closing.keys());
            for (auto it = closing.begin(); it != closing.end(); ++it) {
                const QByteArray where = (w + u'/' + it.key()).toUtf8();
                QVERIFY2(opening.value(it.key()) == it.value(), where.constData());
                const auto stock = ReadStock(f.db(), w, it.key());
                QVERIFY2(stock && stock->quantity == it.value().quantity && stock->amount == it.value().amount,
                         where.constData());
            }
        }
    }

    // Which stock rows become lines, and the documents they make.
    void linesAndDocuments_data() { AddEngineColumn(); }
    void linesAndDocuments()
    {
        KG_ENGINE(e);
        ReportFixture f(e);
        emptyStock(f);
        for (const QString &g : kGoods) f.goods(g, QStringLiteral("结转") + g, QStringLiteral("01"));
        // Expected: 0101 gives one document with YE01 (quantity only) and YE02 (amount only), and
        // YE03 is skipped. 02 and the unlisted 99 give one each: 3 documents, 4 lines.
        f.stock(QStringLiteral("0101"), QStringLiteral("YE01"), QStringLiteral("5"), QStringLiteral("0"));    // received at no price
        f.stock(QStringLiteral("0101"), QStringLiteral("YE02"), QStringLiteral("0"), QStringLiteral("3.50")); // amount left over
        f.stock(QStringLiteral("0101"), QStringLiteral("YE03"), QStringLiteral("0"), QStringLiteral("0"));    // empty
        f.stock(QStringLiteral("02"), QStringLiteral("YE01"), QStringLiteral("2"), QStringLiteral("4.00"));
        f.stock(QStringLiteral("99"), QStringLiteral("YE04"), QStringLiteral("1"), QStringLiteral("1.00"));  // warehouse no longer listed
        // The 5.6e-17 amount must count as empty. Either way 03 gets no document, since on
        // PostgreSQL the row is never written.
        if (e == DbEngine::SQLite) // a binary residue that is no amount
            f.db().exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) values('03','YE04',0,5.6e-17,0)"));

        const CarryForwardResult r = CarryForwardStock(f.db(), kYear, QStringLiteral("管理员"));
        QCOMPARE(r.numbers.size(), 3);
        QCOMPARE(r.lines, 4);
        // One after the other, in warehouse order.
        for (int i = 1; i < r.numbers.size(); ++i)
            QCOMPARE(r.numbers[i].right(4).toInt(), r.numbers[i - 1].right(4).toInt() + 1);
        // The first number belongs to 0101, the lowest warehouse code.
        const auto head = f.db().firstRow(QStringLiteral("select * from QCKCD_ZB where ID=?"), {r.numbers[0]});
        QVERIFY(head);
        QCOMPARE(head->text(QStringLiteral("CKBM")), QStringLiteral("0101"));
        QCOMPARE(head->text(QStringLiteral("CKMC")), QStringLiteral("钢材库"));
        QCOMPARE(head->text(QStringLiteral("SH")), QStringLiteral("T"));
        QCOMPARE(head->text(QStringLiteral("ZDR")), QStringLiteral("管理员"));
        QCOMPARE(head->text(QStringLiteral("SHR")), QStringLiteral("管理员"));
        // Dated at midnight on 1 January of the new year.
        QCOMPARE(ParseDbDateTime(head->value(QStringLiteral("RQ"))), QDateTime(QDate(kYear + 1, 1, 1), QTime(0, 0)));
        // Header totals: ZSL 5 + 0 = 5, ZJE 0 + 3.50 = 3.50.
        QCOMPARE(head->decimal(QStringLiteral("ZSL"), 4), Decimal::fromString(u"5"));
        QCOMPARE(head->decimal(QStringLiteral("ZJE"), 2), Decimal::fromString(u"3.50"));
        // The lines come in XH order, YE01 then YE02; the empty YE03 has none.
        const auto lines = f.db().rows(QStringLiteral("select * from QCKCD_MX where ID=? order by XH"), {r.numbers[0]});
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].text(QStringLiteral("SPBM")), QStringLiteral("YE01"));
        QCOMPARE(lines[0].text(QStringLiteral("SPMC")), QStringLiteral("结转YE01"));
        QCOMPARE(lines[0].text(QStringLiteral("JLDW")), QStringLiteral("个"));
        QCOMPARE(lines[0].decimal(QStringLiteral("SL"), 4), Decimal::fromString(u"5"));
        QCOMPARE(lines[0].decimal(QStringLiteral("JE"), 2), Decimal());
        QCOMPARE(lines[1].text(QStringLiteral("SPBM")), QStringLiteral("YE02"));
        QCOMPARE(lines[1].decimal(QStringLiteral("SL"), 4), Decimal());
        QCOMPARE(lines[1].decimal(QStringLiteral("JE"), 2), Decimal::fromString(u"3.5"));
        // Warehouse 99 still gets its document though no longer listed.
        QCOMPARE(f.count(QStringLiteral("select count(*) from QCKCD_ZB where CKBM='99'")), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from QCKCD_ZB where CKBM='03'")), 0);
    }

    // However many goods a warehouse holds, the carry-forward sends the
    // same statements: the lines are written by the database from the stock
    // rows, not sent row by row; they come in code order, each at its
    // rounded average cost, the header with their totals.
    void statementsDoNotGrowWithTheRows_data() { AddEngineColumn(); }
    void statementsDoNotGrowWithTheRows()
    {
        KG_ENGINE(e);
        QVector<int> sent;
        // Three sizes; the statements sent must be as many for each.
        for (const int rows : {3, 40, 120}) {
            ReportFixture f(e);
            emptyStock(f);
            // Codes are written in descending order, so the ascending lines checked below come
            // from the carry-forward, not from insertion. Gi holds quantity i and amount i.25;
            // each CBJJ of 1.23455 is expected as DJ 1.2346.
            for (int i = rows; i >= 1; --i) {
                const QString code = QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0'));
                f.goods(code, QStringLiteral("结转") + code, QStringLiteral("01"));
                f.stock(QStringLiteral("02"), code, QString::number(i), QStringLiteral("%1.25").arg(i));
                f.db().exec(QStringLiteral("update KC_KCDTB set CBJJ=? where SPBM=?"), {QStringLiteral("1.23455"), code});
            }
            // G001 in 0101 makes the first document, so warehouse 02's is numbers[1].
            f.stock(QStringLiteral("0101"), QStringLiteral("G001"), QStringLiteral("1"), QStringLiteral("2.00"));
            int statements = 0;
            // Each statement sent bumps the counter; the trace is cleared right after so nothing
            // later in the loop is counted.
            SetStatementTrace([&statements](const QString &) { ++statements; });
            const CarryForwardResult r = CarryForwardStock(f.db(), kYear, QStringLiteral("管理员"));
            SetStatementTrace({});
            sent << statements;
            QCOMPARE(r.numbers.size(), 2);
            QCOMPARE(r.lines, rows + 1);
            const auto head = f.db().firstRow(QStringLiteral("select * from QCKCD_ZB where ID=?"), {r.numbers[1]});
            QVERIFY(head);
            QCOMPARE(head->text(QStringLiteral("CKBM")), QStringLiteral("02"));
            // Quantities 1 to rows sum to rows(rows+1)/2, and each amount adds 0.25. For 3 rows
            // that is 6 and 6.75.
            QCOMPARE(head->decimal(QStringLiteral("ZSL"), 4), Decimal(rows * (rows + 1) / 2));
            QCOMPARE(head->decimal(QStringLiteral("ZJE"), 2),
                     Decimal(rows * (rows + 1) / 2) + Decimal::fromString(u"0.25") * Decimal(rows));
            const auto lines = f.db().rows(QStringLiteral("select * from QCKCD_MX where ID=? order by XH"), {r.numbers[1]});
            QCOMPARE(lines.size(), rows);
            for (int i = 0; i < rows; ++i) {
                QCOMPARE(lines[i].value(QStringLiteral("XH")).toInt(), i + 1);
                QCOMPARE(lines[i].text(QStringLiteral("SPBM")), QStringLiteral("G%1").arg(i + 1, 3, 10, QLatin1Char('0')));
                QCOMPARE(lines[i].text(QStringLiteral("SPMC")), QStringLiteral("结转") + lines[i].text(QStringLiteral("SPBM")));
                QCOMPARE(lines[i].decimal(QStringLiteral("SL"), 4), Decimal(i + 1));
                QCOMPARE(lines[i].decimal(QStringLiteral("DJ"), 4), Decimal::fromString(u"1.2346"));
            }
        }
        // Equal counts for 3, 40 and 120 rows.
        QCOMPARE(sent[1], sent[0]);
        QCOMPARE(sent[2], sent[0]);
    }

    // A second carry-forward is a question; audited documents of the new
    // year refuse it.
    void againAndLaterDocuments_data() { AddEngineColumn(); }
    void againAndLaterDocuments()
    {
        KG_ENGINE(e);
        ReportFixture f(e);
        emptyStock(f);
        f.goods(QStringLiteral("YE01"), QStringLiteral("结转"), QStringLiteral("01"));
        f.stock(QStringLiteral("02"), QStringLiteral("YE01"), QStringLiteral("2"), QStringLiteral("4.00"));
        // Before any carry-forward there is neither a question nor a refusal.
        CarryForwardCheck c = CheckCarryForward(f.db(), kYear);
        QVERIFY(CarryForwardAgainQuestion(c, kYear).isEmpty());
        QVERIFY(CarryForwardRefusal(c, kYear).isEmpty());
        CarryForwardStock(f.db(), kYear, QStringLiteral("管理员"));
        c = CheckCarryForward(f.db(), kYear);
        // A QCKCD of the new year now exists, so a second run must ask first.
        QCOMPARE(c.existingOpenings, 1);
        QVERIFY(CarryForwardAgainQuestion(c, kYear).contains(QStringLiteral("再次结转")));
        // An unaudited document of the new year changes nothing yet.
        f.document(QStringLiteral("RKD"), QStringLiteral("R1"), QDateTime(QDate(kYear + 1, 2, 1), QTime(8, 0)),
                   {{QStringLiteral("CKBM"), QStringLiteral("02")}}, {{QStringLiteral("YE01"), QStringLiteral("1"), QStringLiteral("2")}},
                   false);
        // R1 is still unaudited, so laterDocuments leaves it out.
        QCOMPARE(CheckCarryForward(f.db(), kYear).laterDocuments, 0);
        // Setting SH to T by hand makes R1 count as audited.
        f.db().exec(QStringLiteral("update RKD_ZB set SH='T' where ID='R1'"));
        c = CheckCarryForward(f.db(), kYear);
        QCOMPARE(c.laterDocuments, 1);
        QVERIFY(!CarryForwardRefusal(c, kYear).isEmpty());
        // The year before is a different question.
        QCOMPARE(CheckCarryForward(f.db(), kYear + 1).existingOpenings, 0);
    }
};

QTEST_MAIN(TestYearEndCarryForward)
#include "test_year_end_carry_forward.moc"
