// Named periods around the work date and the widgets they fill.
#include "core/ui/PeriodBoxes.h"
#include "core/session/SessionState.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDateEdit>

// Tests that PeriodRange turns a period name and a work date into an inclusive from/to pair of
// dates, and checks edges across months, years, weeks and leap years. It also checks that
// FillPeriodList gives a combo box a fresh list and that SetPeriod fills two date edits from the
// session's work date. The widgets test writes to the shared session, so each test is followed by
// a reset.
class TestPeriods : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function, so the WorkDate set in widgets does not carry over into
    // other tests.
    void cleanup() { ResetSession(); }

    void ranges_data()
    {
        QTest::addColumn<QDate>("workDate");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDate wed(2026, 3, 11); // a Wednesday
        QTest::newRow("today") << wed << "今天" << wed << wed;
        QTest::newRow("yesterday across a month") << QDate(2026, 3, 1) << "昨天" << QDate(2026, 2, 28) << QDate(2026, 2, 28);
        QTest::newRow("day before") << wed << "前天" << QDate(2026, 3, 9) << QDate(2026, 3, 9);
        // Weeks run Monday to Sunday: from Wednesday 11 March or Sunday 15 March, 本周 starts Monday
        // 9 March, and 上周 is 2 to 8 March from either end.
        QTest::newRow("this week midweek") << wed << "本周" << QDate(2026, 3, 9) << wed;
        QTest::newRow("this week on Sunday") << QDate(2026, 3, 15) << "本周" << QDate(2026, 3, 9) << QDate(2026, 3, 15);
        QTest::newRow("this week on Monday") << QDate(2026, 3, 9) << "本周" << QDate(2026, 3, 9) << QDate(2026, 3, 9);
        QTest::newRow("last week on Monday") << QDate(2026, 3, 9) << "上周" << QDate(2026, 3, 2) << QDate(2026, 3, 8);
        QTest::newRow("last week on Sunday") << QDate(2026, 3, 15) << "上周" << QDate(2026, 3, 2) << QDate(2026, 3, 8);
        QTest::newRow("this month") << wed << "本月" << QDate(2026, 3, 1) << wed;
        QTest::newRow("last month") << wed << "上月" << QDate(2026, 2, 1) << QDate(2026, 2, 28);
        QTest::newRow("last month in January") << QDate(2026, 1, 20) << "上月" << QDate(2025, 12, 1) << QDate(2025, 12, 31);
        QTest::newRow("leap February") << QDate(2024, 3, 5) << "上月" << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        // The month splits into days 1 to 10, 11 to 20, and 21 to its last day, so 下旬 in February
        // 2026 ends on the 28th.
        QTest::newRow("first ten days") << wed << "上旬" << QDate(2026, 3, 1) << QDate(2026, 3, 10);
        QTest::newRow("middle ten days") << wed << "中旬" << QDate(2026, 3, 11) << QDate(2026, 3, 20);
        QTest::newRow("last days") << wed << "下旬" << QDate(2026, 3, 21) << QDate(2026, 3, 31);
        QTest::newRow("last days of February") << QDate(2026, 2, 3) << "下旬" << QDate(2026, 2, 21) << QDate(2026, 2, 28);
        // The start is seven days back (11 March gives 4 March), and for 近一个月 thirty days back (11
        // March gives 9 February).
        QTest::newRow("seven days") << wed << "近七天" << QDate(2026, 3, 4) << wed;
        QTest::newRow("a month") << wed << "近一个月" << QDate(2026, 2, 9) << wed;
        QTest::newRow("this year") << wed << "今年" << QDate(2026, 1, 1) << wed;
        QTest::newRow("last year") << wed << "去年" << QDate(2025, 1, 1) << QDate(2025, 12, 31);
    }
    void ranges()
    {
        QFETCH(QDate, workDate);
        QFETCH(QString, period);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const auto r = PeriodRange(period, workDate);
        QVERIFY(r.has_value());
        QCOMPARE(r->first, from);
        QCOMPARE(r->second, to);
    }

    void widgets()
    {
        QComboBox box;
        box.addItem(QStringLiteral("old"));
        FillPeriodList(&box);
        // The old item is gone: the prompt plus 14 period names, ending with 去年, with the prompt
        // selected.
        QCOMPARE(box.count(), 15);
        QCOMPARE(box.itemText(0), QStringLiteral("时段选择"));
        QCOMPARE(box.itemText(14), QStringLiteral("去年"));
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(box.maxVisibleItems(), 20);

        Session().WorkDate = QDate(2026, 3, 11);
        QDateEdit from(QDate(2000, 1, 1)), to(QDate(2000, 1, 2));
        // The prompt text is not a period, so both edits keep their dates.
        SetPeriod(QStringLiteral("时段选择"), &from, &to);
        QCOMPARE(from.date(), QDate(2000, 1, 1));
        QCOMPARE(to.date(), QDate(2000, 1, 2));
        SetPeriod(QStringLiteral("上月"), &from, &to);
        QCOMPARE(from.date(), QDate(2026, 2, 1));
        QCOMPARE(to.date(), QDate(2026, 2, 28));
    }
};

QTEST_MAIN(TestPeriods)
#include "test_periods.moc"
