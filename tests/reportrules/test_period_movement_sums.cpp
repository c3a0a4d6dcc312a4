// The movement sums of a period statement find each code's row whatever the
// order the reads bring the codes in: ascending (the kept sums read by
// their key), with codes skipped, repeated, falling between two already
// there (the order breaks and the rows are looked up another way from
// then on), prefixes of one another, or differing in letter case only
// (two rows: the statement joins those later).
#include "reports/stock/PeriodMovements.h"

#include <QHash>
#include <QRandomGenerator>
#include <QTest>

namespace {
// Feeds the codes in turn and checks each one's row against the order in
// which the codes were first met; the sums added land on their own row.
void feed(const QList<QByteArray> &codes)
{
    PeriodMovementSums sums(2);
    QHash<QByteArray, int> first;
    QHash<QByteArray, qint64> added;
    for (const QByteArray &code : codes) {
        const int expected = first.contains(code) ? first.value(code) : int(first.size());
        first.insert(code, expected);
        const int row = sums.row(code);
        QCOMPARE(row, expected);
        QCOMPARE(sums.code(row).toByteArray(), code);
        sums.addRange(row, 1, 1, 0, 1);
        added[code] += 1;
    }
    QCOMPARE(sums.size(), int(first.size()));
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        QCOMPARE(sums.code(it.value()).toByteArray(), it.key());
        QCOMPARE(sums.quantity(it.value(), 1), Decimal::fromRaw(added.value(it.key()), 4));
        QVERIFY(sums.rangeIsZero(it.value(), 0));
    }
}

QList<QByteArray> split(const char *codes) { return QByteArray(codes).split(' '); }
} // namespace

class TestPeriodMovementSums : public QObject {
    Q_OBJECT
private slots:
    void rowsInAnyOrder_data()
    {
        QTest::addColumn<QList<QByteArray>>("codes");
        QTest::newRow("ascending") << split("A01 A02 A03 B01");
        QTest::newRow("each code's legs together") << split("A01 A01 A01 A02 A02 B01 B01");
        QTest::newRow("a second read skipping codes") << split("A01 A02 A03 A04 A01 A03 A04 A02 A04");
        QTest::newRow("a code between two read") << split("A01 A03 A05 A02 A04 A01 A02 A03 A04 A05 A06");
        QTest::newRow("descending") << split("C C B B A A C");
        QTest::newRow("prefixes") << split("A AB ABC AB A ABC");
        QTest::newRow("letter case apart") << split("a01 A01 a01 A01 b01 B01");
        QTest::newRow("Chinese codes") << QList<QByteArray>{QByteArray("物品一"), QByteArray("物品二"), QByteArray("A1"),
                                                            QByteArray("物品一"), QByteArray("A1"), QByteArray("物品二")};
        QTest::newRow("empty code") << QList<QByteArray>{QByteArray(), QByteArray("A"), QByteArray()};
    }
    void rowsInAnyOrder()
    {
        QFETCH(QList<QByteArray>, codes);
        feed(codes);
    }

    // Reads as a statement brings them: a first read in order, then reads
    // of part of the codes, some in order and some not.
    void randomReads()
    {
        QRandomGenerator random(51);
        for (int round = 0; round < 50; ++round) {
            QList<QByteArray> pool;
            for (int i = 0; i < 40; ++i) pool << QByteArray::number(random.bounded(1000)).rightJustified(4, '0');
            std::sort(pool.begin(), pool.end());
            QList<QByteArray> codes = pool;
            for (int read = 0; read < 3; ++read) {
                QList<QByteArray> part;
                for (const QByteArray &c : pool)
                    if (random.bounded(3) > 0) part << c << c;
                if (random.bounded(2) == 0) std::reverse(part.begin(), part.end());
                codes << part;
            }
            feed(codes);
        }
    }
};

QTEST_APPLESS_MAIN(TestPeriodMovementSums)
#include "test_period_movement_sums.moc"
