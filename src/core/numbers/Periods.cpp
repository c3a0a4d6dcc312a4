/*
 * Turns the period names of a picker list into a first and last date around a working date.
 * PeriodNames gives the list in display order, and PeriodRange maps each name, and the alias "本年",
 * to a pair of dates. It returns nullopt for the title item, for unknown text or for an invalid
 * date.
 */
#include "core/numbers/Periods.h"

QStringList PeriodNames()
{
    return {QStringLiteral("时段选择"), QStringLiteral("今天"), QStringLiteral("昨天"),   QStringLiteral("前天"),
            QStringLiteral("本周"),     QStringLiteral("上周"), QStringLiteral("本月"),   QStringLiteral("上月"),
            QStringLiteral("上旬"),     QStringLiteral("中旬"), QStringLiteral("下旬"),   QStringLiteral("近七天"),
            QStringLiteral("近一个月"), QStringLiteral("今年"), QStringLiteral("去年")};
}

std::optional<std::pair<QDate, QDate>> PeriodRange(const QString &period, const QDate &d)
{
    if (!d.isValid()) return std::nullopt;
    const int w = d.dayOfWeek(); // Monday 1 ... Sunday 7
    const QDate monthStart(d.year(), d.month(), 1);
    const QDate monthEnd(d.year(), d.month(), d.daysInMonth());
    const QDate prevMonthStart = monthStart.addMonths(-1);
    using R = std::pair<QDate, QDate>;
    if (period == u"今天") return R{d, d};
    if (period == u"昨天") return R{d.addDays(-1), d.addDays(-1)};
    if (period == u"前天") return R{d.addDays(-2), d.addDays(-2)};
    // Weeks start on Monday. For a Thursday (w=4), this week runs from the Monday three days back
    // to d, and last week runs from the Monday ten days back to the Sunday four days back.
    if (period == u"本周") return R{d.addDays(1 - w), d};
    if (period == u"上周") return R{d.addDays(1 - w - 7), d.addDays(-w)};
    if (period == u"本月") return R{monthStart, d};
    if (period == u"上月") return R{prevMonthStart, monthStart.addDays(-1)};
    // The thirds of the month are days 1–10, 11–20 and 21 to the month's last day, whatever d's
    // own day is.
    if (period == u"上旬") return R{monthStart, QDate(d.year(), d.month(), 10)};
    if (period == u"中旬") return R{QDate(d.year(), d.month(), 11), QDate(d.year(), d.month(), 20)};
    if (period == u"下旬") return R{QDate(d.year(), d.month(), 21), monthEnd};
    // Both ends are included: for the 10th of a month, 近七天 runs from the 3rd to the 10th.
    if (period == u"近七天") return R{d.addDays(-7), d};
    if (period == u"近一个月") return R{d.addDays(-30), d};
    // "本年" is the name some windows' own lists give this year.
    if (period == u"今年" || period == u"本年") return R{QDate(d.year(), 1, 1), d};
    if (period == u"去年") return R{QDate(d.year() - 1, 1, 1), QDate(d.year() - 1, 12, 31)};
    return std::nullopt;
}
