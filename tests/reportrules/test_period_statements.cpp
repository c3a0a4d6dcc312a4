// 库存分析表 and 增减变动情况表 from their one calculation: the opening rule
// (a year begun by opening stock documents, the roll-forward, a range across
// years), each movement kind on its side and column, the warehouse matched
// by prefix for every kind, the current stock comparison and codes matched
// whatever their letter case. On both engines.
#include "reports/stock/PeriodStatementRows.h"
#include "support/DecimalTestOutput.h"
#include "support/ReportFixture.h"

#include <functional>

namespace {
const QString kGoods = QStringLiteral("TG01");
// Documents fall at 09:00 on the given day, while the requests below bound their periods by date
// only.
QDateTime on(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(9, 0)); }
// Header fields for a document kept in one warehouse, under CKBM; the transfers use between
// instead.
QVariantMap at(const QString &warehouse) { return {{QStringLiteral("CKBM"), warehouse}}; }
QVariantMap between(const QString &from, const QString &to)
{
    // The transfer case's expectations show how these are read: leaving 0102 counts as DC and
    // entering 0101 counts as DR, so DCCKBM is the warehouse left and DRCKBM the one entered.
    return {{QStringLiteral("DCCKBM"), from}, {QStringLiteral("DRCKBM"), to}};
}

// One expected cell: a column of the produced row and its decimal text, or nullptr when the cell
// must be null rather than zero.
struct Expect {
    const char *field;
    const char *value; // nullptr: empty
};
// One scenario, run on a fresh fixture per engine. documents writes the stock documents, request
// picks the period and optional warehouse, and the two vectors list only the cells checked, so
// unlisted columns are free.
struct Case {
    const char *name;
    std::function<void(ReportFixture &)> documents;
    PeriodRequest request;
    QVector<Expect> analysis; // 库存分析表, the goods' row
    QVector<Expect> changes;  // 增减变动情况表 in quantities
};

