// Rows read straight through the engine's library (core/db/DirectRows.h)
// carry what Db::rows carries: the same texts, integers and exact sums,
// the values bound as parameters (quotes and placeholders inside them
// untouched), inside the connection's open transaction, and a refused
// statement fails as Db::exec fails.
#include "core/db/DirectRows.h"
#include "core/numbers/Decimal.h"
#include "support/CoreTestSupport.h"

namespace {
// Creates T_D and inserts four rows; the first two share BM "A'?1", whose quote and question mark
// test that bound values are never rewritten as placeholders, and the last has null SL and JE.
void fill(Db &db)
{
    db.exec(QStringLiteral("create table T_D(BM varchar(20), LX integer, SL numeric(18,4), JE numeric(18,2), RQ timestamp)"));
    const QVariantList rows[] = {
        {QStringLiteral("A'?1"), 1, QStringLiteral("1.2345"), QStringLiteral("0.10"), QDateTime(QDate(2026, 3, 1), QTime(8, 0))},
        {QStringLiteral("A'?1"), 1, QStringLiteral("-0.0005"), QStringLiteral("0.21"), QDateTime(QDate(2026, 3, 2), QTime(8, 0))},
        {QStringLiteral("物品二"), 2, QStringLiteral("99999999.9999"), QStringLiteral("-12345678.99"),
         QDateTime(QDate(2026, 3, 31), QTime(23, 59))},
        {QStringLiteral("物品二"), 3, QVariant(), QVariant(), QDateTime(QDate(2026, 4, 1), QTime(0, 0))},
    };
    for (const QVariantList &r : rows) db.exec(QStringLiteral("insert into T_D values(?,?,?,?,?)"), r);
}
} // namespace

