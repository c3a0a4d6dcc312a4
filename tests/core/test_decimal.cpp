// The exact decimal type: parsing, arithmetic, rounding half away from zero
// on the exact value, comparison, and the trip through both engines.
#include "core/db/Db.h"
#include "core/numbers/Decimal.h"
#include "support/DecimalTestOutput.h"
#include "support/CoreTestSupport.h"

#include <cmath>
#include <cstring>

// Qt Test runs the private slots in declaration order, and a slot with a _data twin runs once per
// newRow, with QFETCH reading that row's columns by name.
class TestDecimal : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        // Each row gives the input text, whether Decimal::parse accepts it, and the text that
        // toString then gives; written is only checked when valid is true.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("written");
        // Trailing zeros of the fraction are kept as written, so "12.30" has scale 2 and toString
        // gives both digits back.
        QTest::newRow("plain") << "12.30" << true << "12.30";
        QTest::newRow("negative") << "-0.5" << true << "-0.5";
        QTest::newRow("plus sign") << "+3" << true << "3";
        QTest::newRow("bare fraction") << ".25" << true << "0.25";
        // "5." has scale 0 and prints "5"; the next rows show that leading zeros and surrounding
        // blanks are dropped.
        QTest::newRow("trailing point") << "5." << true << "5";
        QTest::newRow("leading zeros") << "007.10" << true << "7.10";
        QTest::newRow("blanks around") << "  42 " << true << "42";
        // An exponent moves the point: 1.5e3 becomes 1500 with no fraction, and 25E-3 becomes
        // 0.025 with scale 3.
        QTest::newRow("exponent") << "1.5e3" << true << "1500";
        QTest::newRow("negative exponent") << "25E-3" << true << "0.025";
        // Eighteen digits, the widest value a numeric(18,6) column holds, must parse without loss.
        QTest::newRow("postgres numeric") << "123456789012.123456" << true << "123456789012.123456";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("sign only") << "-" << false << "";
        QTest::newRow("point only") << "." << false << "";
        QTest::newRow("two points") << "1.2.3" << false << "";
        QTest::newRow("letters") << "12a" << false << "";
        QTest::newRow("inner blank") << "1 2" << false << "";
        QTest::newRow("thousands comma") << "1,000" << false << "";
        QTest::newRow("inf") << "inf" << false << "";
        QTest::newRow("nan") << "nan" << false << "";
        QTest::newRow("bare exponent") << "1e" << false << "";
        // Thirty-nine digits are refused rather than rounded.
        QTest::newRow("too many digits") << "123456789012345678901234567890123456789" << false << "";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, written);
        // parse returns an optional that is empty for every refused text in the table.
        const auto d = Decimal::parse(text);
        QCOMPARE(d.has_value(), valid);
        if (valid) QCOMPARE(d->toString(), written);
    }

    void rounding_data()
    {
        // Decimal is used as a column type here, so QTest can carry it as a metatype.
        QTest::addColumn<Decimal>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        // The double nearest 1.005 lies just below it and would round to 1.00; the exact decimal
        // is a true half and goes up to 1.01.
        QTest::newRow("1.005 up") << Dec("1.005") << 2 << "1.01";
        // Products are rounded on their exact value: 7 x 0.145 = 1.015 goes to 1.02, 3 x 0.145 =
        // 0.435 goes to 0.44, and 1.5 x 4.35 = 6.525 goes to 6.53.
        QTest::newRow("7 x 0.145") << Decimal(7) * Dec("0.145") << 2 << "1.02";
        QTest::newRow("3 x 0.145") << Decimal(3) * Dec("0.145") << 2 << "0.44";
        QTest::newRow("1.5 x 4.35") << Dec("1.5") * Dec("4.35") << 2 << "6.53";
        QTest::newRow("0.285") << Dec("0.285") << 2 << "0.29";
        QTest::newRow("10.235") << Dec("10.235") << 2 << "10.24";
        QTest::newRow("2.125") << Dec("2.125") << 2 << "2.13";
        // Half away from zero is symmetric and ignores the even neighbour: -2.125 goes to -2.13,
        // and -2.5 and 2.5 go to -3 and 3.
        QTest::newRow("-2.125") << Dec("-2.125") << 2 << "-2.13";
        QTest::newRow("-2.5 to integer") << Dec("-2.5") << 0 << "-3";
        QTest::newRow("2.5 to integer") << Dec("2.5") << 0 << "3";
        QTest::newRow("below half") << Dec("2.4999") << 0 << "2";
        // Rounding to more places than the value has pads it with zeros, so the result carries the
        // requested scale even when no digit changes.
        QTest::newRow("pads to the scale") << Dec("2.5") << 4 << "2.5000";
        // A negative count of decimals rounds to the left of the point: 1235 to tens gives 1240,
        // and 1234.49 gives 1230.
        QTest::newRow("tens") << Dec("1235") << -1 << "1240";
        QTest::newRow("tens down") << Dec("1234.49") << -1 << "1230";
        // -0.004 rounds to zero, and that zero prints with no minus sign.
        QTest::newRow("zero stays zero") << Dec("-0.004") << 2 << "0.00";
    }
    void rounding()
    {
        QFETCH(Decimal, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(value.round(decimals).toString(), expected);
    }

    void arithmetic()
    {
        // Sums are exact: 0.1 + 0.2 equals 0.3 and prints "0.3", where doubles miss.
        QCOMPARE(Dec("0.1") + Dec("0.2"), Dec("0.3"));
        QCOMPARE((Dec("0.1") + Dec("0.2")).toString(), QStringLiteral("0.3"));
        QCOMPARE(Dec("5") - Dec("7.25"), Dec("-2.25"));
        // A product carries the sum of the operands' scales: 1.10 (scale 2) x 2.5 (scale 1) is
        // 2.750 with scale 3, which still equals 2.75.
        QCOMPARE(Dec("1.10") * Dec("2.5"), Dec("2.75"));
        QCOMPARE((Dec("1.10") * Dec("2.5")).scale(), 3);
        QCOMPARE(-Dec("3.5"), Dec("-3.5"));
        QCOMPARE(Dec("-3.5").abs(), Dec("3.5"));
        // Products of two numeric(18,6) values stay exact.
        const Decimal big = Dec("999999999999.999999");
        // The square of the largest numeric(18,6) value has 24 digits before the point and 12
        // after, and all are kept; a third factor goes out of range and throws DecimalOverflow.
        QCOMPARE((big * big).toString(), QStringLiteral("999999999999999998000000.000000000001"));
        QVERIFY_THROWS_EXCEPTION(DecimalOverflow, big * big * big);
    }

    void division_data()
    {
        QTest::addColumn<Decimal>("a");
        QTest::addColumn<Decimal>("b");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("expected");
        // divided takes the scale of the quotient and rounds half away from zero: 10/3 gives 3.33,
        // 2/3 gives 0.67, and a minus on either side gives -0.67.
        QTest::newRow("thirds") << Dec("10") << Dec("3") << 2 << "3.33";
        QTest::newRow("two thirds") << Dec("2") << Dec("3") << 2 << "0.67";
        QTest::newRow("negative") << Dec("-2") << Dec("3") << 2 << "-0.67";
        QTest::newRow("negative divisor") << Dec("2") << Dec("-3") << 2 << "-0.67";
        // 1/8 = 0.125 is an exact half at two places and goes to 0.13; -1/8 goes to -0.13.
        QTest::newRow("exact half away") << Dec("1") << Dec("8") << 2 << "0.13";
        QTest::newRow("negative half away") << Dec("-1") << Dec("8") << 2 << "-0.13";
        QTest::newRow("small") << Dec("0.01") << Dec("3") << 4 << "0.0033";
        // With a fractional divisor the quotient is still exact: 6.525 / 1.5 = 4.35.
        QTest::newRow("fractional divisor") << Dec("6.525") << Dec("1.5") << 2 << "4.35";
        // 7/2 = 3.5 rounds to 4 at scale 0.
        QTest::newRow("to integer") << Dec("7") << Dec("2") << 0 << "4";
        // The quotient needs all 18 digits of the dividend as a whole number: 123456789012.123456
        // / 0.000001 = 123456789012123456.
        QTest::newRow("wide scales") << Dec("123456789012.123456") << Dec("0.000001") << 0 << "123456789012123456";
    }
    void division()
    {
        QFETCH(Decimal, a);
        QFETCH(Decimal, b);
        QFETCH(int, scale);
        QFETCH(QString, expected);
        QCOMPARE(a.divided(b, scale).toString(), expected);
    }
    // Decimal() serves as zero here, and dividing by it throws std::domain_error.
    void divisionByZeroThrows() { QVERIFY_THROWS_EXCEPTION(std::domain_error, Dec("1").divided(Decimal(), 2)); }

    void comparison()
    {
        // Equality compares values, not scales, so 1.0 equals 1.00.
        QVERIFY(Dec("1.0") == Dec("1.00"));
        QVERIFY(Dec("-1") < Dec("0.5"));
        QVERIFY(Dec("-1.5") < Dec("-1.25"));
        QVERIFY(Dec("0.001") > Decimal());
        // The comparison holds across 20 fraction digits; as doubles the two values would be the
        // same number.
        QVERIFY(Dec("12.5") > Dec("12.49999999999999999999"));
        QVERIFY(Dec("100") > Dec("99.999"));
        // A negative zero has sign 0.
        QCOMPARE(Dec("-0.00").sign(), 0);
        // Values that compare equal must hash equally, whatever their scale, or QHash lookups of
        // equal keys would miss.
        QCOMPARE(qHash(Dec("1.50")), qHash(Dec("1.5")));
    }

    void fromVariant()
    {
        // SQLite hands back REALs: read at the column's scale they are exact.
        QCOMPARE(Decimal::fromVariant(QVariant(0.1 + 0.2), 2), Dec("0.3"));
        // Read at scale 2, the double 0.30000000000000004 becomes 0.30 and keeps two decimals in
        // its text.
        QCOMPARE(Decimal::fromVariant(QVariant(0.1 + 0.2), 2).toString(), QStringLiteral("0.30"));
        // With no scale given, the double 1.005 is read through its 15 significant digits and
        // gives exactly 1.005, not the binary value just below it.
        QCOMPARE(Decimal::fromVariant(QVariant(1.005)), Dec("1.005"));
        // Text is parsed as it stands; 12.300000 equals 12.3 because equality ignores scale.
        QCOMPARE(Decimal::fromVariant(QVariant(QStringLiteral("12.300000"))), Dec("12.3"));
        QCOMPARE(Decimal::fromVariant(QVariant(qint64(5))), Decimal(5));
        // A null QVariant reads as zero.
        QCOMPARE(Decimal::fromVariant(QVariant()), Decimal());
        QCOMPARE(Decimal::fromVariant(Dec("7.5").toVariant()), Dec("7.5"));
        // The overload that takes a bool pointer reports failure through it: non-numeric text and
        // an infinite double both clear ok.
        bool ok = true;
        Decimal::fromVariant(QVariant(QStringLiteral("abc")), &ok);
        QVERIFY(!ok);
        Decimal::fromVariant(QVariant(qInf()), &ok);
        QVERIFY(!ok);
        // QVariant converts both ways through text.
        QCOMPARE(Dec("3.10").toVariant().toString(), QStringLiteral("3.10"));
        QCOMPARE(QVariant(QStringLiteral("2.5")).value<Decimal>(), Dec("2.5"));
        // toPlainString drops trailing fraction zeros, and the point when no fraction is left,
        // while toString(2) rounds to two places, so 0.005 becomes 0.01.
        QCOMPARE(Dec("-12.3400").toPlainString(), QStringLiteral("-12.34"));
        QCOMPARE(Dec("5.000").toPlainString(), QStringLiteral("5"));
        QCOMPARE(Dec("0.005").toString(2), QStringLiteral("0.01"));
    }

    // A double is read as the text of its 15 significant digits would be
    // read: the same digits and the same scale, for amounts, costs, tiny
    // and huge values and values just beside a rounding step.
    void fromDoubleIsItsText()
    {
        // Fixed cases: both zeros, binary misses such as 0.1+0.2 and 2.675, powers of ten on both
        // sides of the 15-digit mark, the smallest subnormal 5e-324, and the two neighbours of
        // 0.125.
        QList<double> values = {0.0, -0.0, 1.0, -1.0, 0.1 + 0.2, 1.005, 2.675, 2.5, 100.0, 1e15, 1e16, 123456789012345.0,
                                1234567890123456.0, 0.000123, 1e-5, 1e-7, 1e-19, 1e-20, 1e-21, 1e-300, 1e20, 1e21, 1e300,
                                -12.3456789, 999999999999999.9, 0.30000000000000004, 5e-324, 12345678901.03125,
                                std::nextafter(0.125, 1.0), std::nextafter(0.125, 0.0)};
        // A fixed seed makes every run test the same values.
        quint64 state = 20261213;
        for (int i = 0; i < 20000; ++i) {
            // One 64-bit linear congruential step; the unsigned arithmetic wraps modulo 2^64.
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            // state >> 20 keeps 44 bits, so the qint64 is never negative; taken modulo 10^11 and
            // divided by 100 it gives amounts up to 999999999.99, and the next line gives costs
            // below 1000 with six decimals.
            const double cents = double(qint64(state >> 20) % 100000000000LL) / 100.0; // amounts
            const double cost = double(qint64(state >> 24) % 1000000000LL) / 1000000.0; // costs of 6 decimals
            double bits;
            // The mixed state is reinterpreted bit for bit as a double, so any exponent,
            // subnormals and NaNs can turn up; only the finite ones are kept.
            const quint64 raw = state ^ (state >> 7);
            std::memcpy(&bits, &raw, sizeof bits);
            // Each round adds an amount of each sign, a cost, and two quotients or products that
            // no longer end on a decimal step.
            values << cents << -cents << cost << cost * 3.7 << cents / 7.0;
            if (std::isfinite(bits)) values << bits;
        }
        for (double d : std::as_const(values)) {
            bool ok = false, textOk = false;
            const Decimal fast = Decimal::fromDouble(d, &ok);
            // This is the reference reading: the 15-significant-digit text of d, parsed by
            // fromString.
            const Decimal text = Decimal::fromString(QString::number(d, 'g', 15), &textOk);
            // Both readings must agree on acceptance, then on mantissa and scale rather than just
            // on value, so 1.50 against 1.5 would fail.
            QCOMPARE(ok, textOk);
            if (!std::isfinite(d) || fast.mantissa() != text.mantissa() || fast.scale() != text.scale())
                QFAIL(qPrintable(QStringLiteral("%1: %2 against %3").arg(QString::number(d, 'g', 17), fast.toString(),
                                                                         text.toString())));
        }
    }

    // Bound Decimals are stored and read back exactly on both engines.
    void databaseRoundTrip_data() { AddEngineColumn(); }
    void databaseRoundTrip()
    {
        // KG_ENGINE takes the engine of the current data row, so the test runs once per engine row
        // from AddEngineColumn.
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("dec"));
        OpenFreshDb(db, engine, dir.path());
        // SL has six decimals and JE two, and each pair below fits its column's scale.
        db.exec(QStringLiteral("create table T_N (ID int not null primary key, SL numeric(18,6), JE numeric(18,2))"));
        const QList<std::pair<Decimal, Decimal>> values = {
            {Dec("0.1"), Dec("0.10")}, {Dec("0.2"), Dec("0.20")}, {Dec("-3.125"), Dec("-1.01")},
            {Dec("100"), Dec("7")},    {Dec("123456.654321"), Dec("98765432.10")},
        };
        // IDs start at 1 and follow the list's order, which the order by ID below reads back.
        for (int i = 0; i < values.size(); ++i)
            db.exec(QStringLiteral("insert into T_N(ID,SL,JE) values(?,?,?)"),
                    {i + 1, values[i].first.toVariant(), values[i].second.toVariant()});
        const auto rows = db.rows(QStringLiteral("select SL, JE from T_N order by ID"));
        QCOMPARE(rows.size(), values.size());
        for (int i = 0; i < values.size(); ++i) {
            // Each column is read back at its own scale and must equal the bound value.
            QCOMPARE(rows[i].decimal(QStringLiteral("SL"), 6), values[i].first);
            QCOMPARE(rows[i].decimal(QStringLiteral("JE"), 2), values[i].second);
            // The text check pins the scale as well: the 7 bound into JE reads back as "7.00", the
            // text of Dec("7").round(2).
            QCOMPARE(rows[i].decimal(QStringLiteral("JE"), 2).toString(), values[i].second.round(2).toString());
        }
        // A sum read back at the column's scale is exact.
        const QVariant sum = db.scalar(QStringLiteral("select sum(SL) from T_N where ID<=2"));
        // IDs 1 and 2 hold 0.1 and 0.2; an engine that adds them as REALs can return
        // 0.30000000000000004, and reading that at scale 6 gives 0.3.
        QCOMPARE(Decimal::fromVariant(sum, 6), Dec("0.3"));
        // A bound Decimal compares as a number in a where clause.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T_N where JE > ?"), {Dec("7.00").toVariant()}).toInt(), 1);
        // -3.125 is the SL of the third row.
        QCOMPARE(db.scalar(QStringLiteral("select ID from T_N where SL = ?"), {Dec("-3.125").toVariant()}).toInt(), 3);
    }

    void postgresKeepsEighteenDigits()
    {
        // The test is skipped, not failed, when no PostgreSQL test server is reachable.
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server");
        QTemporaryDir dir;
        Db db(QStringLiteral("dec18"));
        OpenFreshDb(db, DbEngine::PostgreSQL, dir.path());
        db.exec(QStringLiteral("create table T_W (SL numeric(18,6))"));
        // A double holds fewer than 18 significant digits, so the exact comparison below fails if
        // the value passes through one on the way.
        db.exec(QStringLiteral("insert into T_W values(?)"), {Dec("123456789012.123456").toVariant()});
        QCOMPARE(Decimal::fromVariant(db.scalar(QStringLiteral("select SL from T_W")), 6), Dec("123456789012.123456"));
    }
};

QTEST_GUILESS_MAIN(TestDecimal)
#include "test_decimal.moc"