QVector<Case> caseTable()
{
    return {
        {"march-from-a-year-begun-by-opening-stock",
         [](ReportFixture &f) {
             // March opens at QCKCD 10/100 plus the February RKD 5/60, which gives 15/160. The
             // March CKD takes 4/40 off, closing at 11/120, and CBJJ = 120/11 = 10.909… rounded to
             // two places is 10.91. R2 lies before the QCKCD that begins 2031; had it counted,
             // QCSL would be 114.
             f.document("QCKCD", "Q1", on(2031, 1, 1), at("01"), {{kGoods, "10", "100"}});
             f.document("RKD", "R1", on(2031, 2, 10), at("01"), {{kGoods, "5", "60"}});
             f.document("CKD", "C1", on(2031, 3, 5), at("01"), {{kGoods, "4", "40"}});
             f.document("RKD", "R2", on(2030, 6, 1), at("01"), {{kGoods, "99", "990"}}); // before the year
         },
         {QDate(2031, 3, 1), QDate(2031, 3, 31)},
         {{"QCSL", "15"}, {"QCJE", "160"}, {"CKSL", "4"}, {"CKJE", "40"}, {"JCSL", "11"}, {"JCJE", "120"}, {"CBJJ", "10.91"}},
         {{"QC", "15"}, {"LY", "4"}, {"QM", "11"}}},
        {"january-counts-every-opening-document-of-the-year",
         [](ReportFixture &f) {
             // Both 2031 QCKCD documents enter the January opening, even Q2 dated in June: 10 + 2
             // = 12. With no movement the closing equals the opening.
             f.document("QCKCD", "Q1", on(2031, 1, 1), at("01"), {{kGoods, "10", "100"}});
             f.document("QCKCD", "Q2", on(2031, 6, 1), at("01"), {{kGoods, "2", "20"}});
         },
         {QDate(2031, 1, 1), QDate(2031, 1, 31)},
         {{"QCSL", "12"}, {"JCSL", "12"}},
         {{"QC", "12"}, {"QM", "12"}}},
        {"opening-document-inside-a-range-across-years-counts",
         [](ReportFixture &f) {
             // The range runs from 2031-12-15 to 2032-01-15. The QCKCD of 12-20 inside it and the
             // RKD of 12-01 before it both land in the opening: 7 + 1 = 8 and 70 + 10 = 80.
             f.document("QCKCD", "Q1", on(2031, 12, 20), at("01"), {{kGoods, "7", "70"}});
             f.document("RKD", "R1", on(2031, 12, 1), at("01"), {{kGoods, "1", "10"}});
         },
         {QDate(2031, 12, 15), QDate(2032, 1, 15)},
         {{"QCSL", "8"}, {"QCJE", "80"}, {"JCSL", "8"}, {"JCJE", "80"}},
         {{"QC", "8"}, {"QM", "8"}}},
        {"stocktake-below-zero-is-a-decrease",
         [](ReportFixture &f) {
             // The two negative stocktake lines sum to a decrease of 3/30, on the outbound side
             // and in PK. The inbound side and PY stay null, the closing goes to -3, and no CBJJ
             // is given.
             f.document("PDD", "P1", on(2031, 5, 2), at("01"), {{kGoods, "-1", "-10"}, {kGoods, "-2", "-20"}});
         },
         {QDate(2031, 5, 1), QDate(2031, 5, 31)},
         {{"CKSL", "3"}, {"CKJE", "30"}, {"RKSL", nullptr}, {"JCSL", "-3"}, {"CBJJ", nullptr}},
         {{"PK", "3"}, {"PY", nullptr}, {"QM", "-3"}}},
        {"purchase-return-is-a-decrease",
         [](ReportFixture &f) {
             // The THD return counts on the outbound side and in its own TH column, not as a
             // negative receipt: 5 in, 2 out, 3 left.
             f.document("RKD", "R1", on(2031, 5, 1), at("01"), {{kGoods, "5", "50"}});
             f.document("THD", "T1", on(2031, 5, 3), at("01"), {{kGoods, "2", "20"}});
         },
         {QDate(2031, 5, 1), QDate(2031, 5, 31)},
         {{"RKSL", "5"}, {"CKSL", "2"}, {"JCSL", "3"}},
         {{"RK", "5"}, {"TH", "2"}, {"QM", "3"}}},
        {"transfer-into-a-sub-warehouse-counts-in-both",
         [](ReportFixture &f) {
             // With warehouse 01 requested, 0101 and 0102 match by prefix. D1 from 02 enters (6),
             // D2 leaves 0102 (DC 1), and the CKD at 0101 is LY 2. Outbound is 1 + 2 = 3, so the
             // closing is 6 - 3 = 3.
             f.document("DBD", "D1", on(2031, 5, 4), between("02", "0101"), {{kGoods, "6", "60"}});
             f.document("DBD", "D2", on(2031, 5, 5), between("0102", "02"), {{kGoods, "1", "10"}});
             f.document("CKD", "C1", on(2031, 5, 6), at("0101"), {{kGoods, "2", "20"}});
         },
         {QDate(2031, 5, 1), QDate(2031, 5, 31), QStringLiteral("01")},
         {{"RKSL", "6"}, {"CKSL", "3"}, {"JCSL", "3"}},
         {{"DR", "6"}, {"DC", "1"}, {"LY", "2"}, {"QM", "3"}}},
        {"unaudited-documents-count-nowhere",
         [](ReportFixture &f) {
             // The trailing false leaves R1 unaudited, so RK stays null; only the BYD's 1 reaches
             // RKSL and BY.
             f.document("RKD", "R1", on(2031, 5, 1), at("01"), {{kGoods, "5", "50"}}, false);
             f.document("BYD", "B1", on(2031, 5, 1), at("01"), {{kGoods, "1", "10"}});
         },
         {QDate(2031, 5, 1), QDate(2031, 5, 31)},
         {{"RKSL", "1"}, {"JCSL", "1"}},
         {{"BY", "1"}, {"RK", nullptr}, {"QM", "1"}}},
    };
}