class TestDirectRows : public QObject {
    Q_OBJECT
private slots:
    void sameRowsAsTheLayer_data() { AddEngineColumn(); }
    void sameRowsAsTheLayer()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("direct_same"));
        OpenFreshDb(db, engine, dir.path());
        fill(db);
        // exactSum supplies the engine's expression for an exact sum at the given scale; the
        // quoted '?' is a literal, which leaves five placeholders for the five parameters.
        const QString sql = QStringLiteral("select BM,LX,%1 as SL,%2 as JE,count(*) as N from T_D "
                                           "where RQ>=? and RQ<? and BM<>'?' and LX in (?,?,?) group by BM,LX order by BM,LX")
                                .arg(db.exactSum(QStringLiteral("SL"), 4), db.exactSum(QStringLiteral("JE"), 2));
        // The range opens with a QDate and closes with a QDateTime, so both kinds are bound; the
        // closing bound is exclusive.
        const QVariantList params{QDate(2026, 3, 1), QDateTime(QDate(2026, 4, 1), QTime(0, 0)), 1, 2, 3};
        QStringList direct, layer;
        // The callback runs once per row and addresses columns by index, where the layer's rows
        // below use names.
        ReadDirectRows(db, sql, params, [&](const DirectRow &r) {
            // The bytes as held are the text's own (a code of Chinese
            // characters among them).
            QCOMPARE(r.utf8(0).toByteArray(), r.text(0).toUtf8());
            // exactSum(i, scale) gives the sum as integer units at that scale, and fromRaw turns
            // the units back into a Decimal.
            direct << QStringLiteral("%1|%2|%3|%4|%5|%6")
                          .arg(r.text(0))
                          .arg(r.integer(1))
                          .arg(Decimal::fromRaw(r.exactSum(2, 4), 4).toString(4))
                          .arg(Decimal::fromRaw(r.exactSum(3, 2), 2).toString(2))
                          .arg(r.integer(4))
                          .arg(r.isNull(0));
        });
        // The same query through Db::rows builds the same strings; the false passed for the null
        // flag formats as 0, as the direct reader's bool does.
        for (const DbRow &r : db.rows(sql, params))
            layer << QStringLiteral("%1|%2|%3|%4|%5|%6")
                         .arg(r.text(QStringLiteral("BM")))
                         .arg(r.value(QStringLiteral("LX")).toLongLong())
                         .arg(db.sumValue(r.value(QStringLiteral("SL")), 4).toString(4))
                         .arg(db.sumValue(r.value(QStringLiteral("JE")), 2).toString(2))
                         .arg(r.value(QStringLiteral("N")).toLongLong())
                         .arg(false);
        QCOMPARE(direct, layer);
        // For A'?1, 1.2345 and -0.0005 sum to 1.2340 and 0.10 + 0.21 to 0.31 over 2 rows; the
        // other name has its single row at LX 2, and its row at LX 3 falls outside the range.
        QCOMPARE(direct, (QStringList{QStringLiteral("A'?1|1|1.2340|0.31|2|0"),
                                      QStringLiteral("物品二|2|99999999.9999|-12345678.99|1|0")}));

        // Nulls: a null sum is 0, a null text a null text.
        int rows = 0;
        // Aggregates with no group by give exactly one row; for LX 3 that row is built from the
        // one row with null SL and JE.
        ReadDirectRows(db, QStringLiteral("select null,min(SL),%1 from T_D where LX=?").arg(db.exactSum(QStringLiteral("JE"), 2)),
                       {3}, [&](const DirectRow &r) {
                           ++rows;
                           // A null text column is a null QString and empty bytes.
                           QVERIFY(r.isNull(0) && r.text(0).isNull() && r.utf8(0).isEmpty());
                           QVERIFY(r.isNull(1));
                           // A sum over nulls alone comes back as 0 units, not as null.
                           QCOMPARE(r.exactSum(2, 2), 0);
                       });
        QCOMPARE(rows, 1);
    }

    // Inside the connection's transaction: what it wrote and has not
    // committed is read.
    void readsTheOpenTransaction_data() { AddEngineColumn(); }
    void readsTheOpenTransaction()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("direct_tx"));
        OpenFreshDb(db, engine, dir.path());
        fill(db);
        // The delete runs inside the open transaction and removes the two LX 1 rows of the four.
        DbTransaction tx(db);
        db.exec(QStringLiteral("delete from T_D where LX=?"), {1});
        int rows = 0;
        // ReadDirectRows on the same connection sees the uncommitted delete: two rows are left.
        ReadDirectRows(db, QStringLiteral("select BM from T_D"), {}, [&](const DirectRow &) { ++rows; });
        QCOMPARE(rows, 2);
    }

    void refusedStatementThrows_data() { AddEngineColumn(); }
    void refusedStatementThrows()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("direct_refused"));
        OpenFreshDb(db, engine, dir.path());
        fill(db);
        // The engine refuses a statement with an unknown column, and ReadDirectRows throws DbError
        // for it.
        QVERIFY_THROWS_EXCEPTION(DbError, ReadDirectRows(db, QStringLiteral("select NOPE from T_D"), {}, [](const DirectRow &) {}));
        // The connection serves the next statement.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_D")).toInt(), 4);
        // An exception of the caller's leaves the statement finished too.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ReadDirectRows(db, QStringLiteral("select BM from T_D"), {}, [](const DirectRow &) {
                                     // The callback's own exception leaves ReadDirectRows with its
                                     // type unchanged.
                                     throw std::runtime_error("stop");
                                 }));
        // All four rows are still counted: the aborted read changed nothing, and the connection
        // still answers.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_D")).toInt(), 4);
    }

    void placeholders()
    {
        // Only question marks outside single and double quotes are numbered, from $1 and left to
        // right; quoted ones, '?x' among them, stay as written.
        QCOMPARE(NumberedPlaceholders(QStringLiteral("select ? from T where A='?' and B=\"?x\" and C in (?,?)")),
                 QStringLiteral("select $1 from T where A='?' and B=\"?x\" and C in ($2,$3)"));
        // A doubled quote inside a literal does not close it, so the ? in 'it''s ?' stays and the
        // bare one becomes $1.
        QCOMPARE(NumberedPlaceholders(QStringLiteral("select 'it''s ?' , ?")), QStringLiteral("select 'it''s ?' , $1"));
    }

    void unitsOfText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("units");
        // UnitsOfText reads plain decimal text as integer units at the given scale: 12 at scale 4
        // is 120000, and 12.3 is padded to 123000.
        QTest::newRow("whole") << QByteArray("12") << 4 << true << qint64(120000);
        QTest::newRow("fraction padded") << QByteArray("12.3") << 4 << true << qint64(123000);
        QTest::newRow("exact") << QByteArray("-0.0005") << 4 << true << qint64(-5);
        // Surplus digits round half away from zero: 1.23456 gives 12346 and -1.00005 gives -10001,
        // while 1.234549 stays at 12345 because its dropped part 49 is below half.
        QTest::newRow("rounded up") << QByteArray("1.23456") << 4 << true << qint64(12346);
        QTest::newRow("rounded away from zero") << QByteArray("-1.00005") << 4 << true << qint64(-10001);
        QTest::newRow("rounded down") << QByteArray("1.234549") << 4 << true << qint64(12345);
        // At scale 0, 7.5 rounds to 8.
        QTest::newRow("scale 0") << QByteArray("7.5") << 0 << true << qint64(8);
        QTest::newRow("plus sign") << QByteArray("+3.") << 2 << true << qint64(300);
        QTest::newRow("leading point") << QByteArray(".25") << 2 << true << qint64(25);
        // Exponent form is refused, and so are empty text, a lone sign, two points and 24 digits;
        // each of these returns false.
        QTest::newRow("exponent") << QByteArray("1e3") << 2 << false << qint64(0);
        QTest::newRow("empty") << QByteArray("") << 2 << false << qint64(0);
        QTest::newRow("sign only") << QByteArray("-") << 2 << false << qint64(0);
        QTest::newRow("two points") << QByteArray("1.2.3") << 2 << false << qint64(0);
        QTest::newRow("too long") << QByteArray("123456789012345678901234") << 2 << false << qint64(0);
    }
    void unitsOfText()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, scale);
        QFETCH(bool, ok);
        QFETCH(qint64, units);
        qint64 got = 0;
        // got is compared only when the reading succeeds.
        QCOMPARE(UnitsOfText(text.constData(), int(text.size()), scale, got), ok);
        if (ok) QCOMPARE(got, units);
    }
};

QTEST_GUILESS_MAIN(TestDirectRows)
#include "test_direct_rows.moc"
