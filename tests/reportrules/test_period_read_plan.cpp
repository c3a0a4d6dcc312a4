// The plan of what a period statement reads: for every day with data,
// what the plan's pieces add up to on that day is what a line of that day
// must add (its range sums, its opening, its count), whatever the range,
// the balance's start and the months kept; the last month of a long
// history is read backward from the sums of all months, a range early in
// it forward; without kept sums the opening's and the range's lines are
// read whole.
#include "reports/stock/PeriodReadPlan.h"

#include <QRandomGenerator>
#include <QTest>

namespace {
// What a line of the day adds.
PieceWeight wanted(const QDate &day, const QDate &start, const QDate &from, const QDate &to)
{
    if (day < start || day > to) return {};
    if (day < from) return {0, 1, 1};
    return {1, 0, 1};
}

// What the plan adds on the day.
PieceWeight planned(const PeriodReadPlan &p, const QDate &day)
{
    PieceWeight w;
    const auto add = [&w](const PieceWeight &o) {
        w.range += o.range;
        w.opening += o.opening;
        w.counted += o.counted;
    };
    if (p.totals) add(p.totalsWeight);
    for (const MonthRead &m : p.months)
        if (day >= m.month && day < m.month.addMonths(1)) add(m.weight);
    for (const LineWindow &l : p.windows)
        if (day >= l.first && day <= l.last) add(l.weight);
    return w;
}

QByteArray text(const PieceWeight &w) { return QByteArray::number(w.range) + '/' + QByteArray::number(w.opening) + '/' + QByteArray::number(w.counted); }

// Every day with data.
void verifyEveryDay(const PeriodReadPlan &p, const QDate &start, const QDate &from, const QDate &to, const QDate &first,
                    const QDate &last, bool kept = true)
{
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const PieceWeight is = planned(p, day), should = wanted(day, start, from, to);
        const QByteArray where = day.toString(Qt::ISODate).toUtf8() + " in " + from.toString(Qt::ISODate).toUtf8() + ".."
            + to.toString(Qt::ISODate).toUtf8() + " from " + start.toString(Qt::ISODate).toUtf8() + ": " + text(is)
            + " instead of " + text(should);
        QVERIFY2(is == should, where.constData());
    }
    // No window reaches outside the days with data: nothing lies there.
    if (kept)
        for (const LineWindow &l : p.windows) QVERIFY(l.first >= first && l.last <= last);
}
} // namespace

class TestPeriodReadPlan : public QObject {
    Q_OBJECT
private slots:
    void everyDayAddsWhatItsLinesAdd()
    {
        QRandomGenerator rng(7);
        const QDate oldest(2028, 1, 1);
        for (int n = 0; n < 3000; ++n) {
            const QDate first = oldest.addDays(rng.bounded(1800));
            const QDate last = first.addDays(rng.bounded(1500));
            // The balance starts before every record or on 1 January of the
            // range's year; the range lies anywhere around the kept months.
            QDate from = first.addDays(rng.bounded(-40, int(first.daysTo(last)) + 70));
            QDate to = from.addDays(rng.bounded(rng.bounded(3) == 0 ? 40 : 800));
            const QDate start = rng.bounded(2) == 0 || from.year() != to.year() ? QDate(1899, 1, 1) : QDate(to.year(), 1, 1);
            const PeriodReadPlan p = PlanPeriodRead(start, from, to, first, last);
            verifyEveryDay(p, start, from, to, first, last);
            if (QTest::currentTestFailed()) return;
        }
    }

    // A month of a year's history: the last one is read backward (the sums
    // of all months less that month's), an early one forward; a range of
    // whole months reads no line, a range cut inside a month reads only
    // the days cut off.
    void directionFollowsTheRange()
    {
        // A year of documents up to today, the 13th.
        const QDate first(2025, 12, 14), last(2026, 12, 13), ever(1899, 1, 1);
        PeriodReadPlan p = PlanPeriodRead(ever, QDate(2026, 12, 1), QDate(2026, 12, 31), first, last);
        QVERIFY(p.totals);
        QCOMPARE(p.months.size(), 1);
        QCOMPARE(p.months[0].month, QDate(2026, 12, 1));
        QVERIFY(p.windows.isEmpty());

        p = PlanPeriodRead(ever, QDate(2026, 1, 1), QDate(2026, 1, 31), first, last);
        QVERIFY(!p.totals);
        QCOMPARE(p.months.size(), 2); // December as the opening, January as the range
        QVERIFY(p.windows.isEmpty());

        // From the 14th of a month up to today: only November's days before
        // the 14th are read as lines, to be taken away again; December's
        // days after today hold nothing.
        p = PlanPeriodRead(ever, QDate(2026, 11, 14), QDate(2026, 12, 13), first, last);
        QVERIFY(p.totals);
        QCOMPARE(p.months.size(), 2);
        QCOMPARE(p.windows.size(), 1);
        QCOMPARE(p.windows[0].first, QDate(2026, 11, 1));
        QCOMPARE(p.windows[0].last, QDate(2026, 11, 13));

        // A year begun by opening stock documents reads forward from its
        // start, never the months before it.
        p = PlanPeriodRead(QDate(2026, 1, 1), QDate(2026, 3, 1), QDate(2026, 3, 31), first, last);
        QVERIFY(!p.totals);
        for (const MonthRead &m : p.months) QVERIFY(m.month >= QDate(2026, 1, 1) && m.month <= QDate(2026, 3, 1));
    }

    void withoutKeptSumsEveryLineIsRead()
    {
        const QDate start(1899, 1, 1), from(2031, 3, 5), to(2031, 4, 2);
        const PeriodReadPlan p = PlanDocumentRead(start, from, to);
        QVERIFY(!p.totals && p.months.isEmpty());
        QCOMPARE(p.windows.size(), 2);
        QCOMPARE(p.windows[0].first, start);
        QCOMPARE(p.windows[0].last, from.addDays(-1));
        QCOMPARE(p.windows[1].first, from);
        QCOMPARE(p.windows[1].last, to);
        verifyEveryDay(p, start, from, to, QDate(2030, 1, 1), QDate(2032, 12, 31), false);
        QVERIFY(PlanPeriodRead(start, from, to, QDate(), QDate()).windows.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPeriodReadPlan)
#include "test_period_read_plan.moc"