// Checks only the listed cells. A nullptr expectation demands a null value; any other must be
// non-null and equal as a decimal read at four places, so "15" matches 15.0000. The name/field tag
// tells which cell failed.
void compare(const DbRow &row, const QVector<Expect> &expected, const char *name)
{
    for (const Expect &e : expected) {
        const QByteArray where = QByteArray(name) + '/' + e.field;
        const QVariant v = row.value(QLatin1String(e.field));
        if (!e.value) {
            QVERIFY2(v.isNull(), where.constData());
            continue;
        }
        QVERIFY2(!v.isNull(), where.constData());
        QCOMPARE(Decimal::fromVariant(v, 4), Decimal::fromString(QString::fromLatin1(e.value)));
    }
}

DbRow rowOf(const QVector<DbRow> &rows, const QString &code)
{
    // The match on SPBM is exact. With no match an empty row comes back, which callers detect by
    // its empty name list.
    for (const DbRow &r : rows)
        if (r.text(QStringLiteral("SPBM")) == code) return r;
    return {};
}

DbEngine engineOf(const QString &name)
{
    // Any name other than postgres maps to SQLite.
    return name == QLatin1String("postgres") ? DbEngine::PostgreSQL : DbEngine::SQLite;
}
} // namespace

class TestPeriodStatements : public QObject {
    Q_OBJECT
private slots:
    void engines_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addRow("sqlite") << QStringLiteral("sqlite");
        QTest::addRow("postgres") << QStringLiteral("postgres");
    }

    void cases_data() { engines_data(); }
    void cases()
    {
        QFETCH(QString, engine);
        // The postgres row is skipped, not failed, when no server is reachable.
        if (engineOf(engine) == DbEngine::PostgreSQL && !PostgresAvailable()) QSKIP("no PostgreSQL test server");
        for (const Case &c : caseTable()) {
            // A fresh fixture per case keeps one case's documents out of the next.
            ReportFixture f(engineOf(engine));
            f.goods(kGoods, QStringLiteral("测试物品"), QStringLiteral("01"));
            c.documents(f);
            QString refusal;
            // A null result means the request was refused, with the reason in refusal.
            const auto st = ReadPeriodStatement(f.db(), c.request, &refusal);
            QVERIFY2(st, c.name);
            StockAnalysisOptions o;
            // Two price decimals give the March case its CBJJ of 10.91.
            o.priceDecimals = 2;
            const DbRow a = rowOf(StockAnalysisRows(*st, o), kGoods);
            // An empty row means the goods got no line in 库存分析表 at all.
            QVERIFY2(!a.names().isEmpty(), c.name);
            QCOMPARE(a.text(QStringLiteral("SPMC")), QStringLiteral("测试物品"));
            compare(a, c.analysis, c.name);
            compare(rowOf(ChangeStatementRows(*st, false), kGoods), c.changes, c.name);
        }
    }

    // A stock-moving kind the statement has never seen gets its column in
    // 增减变动情况表 from its movement, and the closing counts it.
    void newKindHasItsColumn()
    {
        // Built without a database: the statement gets every movement except the opening kind, and
        // their column count is the baseline.
        PeriodStatement st;
        for (const StockMovement &m : StockMovements())
            if (m.code != OpeningStockCode()) st.movements << m;
        const int shipped = int(ChangeColumns(st.movements).size());
        // The added SJD movement brings one column, SJ, expected after all the others.
        st.movements << StockMovement{11, QStringLiteral("SJD"), QStringLiteral("送检单"), QStringLiteral("CKBM"), -1, false,
                                      {{false, 11, QStringLiteral("SJ"), QStringLiteral("送检")}}};
        PeriodGoods g;
        g.code = kGoods;
        g.known = g.moved = true;
        g.openingQuantity = Decimal::fromString(QStringLiteral("10"));
        // The goods' side for the new movement is indexed by its position, the last. A 2 there
        // takes the opening 10 to a closing of 8.
        g.side(int(st.movements.size()) - 1) = {false, Decimal::fromString(QStringLiteral("2")), Decimal(), Decimal()};
        st.goods << g;
        const QVector<StatementColumn> columns = ChangeColumns(st.movements);
        QCOMPARE(columns.size(), shipped + 1);
        QCOMPARE(columns.last().field, QStringLiteral("SJ"));
        compare(rowOf(ChangeStatementRows(st, false), kGoods), {{"QC", "10"}, {"SJ", "2"}, {"QM", "8"}}, "new-kind");
    }

    // A range across years while an opening stock document begins the end
    // year is refused.
    void acrossYearsRefused_data() { engines_data(); }
    void acrossYearsRefused()
    {
        QFETCH(QString, engine);
        if (engineOf(engine) == DbEngine::PostgreSQL && !PostgresAvailable()) QSKIP("no PostgreSQL test server");
        ReportFixture f(engineOf(engine));
        // This QCKCD on 2032-01-01 begins the range's end year, unlike the across-years case in
        // the table, whose only QCKCD lies in 2031.
        f.document(QStringLiteral("QCKCD"), QStringLiteral("Q1"), on(2032, 1, 1), at(QStringLiteral("01")),
                   {{kGoods, QStringLiteral("1"), QStringLiteral("1")}});
        QString refusal;
        QVERIFY(!ReadPeriodStatement(f.db(), {QDate(2031, 12, 15), QDate(2032, 1, 15)}, &refusal));
        QCOMPARE(refusal, QStringLiteral("日期范围不能跨年度！"));
    }

    // The current stock joins the rows by code whatever its letter case; a
    // code with stock and no document, or missing from the goods list, says so.
    void currentStock_data() { engines_data(); }
    void currentStock()
    {
        QFETCH(QString, engine);
        if (engineOf(engine) == DbEngine::PostgreSQL && !PostgresAvailable()) QSKIP("no PostgreSQL test server");
        ReportFixture f(engineOf(engine));
        f.goods(kGoods, QStringLiteral("测试物品"), QStringLiteral("01"));
        f.goods(QStringLiteral("TG02"), QStringLiteral("只有库存"), QStringLiteral("01"));
        f.document(QStringLiteral("RKD"), QStringLiteral("R1"), on(2031, 5, 1), at(QStringLiteral("01")),
                   {{kGoods, QStringLiteral("5"), QStringLiteral("50")}, {QStringLiteral("XX99"), QStringLiteral("1"), QStringLiteral("1")}});
        // Stock is cleared so only the two rows written next exist; tg01 is kGoods in lower case.
        f.db().exec(QStringLiteral("delete from KC_KCDTB"));
        f.stock(QStringLiteral("01"), QStringLiteral("tg01"), QStringLiteral("7"), QStringLiteral("70"));
        f.stock(QStringLiteral("01"), QStringLiteral("TG02"), QStringLiteral("2"), QStringLiteral("20"));
        PeriodRequest r{QDate(2031, 5, 1), QDate(2031, 5, 31)};
        // Stock is both read with the statement here and compared in the options below.
        r.withStock = true;
        const auto st = ReadPeriodStatement(f.db(), r);
        QVERIFY(st);
        StockAnalysisOptions o;
        o.compareStock = true;
        o.goodsTerm = QStringLiteral("物品");
        const QVector<DbRow> rows = StockAnalysisRows(*st, o);
        // KCCY is stock minus closing: 7 - 5 = 2.
        compare(rowOf(rows, kGoods), {{"JCSL", "5"}, {"KCSL", "7"}, {"KCCY", "2"}}, "case");
        // The lowercase stock row joins TG01's row instead of making a row of its own.
        QVERIFY(rowOf(rows, QStringLiteral("tg01")).names().isEmpty());
        const DbRow only = rowOf(rows, QStringLiteral("TG02"));
        // TG02 has stock but no document: no closing, a KCCY of 2 from stock alone, and a BZ note.
        compare(only, {{"JCSL", nullptr}, {"KCSL", "2"}, {"KCCY", "2"}}, "only-stock");
        QCOMPARE(only.text(QStringLiteral("BZ")), QStringLiteral("该编码在业务单据中不存在！"));
        // XX99 appears in R1 but was never registered with f.goods.
        QCOMPARE(rowOf(rows, QStringLiteral("XX99")).text(QStringLiteral("BZ")), QStringLiteral("该编码在物品资料表中不存在！"));
    }
};

QTEST_MAIN(TestPeriodStatements)
#include "test_period_statements.moc"
