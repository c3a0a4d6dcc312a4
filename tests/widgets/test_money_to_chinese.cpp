// Amounts in Chinese capitals: zeros inside, whole yuan, cents only, the
// group units, negatives, rounding to cents and the widest money column.
#include "core/print/MoneyToChinese.h"

#include <QtTest>

class TestMoneyToChinese : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs an amount text with its capitals. An integer part wider than sixteen digits
    // gives kMoneyOutOfRange, and text that is not a number gives an empty string.
    void capitals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << "0" << "零元整";
        QTest::newRow("zero inside") << "1005" << "壹仟零伍元整";
        QTest::newRow("zeros inside, one 零") << "1000010" << "壹佰万零壹拾元整";
        QTest::newRow("zero before tens") << "1010" << "壹仟零壹拾元整";
        QTest::newRow("zero after 万") << "100100" << "壹拾万零壹佰元整";
        QTest::newRow("whole yuan") << "12" << "壹拾贰元整";
        QTest::newRow("ten yuan and a jiao") << "10.10" << "壹拾元壹角";
        // A gap between yuan and fen is filled with one 零. Fen alone also start with 零 when there
        // is no jiao.
        QTest::newRow("yuan and fen only") << "100.07" << "壹佰元零柒分";
        QTest::newRow("jiao only") << "0.5" << "伍角";
        QTest::newRow("fen only") << "0.05" << "零伍分";
        QTest::newRow("jiao and fen") << "0.35" << "叁角伍分";
        QTest::newRow("ten thousand drops 元") << "10000" << "壹万整";
        QTest::newRow("hundred million keeps 元") << "100000000" << "壹亿元整";
        QTest::newRow("亿 and 万") << "100010000" << "壹亿零壹万整";
        QTest::newRow("negative") << "-12.34" << "负壹拾贰元叁角肆分";
        QTest::newRow("negative whole") << "-12" << "负壹拾贰元整";
        // Rounding to cents is half away from zero: 1.005 becomes 1.01, 5.996 reaches 6.00, and
        // -0.015 becomes -0.02.
        QTest::newRow("half a cent rounds up") << "1.005" << "壹元零壹分";
        QTest::newRow("rounding reaches the next yuan") << "5.996" << "陆元整";
        QTest::newRow("negative rounds away from zero") << "-0.015" << "负零贰分";
        // A value that rounds to zero loses its sign.
        QTest::newRow("below half a cent is zero") << "-0.004" << "零元整";
        QTest::newRow("beyond 32-bit integers") << "2147483648" << "贰拾壹亿肆仟柒佰肆拾捌万叁仟陆佰肆拾捌元整";
        QTest::newRow("万亿") << "1000000000000" << "壹万亿元整";
        QTest::newRow("widest money column")
            << "9999999999999999.99"
            << "玖仟玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
        // The range is checked after rounding, so a value that rounds past sixteen integer digits
        // is out of range too.
        QTest::newRow("rounding beyond the column") << "9999999999999999.995" << kMoneyOutOfRange;
        QTest::newRow("seventeen digits") << "10000000000000000" << kMoneyOutOfRange;
        QTest::newRow("far beyond") << "-123456789012345678901234567890" << kMoneyOutOfRange;
        QTest::newRow("no number") << "abc" << "";
        QTest::newRow("empty") << "" << "";
    }
    void capitals()
    {
        QFETCH(QString, amount);
        QFETCH(QString, text);
        QCOMPARE(MoneyToChinese(amount), text);
        // The exact decimal gives the same text.
        if (const auto d = Decimal::parse(amount)) QCOMPARE(MoneyToChinese(*d), text);
    }

    void centsAreExact()
    {
        qint64 c = 0;
        // ParseMoneyCents gives whole cents with the same half-away rounding, so -7.145 becomes
        // -715. An exponent or a second point makes it fail.
        QVERIFY(ParseMoneyCents(QStringLiteral("0.1"), c));
        QCOMPARE(c, 10);
        QVERIFY(ParseMoneyCents(QStringLiteral("-7.145"), c));
        QCOMPARE(c, -715);
        QVERIFY(!ParseMoneyCents(QStringLiteral("1.2.3"), c));
        QVERIFY(!ParseMoneyCents(QStringLiteral("1e5"), c));
        // The smallest qint64 has no positive counterpart, and it is reported as out of range
        // instead of being negated.
        QCOMPARE(MoneyToChineseCents(std::numeric_limits<qint64>::min()), kMoneyOutOfRange);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(TestMoneyToChinese)
#include "test_money_to_chinese.moc"
