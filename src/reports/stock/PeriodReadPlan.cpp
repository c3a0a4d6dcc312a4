#include "reports/stock/PeriodReadPlan.h"

#include <algorithm>
#include <array>

namespace {
enum Side { Before, Opening, Range, After };

// What a line on each side adds, read forward or backward; backward the
// sums of all months come first, and everything not in the opening is
// taken from them again.
struct Direction {
    std::array<PieceWeight, 4> side;
    bool totals = false;
    PieceWeight totalsWeight;
};
const Direction kForward{{PieceWeight{}, PieceWeight{0, 1, 1}, PieceWeight{1, 0, 1}, PieceWeight{}}, false, {}};
const Direction kBackward{{PieceWeight{0, -1, -1}, PieceWeight{}, PieceWeight{1, -1, 0}, PieceWeight{0, -1, -1}},
                          true,
                          {0, 1, 1}};

// Reading all months together costs about as much as reading two of them.
constexpr double kTotalsCost = 2.0;
constexpr double kDaysPerMonth = 30.0;

struct Run {
    Side side;
    QDate first, last;
};

// The month's days, as runs of one side each.
QVector<Run> runsOf(const QDate &month, const QDate &start, const QDate &from, const QDate &to)
{
    const QDate end = month.addMonths(1).addDays(-1);
    const auto sideOf = [&](const QDate &day) {
        return day < start ? Before : day < from ? Opening : day <= to ? Range : After;
    };
    QVector<Run> runs;
    QDate first = month;
    while (first <= end) {
        const Side side = sideOf(first);
        // The next day where the side changes, or the month's end.
        QDate last = end;
        for (const QDate &cut : {start, from, to.addDays(1)})
            if (cut > first && cut <= end && cut.addDays(-1) < last) last = cut.addDays(-1);
        runs.append({side, first, last});
        first = last.addDays(1);
    }
    return runs;
}

struct Plan {
    PeriodReadPlan read;
    double cost = 0;
};

Plan planOf(const Direction &d, const QDate &start, const QDate &from, const QDate &to, const QDate &firstDay,
            const QDate &lastDay)
{
    Plan p;
    p.read.totals = d.totals;
    p.read.totalsWeight = d.totalsWeight;
    if (d.totals) p.cost += kTotalsCost;
    const QDate firstMonth(firstDay.year(), firstDay.month(), 1);
    for (QDate month = firstMonth; month <= lastDay; month = month.addMonths(1)) {
        // The runs with data: the month's days outside the kept lines hold none.
        QVector<Run> runs;
        for (Run r : runsOf(month, start, from, to)) {
            r.first = std::max(r.first, firstDay);
            r.last = std::min(r.last, lastDay);
            if (r.first <= r.last) runs.append(r);
        }
        // The month is read with the weight most of its days have (none
        // at all when that is nothing), the other days as lines.
        QVector<PieceWeight> weights;
        QVector<qint64> days;
        for (const Run &r : runs) {
            const PieceWeight w = d.side[r.side];
            const auto at = weights.indexOf(w);
            if (at < 0) {
                weights << w;
                days << r.first.daysTo(r.last) + 1;
            } else {
                days[at] += r.first.daysTo(r.last) + 1;
            }
        }
        if (weights.isEmpty()) continue;
        int major = 0;
        for (int i = 1; i < weights.size(); ++i)
            if (days[i] > days[major] || (days[i] == days[major] && weights[i].isZero())) major = i;
        if (!weights[major].isZero()) {
            p.read.months.append({month, weights[major]});
            p.cost += 1;
        }
        for (const Run &r : runs) {
            const PieceWeight w = d.side[r.side] - weights[major];
            if (w.isZero()) continue;
            p.read.windows.append({r.first, r.last, w});
            p.cost += (r.first.daysTo(r.last) + 1) / kDaysPerMonth;
        }
    }
    return p;
}
} // namespace

PeriodReadPlan PlanPeriodRead(const QDate &start, const QDate &from, const QDate &to, const QDate &firstDay,
                              const QDate &lastDay)
{
    if (!firstDay.isValid() || !lastDay.isValid() || lastDay < firstDay) return {};
    const Plan forward = planOf(kForward, start, from, to, firstDay, lastDay);
    const Plan backward = planOf(kBackward, start, from, to, firstDay, lastDay);
    return backward.cost < forward.cost ? backward.read : forward.read;
}

PeriodReadPlan PlanDocumentRead(const QDate &start, const QDate &from, const QDate &to)
{
    PeriodReadPlan p;
    if (start < from) p.windows.append({start, from.addDays(-1), kForward.side[Opening]});
    p.windows.append({from, to, kForward.side[Range]});
    return p;
}
