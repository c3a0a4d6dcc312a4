/*
 * Supplies what the issue summaries share: the issue side (CKD tables as LY), the issue-return
 * side (TKD tables as TK), and their nets. RankingKey names the field a ranking reads, and
 * RankingOrder turns rows carrying that field's value into a display order.
 */
#include "reports/issue/IssueSummaries.h"

#include <algorithm>
#include <numeric>

SummarySide IssueSide(bool quantities)
{
    return DocumentSummarySide(QStringLiteral("CKD_ZB"), QStringLiteral("CKD_MX"), QStringLiteral("LY"), quantities);
}

SummarySide IssueReturnSide(bool quantities)
{
    return DocumentSummarySide(QStringLiteral("TKD_ZB"), QStringLiteral("TKD_MX"), QStringLiteral("TK"), quantities);
}

QVector<SummaryNet> NetIssues(bool quantities)
{
    return DocumentSummaryNets(QStringLiteral("SL"), QStringLiteral("LY"), QStringLiteral("TK"), quantities);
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
    // Only the indexes are sorted, and the rows are left in place. With a ranking, the comparator
    // puts a present key before an empty one, then the larger key first, then code order, so rows
    // {A:5, B:empty, C:5} give A, C, B.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const RankedRow &x = rows[a], &y = rows[b];
        if (ranking != Ranking::None && x.key.has_value() != y.key.has_value()) return x.key.has_value();
        if (ranking != Ranking::None && x.key && *x.key != *y.key) return *y.key < *x.key;
        return x.code < y.code;
    });
    return order;
}
