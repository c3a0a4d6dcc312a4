#include "reports/issue/IssueSummaries.h"

#include <algorithm>
#include <numeric>

namespace {
SummarySide side(const QString &header, const QString &lines, const QString &prefix, bool quantities)
{
    SummarySide s{header, lines, {}};
    if (quantities) s.sums << SummarySum{QStringLiteral("SL"), prefix + QStringLiteral("SL"), 4};
    s.sums << SummarySum{QStringLiteral("JE"), prefix + QStringLiteral("JE"), 2};
    return s;
}
} // namespace

SummarySide IssueSide(bool quantities)
{
    return side(QStringLiteral("CKD_ZB"), QStringLiteral("CKD_MX"), QStringLiteral("LY"), quantities);
}

SummarySide IssueReturnSide(bool quantities)
{
    return side(QStringLiteral("TKD_ZB"), QStringLiteral("TKD_MX"), QStringLiteral("TK"), quantities);
}

QVector<SummaryNet> NetIssues(bool quantities)
{
    QVector<SummaryNet> nets;
    if (quantities) nets << SummaryNet{QStringLiteral("SLSL"), QStringLiteral("LYSL"), QStringLiteral("TKSL"), 4};
    nets << SummaryNet{QStringLiteral("SLJE"), QStringLiteral("LYJE"), QStringLiteral("TKJE"), 2};
    return nets;
}

QString RankingKey(Ranking ranking)
{
    switch (ranking) {
    case Ranking::Quantity: return QStringLiteral("SLSL");
    case Ranking::Amount: return QStringLiteral("SLJE");
    case Ranking::None: break;
    }
    return QStringLiteral("SPBM");
}

QVector<int> RankingOrder(const QVector<RankedRow> &rows, Ranking ranking)
{
    QVector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const RankedRow &x = rows[a], &y = rows[b];
        if (ranking != Ranking::None && x.key.has_value() != y.key.has_value()) return x.key.has_value();
        if (ranking != Ranking::None && x.key && *x.key != *y.key) return *y.key < *x.key;
        return x.code < y.code;
    });
    return order;
}
