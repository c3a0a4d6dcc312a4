// Typed numbers, rounding with its range check, and the line arithmetic of
// quantity, price and amount.
#include "core/numbers/LineAmount.h"
#include "core/numbers/NumberText.h"
#include "core/numbers/Rounding.h"
#include "core/ui/NumberRefusals.h"
#include "support/DecimalTestOutput.h"
#include "support/TestSupport.h"

#include <QMap>

namespace {
// A document line held in a map; counts the writes it receives.
class MapLine : public LineFields {
public:
    // Field values by name; a null variant reads as Decimal().
    QMap<QString, QVariant> values;
    // Names of the written fields in order, so a test can check that one change writes exactly one
    // field.
    QStringList writes;
    // Counts edit() calls, which the tests compare with the number of writes.
    int edits = 0;
    // Called after every write, letting a test re-enter the calculation as a data-bound grid
    // would.
    std::function<void(const QString &)> onChange; // a dataset's change notice
    Decimal fieldValue(const QString &name) const override { return Decimal::fromVariant(values.value(name)); }
    void setFieldValue(const QString &name, const Decimal &value) override
    {
        values[name] = value.toVariant();
        writes << name;
        if (onChange) onChange(name);
    }
    void edit() override { ++edits; }
};
} // namespace

class TestNumberEntry : public QObject {
    Q_OBJECT
private slots:
    // IsNumber trims blanks and accepts exponents, but rejects blank text and the words for
    // infinity and not-a-number.
    void isNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("integer") << "12" << true;
        QTest::newRow("negative") << "-1.5" << true;
        QTest::newRow("exponent") << "1e3" << true;
        QTest::newRow("blanks") << " 7 " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "  " << false;
        QTest::newRow("inf") << "inf" << false;
        QTest::newRow("nan") << "NaN" << false;
        QTest::newRow("letters") << "ABCD" << false;
    }
    void isNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QCOMPARE(IsNumber(text), number);
    }

    void smallHelpers()
    {
        // StrToIntZero gives 0 for anything that is not a whole integer, including an empty text
        // and a decimal.
        QCOMPARE(StrToIntZero(QStringLiteral("42")), 42);
        QCOMPARE(StrToIntZero(QString()), 0);
        QCOMPARE(StrToIntZero(QStringLiteral("4.2")), 0);
        QCOMPARE(StrToIntZero(QStringLiteral("x")), 0);
        // FormatNum prints a null value as empty unless the third argument asks for zero. It
        // rounds half away from zero, so 1.005 gives 1.01 and -2.5 with no decimals gives -3.
        QCOMPARE(FormatNum(12, 2, false, Decimal()), QString());
        QCOMPARE(FormatNum(12, 2, true, Decimal()), QStringLiteral("0.00"));
        QCOMPARE(FormatNum(12, 2, false, Dec("1.005")), QStringLiteral("1.01"));
        QCOMPARE(FormatNum(12, 0, false, Dec("-2.5")), QStringLiteral("-3"));
    }

    void barcodeBoxEntries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("price");
        QTest::addColumn<bool>("qty");
        // A price entry is a number of at most twelve characters, so the thirteen-character rows
        // are not prices.
        QTest::newRow("price") << "12.50" << true << false;
        QTest::newRow("price 12 chars") << "123456789.12" << true << false;
        QTest::newRow("price 13 chars") << "1234567890.12" << false << false;
        QTest::newRow("barcode") << "6901234567892" << false << false;
        // A quantity is a plus sign followed by at most twelve characters of a number. "+2.5"
        // counts as both a price and a quantity, while a bare plus or letters count as neither.
        QTest::newRow("quantity") << "+3" << false << true;
        QTest::newRow("quantity with point is both") << "+2.5" << true << true;
        QTest::newRow("quantity 12 after plus") << "+123456789012" << false << true;
        QTest::newRow("quantity 13 after plus") << "+1234567890123" << false << false;
        QTest::newRow("plus alone") << "+" << false << false;
        QTest::newRow("plus letters") << "+ab" << false << false;
    }
    void barcodeBoxEntries()
    {
        QFETCH(QString, text);
        QFETCH(bool, price);
        QFETCH(bool, qty);
        QCOMPARE(IsPriceInput(text), price);
        QCOMPARE(IsQtyInput(text), qty);
    }

    void setNumberText_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariant>("value"); // after the call; the field starts at 5
        QTest::addColumn<QString>("message");
        const QVariant old = Decimal(5).toVariant();
        // The rows show the integer part may use twelve characters minus the decimals, sign
        // included. So four decimals allow eight integer digits and two allow ten.
        QTest::newRow("8 + 4 digits") << 4 << "12345678.1234" << "数量" << true << Dec("12345678.1234").toVariant() << "";
        QTest::newRow("9 before point") << 4 << "123456789.1" << "数量" << false << old
                                        << "对于[数量]的值[123456789.1],其整数部分超出允许范围！";
        QTest::newRow("9 digits no point") << 4 << "123456789" << "数量" << false << old
                                           << "对于[数量]的值[123456789],其整数部分超出允许范围！";
        QTest::newRow("sign counts") << 4 << "-12345678" << "数量" << false << old
                                     << "对于[数量]的值[-12345678],其整数部分超出允许范围！";
        QTest::newRow("5 after point") << 4 << "1.12345" << "数量" << false << old
                                       << "对于[数量]的值[1.12345],其小数部分超出允许范围！";
        // The fraction is checked first, so a value broken on both sides is reported for its
        // fraction.
        QTest::newRow("both broken: fraction named") << 4 << "123456789.12345" << "数量" << false << old
                                                     << "对于[数量]的值[123456789.12345],其小数部分超出允许范围！";
        QTest::newRow("not a number") << 2 << "12a" << "单价" << false << old << "[单价]的值[12a]不是合法的数字！";
        // An empty text clears the field to null and counts as accepted.
        QTest::newRow("empty clears") << 2 << "" << "单价" << true << QVariant() << "";
        // Without a label, the field name passed to the call is used in the message.
        QTest::newRow("field label when none") << 2 << "x" << "" << false << old << "[金额]的值[x]不是合法的数字！";
        QTest::newRow("10 + 2 digits") << 2 << "1234567890.12" << "金额" << true << Dec("1234567890.12").toVariant() << "";
        QTest::newRow("no decimals") << 0 << "1.5" << "件数" << false << old
                                     << "对于[件数]的值[1.5],其小数部分超出允许范围！";
        // Exponents are expanded before counting, so 5e-3 has three decimals and 1e20 has
        // twenty-one integer digits.
        QTest::newRow("exponent beyond decimals") << 2 << "5e-3" << "金额" << false << old
                                                  << "对于[金额]的值[5e-3],其小数部分超出允许范围！";
        QTest::newRow("exponent beyond integer") << 2 << "1e20" << "金额" << false << old
                                                 << "对于[金额]的值[1e20],其整数部分超出允许范围！";
    }
    void setNumberText()
    {
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(QString, label);
        QFETCH(bool, accepted);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        MsgRecorder msgs;
        QVariant field = Decimal(5).toVariant();
        QCOMPARE(SetNumberText(field, decimals, QStringLiteral("金额"), text, label), accepted);
        // A refused text leaves the field at 5. An accepted one is stored with exactly the asked
        // number of decimals.
        QCOMPARE(field.isNull(), value.isNull());
        if (!value.isNull()) {
            QCOMPARE(field.value<Decimal>(), value.value<Decimal>());
            if (accepted) QCOMPARE(field.value<Decimal>().scale(), decimals);
        }
        QCOMPARE(msgs.count(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(msgs.lastText(), message);
            // SetNumberText shows its refusal once, in an OK-only box.
            QCOMPARE(msgs.seen().last().buttons, int(MB_OK));
        }
        // Below the windows the same check returns its refusal and shows nothing.
        msgs.clear();
        QVariant bare = Decimal(5).toVariant();
        // AssignNumberText runs the same check but returns the refusal text instead of showing it,
        // and leaves the field exactly as SetNumberText did.
        QCOMPARE(AssignNumberText(bare, decimals, QStringLiteral("金额"), text, label), message);
        QCOMPARE(bare, field);
        QCOMPARE(msgs.count(), 0);
    }

    void round2_data()
    {
        QTest::addColumn<Decimal>("value");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("message");
        // Round2 rounds to two decimals, half away from zero. The rows below probe its range limit
        // from both sides, including the sign.
        QTest::newRow("half up") << Dec("2.125") << "2.13" << "";
        QTest::newRow("half negative") << Dec("-2.125") << "-2.13" << "";
        QTest::newRow("1.005") << Dec("1.005") << "1.01" << "";
        QTest::newRow("12 chars with point") << Dec("123456789.12") << "123456789.12" << "";
        QTest::newRow("13 chars with point") << Dec("1234567890.12") << "0.00"
                                             << "[金额]的值[1234567890.12]超出允许范围！";
        QTest::newRow("10 digits no point") << Dec("1234567890") << "1234567890.00" << "";
        QTest::newRow("11 digits no point") << Dec("12345678901") << "0.00" << "[金额]的值[12345678901]超出允许范围！";
        QTest::newRow("sign counts") << Dec("-123456789.12") << "0.00" << "[金额]的值[-123456789.12]超出允许范围！";
        // The range check sees the rounded value: 9999999999.999 becomes 10000000000, which is the
        // value the message quotes.
        QTest::newRow("rounding makes it long") << Dec("9999999999.999") << "0.00" << "[金额]的值[10000000000]超出允许范围！";
        // Two more decimals no longer fit the decimal type: the same message, no exception.
        const QString huge = QStringLiteral("1") + QString(37, u'0');
        // Asserting the parse first guards the dereference in the next row.
        QVERIFY(Decimal::parse(huge));
        QTest::newRow("beyond the decimal type") << *Decimal::parse(huge) << "0.00" << "[金额]的值[" + huge + "]超出允许范围！";
        const QString wide = QStringLiteral("-1") + QString(36, u'0') + QStringLiteral(".5"); // 38 digits: fits
        QVERIFY(Decimal::parse(wide));
        QTest::newRow("beyond the decimal type, negative") << *Decimal::parse(wide) << "0.00"
                                                           << "[金额]的值[" + wide + "]超出允许范围！";
    }
    void round2()
    {
        QFETCH(Decimal, value);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        MsgRecorder msgs;
        // The list starts with an entry to show that Round2 appends its refusal instead of
        // replacing the list.
        QStringList refusals{QStringLiteral("earlier")};
        QCOMPARE(Round2(QStringLiteral("金额"), value, refusals).toString(), expected);
        QCOMPARE(refusals, message.isEmpty() ? QStringList{"earlier"} : QStringList({"earlier", message}));
        QCOMPARE(msgs.count(), 0); // the window shows it
    }

    void roundDec()
    {
        MsgRecorder msgs;
        QStringList refusals;
        // RoundDec rounds half away from zero to the given decimals: 1.00005 to four gives 1.0001,
        // and -2.5 to none gives -3.
        QCOMPARE(RoundDec(4, QStringLiteral("单价"), Dec("1.00005"), refusals), Dec("1.0001"));
        QCOMPARE(RoundDec(0, QStringLiteral("数量"), Dec("-2.5"), refusals), Dec("-3"));
        QVERIFY(refusals.isEmpty());
        // Out of range: silent without a label, 0 either way.
        QCOMPARE(RoundDec(2, QString(), Dec("12345678901"), refusals), Decimal());
        QVERIFY(refusals.isEmpty());
        QCOMPARE(RoundDec(2, QStringLiteral("成本"), Dec("12345678901"), refusals), Decimal());
        QCOMPARE(refusals, QStringList{QStringLiteral("[成本]的值[12345678901]超出允许范围！")});
        // Beyond the decimal type at the asked scale: the refusal, never an exception.
        const QString huge = QStringLiteral("9") + QString(32, u'0');
        refusals.clear();
        QCOMPARE(RoundDec(6, QStringLiteral("成本"), *Decimal::parse(huge), refusals), Decimal());
        QCOMPARE(refusals, QStringList{QStringLiteral("[成本]的值[") + huge + QStringLiteral("]超出允许范围！")});
        refusals.clear();
        QCOMPARE(RoundDec(6, QString(), *Decimal::parse(huge), refusals), Decimal());
        QVERIFY(refusals.isEmpty());
        QCOMPARE(msgs.count(), 0);
    }

    void lineAmount_data()
    {
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QVariant>("sl");
        QTest::addColumn<QVariant>("dj");
        QTest::addColumn<QVariant>("je");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<Decimal>("slAfter");
        QTest::addColumn<Decimal>("djAfter");
        QTest::addColumn<Decimal>("jeAfter");
        auto d = [](const char *t) { return Dec(t).toVariant(); };
        // A quantity or price change sets the amount to their product, rounded half away to two
        // decimals. So 7 × 0.145 = 1.015 gives 1.02, and 1.5 × 4.35 = 6.525 gives 6.53.
        QTest::newRow("quantity sets amount") << "SL" << d("7") << d("0.145") << QVariant() << QStringList{"JE"}
                                              << Dec("7") << Dec("0.145") << Dec("1.02");
        QTest::newRow("price sets amount") << "DJ" << d("1.5") << d("4.35") << d("0") << QStringList{"JE"}
                                           << Dec("1.5") << Dec("4.35") << Dec("6.53");
        // The changed field's name matches without regard to letter case.
        QTest::newRow("field name case") << "dj" << d("2") << d("3") << d("0") << QStringList{"JE"} << Dec("2")
                                         << Dec("3") << Dec("6");
        // A null price reads as zero, so the amount becomes zero.
        QTest::newRow("null price reads 0") << "SL" << d("3") << QVariant() << d("9") << QStringList{"JE"}
                                            << Dec("3") << Decimal() << Decimal();
        // An amount change with a quantity sets the price to amount ÷ quantity. 10 ÷ 3 gives 3.33,
        // and 1 ÷ -8 = -0.125 rounds away from zero to -0.13.
        QTest::newRow("amount sets price") << "JE" << d("3") << d("0") << d("10") << QStringList{"DJ"} << Dec("3")
                                           << Dec("3.33") << Dec("10");
        QTest::newRow("amount sets price half away") << "JE" << d("-8") << d("0") << d("1") << QStringList{"DJ"}
                                                     << Dec("-8") << Dec("-0.13") << Dec("1");
        // With no quantity but a price, the quantity is solved instead: 6.53 ÷ 4.35 ≈ 1.501 gives
        // 1.50.
        QTest::newRow("no quantity: amount sets quantity") << "JE" << d("0") << d("4.35") << d("6.53")
                                                           << QStringList{"SL"} << Dec("1.50") << Dec("4.35")
                                                           << Dec("6.53");
        // With neither a quantity nor a price, the amount is left alone, and so is any field other
        // than these three.
        QTest::newRow("neither: nothing") << "JE" << d("0") << d("0") << d("12.5") << QStringList{} << Decimal()
                                          << Decimal() << Dec("12.5");
        QTest::newRow("other field: nothing") << "BZ" << d("2") << d("3") << d("1") << QStringList{} << Dec("2")
                                              << Dec("3") << Dec("1");
    }
    void lineAmount()
    {
        QFETCH(QString, changed);
        QFETCH(QVariant, sl);
        QFETCH(QVariant, dj);
        QFETCH(QVariant, je);
        QFETCH(QStringList, writes);
        QFETCH(Decimal, slAfter);
        QFETCH(Decimal, djAfter);
        QFETCH(Decimal, jeAfter);
        MapLine line;
        line.values = {{QStringLiteral("SL"), sl}, {QStringLiteral("DJ"), dj}, {QStringLiteral("JE"), je}};
        // A true guard lets the line be recalculated. CalcLineAmount must hand it back still set,
        // as the check after the call confirms.
        bool guard = true;
        // The dataset notices its own writes and calls back, as a grid does.
        line.onChange = [&](const QString &f) { QCOMPARE(CalcLineAmount(f, line, guard), QString()); };
        QCOMPARE(CalcLineAmount(changed, line, guard), QString());
        QVERIFY(guard);
        QCOMPARE(line.writes, writes);
        // Every write comes with exactly one edit() call.
        QCOMPARE(line.edits, writes.size());
        QCOMPARE(line.fieldValue(QStringLiteral("SL")), slAfter);
        QCOMPARE(line.fieldValue(QStringLiteral("DJ")), djAfter);
        QCOMPARE(line.fieldValue(QStringLiteral("JE")), jeAfter);
    }

    void lineAmountOffWhileFilling()
    {
        MapLine line;
        line.values = {{QStringLiteral("SL"), Decimal(2).toVariant()}, {QStringLiteral("DJ"), Decimal(3).toVariant()}};
        // A false guard, as while a dataset is being filled, turns the calculation off: nothing is
        // written and the guard stays false.
        bool guard = false;
        QCOMPARE(CalcLineAmount(QStringLiteral("SL"), line, guard), QString());
        QVERIFY(line.writes.isEmpty());
        QVERIFY(!guard);
    }

    void lineAmountOutOfRange()
    {
        MsgRecorder msgs;
        MapLine line;
        // 100000 × 100000 = 10000000000 has eleven integer digits, past the amount's range.
        line.values = {{QStringLiteral("SL"), Dec("100000").toVariant()}, {QStringLiteral("DJ"), Dec("100000").toVariant()}};
        bool guard = true;
        // The refusal comes back as the result for the window to show, and the amount reads as
        // Decimal() instead of the out-of-range product.
        QCOMPARE(CalcLineAmount(QStringLiteral("DJ"), line, guard),
                 QStringLiteral("[金额]的值[10000000000]超出允许范围！"));
        QCOMPARE(line.fieldValue(QStringLiteral("JE")), Decimal());
        QCOMPARE(msgs.count(), 0); // the window shows it
        QVERIFY(guard);
    }
};

QTEST_GUILESS_MAIN(TestNumberEntry)
#include "test_number_entry.moc"
