// The grid's compact rows: every value comes back as it went in (type,
// null-ness, the very text of a number), texts stay shared with the rows
// they came from, and an edit of one row or copy never reaches another.
#include "core/grid/GridModel.h"
#include "core/grid/PackedValues.h"
#include "core/numbers/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QTest>

namespace {
QVariant dec(const char *text) { return Decimal::fromString(QString::fromLatin1(text)).toVariant(); }

// Equal as a model must hand it back: type, null-ness, value and text.
void compareValues(const QVariant &got, const QVariant &want, const char *what)
{
    QVERIFY2(got.typeId() == want.typeId(), what);
    QVERIFY2(got.isNull() == want.isNull(), what);
    QVERIFY2(got.isValid() == want.isValid(), what);
    QVERIFY2(got == want, what);
    QVERIFY2(got.toString() == want.toString(), what);
    if (want.typeId() == QMetaType::QString) {
        QVERIFY2(got.toString().isNull() == want.toString().isNull(), what);
        QVERIFY2(got.toString().isEmpty() == want.toString().isEmpty(), what);
    }
}
} // namespace

class TestPackedValues : public QObject {
    Q_OBJECT
private slots:
    // Every kind of value a driver, a report or an edit puts into a grid.
    void valuesComeBackAsTheyWent_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("invalid") << QVariant();
        QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>());
        QTest::newRow("null int") << QVariant(QMetaType::fromType<int>());
        QTest::newRow("null double") << QVariant(QMetaType::fromType<double>());
        QTest::newRow("null date-time") << QVariant(QMetaType::fromType<QDateTime>());
        QTest::newRow("null string, not marked null") << QVariant(QString());
        QTest::newRow("empty text") << QVariant(QString(QLatin1StringView("")));
        QTest::newRow("text") << QVariant(QStringLiteral("螺丝 M4×20"));
        QTest::newRow("literal text") << QVariant(QStringLiteral("A"));
        QTest::newRow("integer text") << QVariant(QStringLiteral("12"));
        QTest::newRow("zero text") << QVariant(QStringLiteral("0"));
        QTest::newRow("scaled text") << QVariant(QStringLiteral("1234.5000"));
        QTest::newRow("negative text") << QVariant(QStringLiteral("-0.50"));
        QTest::newRow("negative zero text") << QVariant(QStringLiteral("-0.00"));
        QTest::newRow("18 digits") << QVariant(QStringLiteral("123456789012345.678"));
        QTest::newRow("19 digits") << QVariant(QStringLiteral("1234567890123456.789"));
        QTest::newRow("leading zeros (a code)") << QVariant(QStringLiteral("007"));
        QTest::newRow("leading zero before point") << QVariant(QStringLiteral("00.5"));
        QTest::newRow("bare fraction") << QVariant(QStringLiteral(".5"));
        QTest::newRow("bare point") << QVariant(QStringLiteral("1."));
        QTest::newRow("plus sign") << QVariant(QStringLiteral("+3"));
        QTest::newRow("exponent") << QVariant(QStringLiteral("1.0e+15"));
        QTest::newRow("minus alone") << QVariant(QStringLiteral("-"));
        QTest::newRow("two points") << QVariant(QStringLiteral("1.2.3"));
        QTest::newRow("blank around") << QVariant(QStringLiteral(" 12"));
        QTest::newRow("int") << QVariant(-42);
        QTest::newRow("long long") << QVariant(qlonglong(1) << 50);
        QTest::newRow("double") << QVariant(0.1);
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("date") << QVariant(QDate(2026, 11, 30));
        QTest::newRow("invalid date") << QVariant(QDate());
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2026, 11, 30), QTime(8, 30, 5)));
        QTest::newRow("decimal") << dec("-1234.5600");
        QTest::newRow("decimal zero scale") << dec("7");
        QTest::newRow("decimal wider than 64 bits") << dec("123456789012345678901234.5");
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01", 2));
    }
    void valuesComeBackAsTheyWent()
    {
        QFETCH(QVariant, value);
        PackedValues row(QVariantList{QStringLiteral("before"), value, 3});
        QCOMPARE(row.size(), 3);
        compareValues(row.at(1), value, "packed");
        QCOMPARE(row.isNull(1), value.isNull());
        compareValues(row.at(0), QVariant(QStringLiteral("before")), "neighbour before");
        compareValues(row.at(2), QVariant(3), "neighbour after");
        // Set over another value, copied, moved and grown by a column.
        PackedValues set(3);
        set.set(1, QStringLiteral("old"));
        set.set(1, value);
        compareValues(set.at(1), value, "set");
        const PackedValues copy(set);
        compareValues(copy.at(1), value, "copied");
        PackedValues moved(std::move(set));
        compareValues(moved.at(1), value, "moved");
        moved.append(value);
        QCOMPARE(moved.size(), 4);
        compareValues(moved.at(1), value, "grown");
        compareValues(moved.at(3), value, "appended");
        QVERIFY(!moved.at(0).isValid());
        QVERIFY(!moved.at(4).isValid()); // past the end
    }

    // A text is kept by reference: the rows that share one text share its
    // characters, and what one holder does to its copy never reaches another.
    void textsStaySharedAndApart()
    {
        QString text = QStringLiteral("仓库一") + QString::number(1);
        PackedValues a(QVariantList{text}), b(QVariantList{text});
        QCOMPARE(a.at(0).toString().constData(), text.constData());
        QCOMPARE(b.at(0).toString().constData(), text.constData());
        // The holder changes its text: the rows keep theirs.
        text[0] = u'X';
        QCOMPARE(a.at(0).toString(), QStringLiteral("仓库一1"));
        // A text taken out and changed leaves the row as it was.
        QString taken = a.at(0).toString();
        taken.append(QStringLiteral("改"));
        QCOMPARE(a.at(0).toString(), QStringLiteral("仓库一1"));
        // Setting one row, or one copy, leaves the other.
        PackedValues c(a);
        a.set(0, QStringLiteral("新"));
        QCOMPARE(a.at(0).toString(), QStringLiteral("新"));
        QCOMPARE(b.at(0).toString(), QStringLiteral("仓库一1"));
        QCOMPARE(c.at(0).toString(), QStringLiteral("仓库一1"));
        c = a;
        QCOMPARE(c.at(0).toString(), QStringLiteral("新"));
        // The last holder gone, the rows still read their text.
        text.clear();
        taken.clear();
        QCOMPARE(b.at(0).toString(), QStringLiteral("仓库一1"));
    }

    // Rows read into a grid model share one text; editing it in one row
    // changes that row alone, and the value as read stays for the save's
    // check and for cancelling. Numbers read as text come back as read.
    void modelRowsSharingTextsEditApart()
    {
        GridModel m;
        m.setColumns({GridColumn::text(QStringLiteral("MC"), QStringLiteral("名称")).asEditable(),
                      GridColumn::decimal(QStringLiteral("SL"), QStringLiteral("数量"), 2).asEditable()});
        const QString shared = QStringLiteral("同名物品") + QString::number(7);
        const QStringList names{QStringLiteral("MC"), QStringLiteral("SL")};
        m.loadRows({DbRow(names, {shared, QStringLiteral("1.50")}), DbRow(names, {shared, QStringLiteral("2.5000")})});
        QVERIFY(m.setData(m.index(0, 0), QStringLiteral("改名"), Qt::EditRole));
        QVERIFY(m.setData(m.index(0, 1), QStringLiteral("3"), Qt::EditRole));
        QCOMPARE(m.value(0, 0).toString(), QStringLiteral("改名"));
        QCOMPARE(m.value(1, 0).toString(), shared);
        QCOMPARE(m.originalValue(0, QStringLiteral("MC")).toString(), shared);
        QCOMPARE(m.originalValue(0, QStringLiteral("SL")).toString(), QStringLiteral("1.50"));
        QCOMPARE(m.value(1, 1), QVariant(QStringLiteral("2.5000")));
        QCOMPARE(m.data(m.index(1, 1), GridModel::RawValueRole), QVariant(QStringLiteral("2.5000")));
        QCOMPARE(m.data(m.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("2.50"));
        QCOMPARE(m.rowState(0), GridModel::RowState::Modified);
        QCOMPARE(m.rowState(1), GridModel::RowState::Unchanged);
        m.cancelUpdates();
        QCOMPARE(m.value(0, 0).toString(), shared);
        QCOMPARE(m.value(0, 1), QVariant(QStringLiteral("1.50")));
        QVERIFY(!m.hasPendingChanges());
        // A column added later is empty in every row.
        m.addColumn(GridColumn::text(QStringLiteral("BZ")));
        QVERIFY(!m.value(1, 2).isValid());
        QCOMPARE(m.value(1, 0).toString(), shared);
    }
};

QTEST_MAIN(TestPackedValues)
#include "test_packed_values.moc"
