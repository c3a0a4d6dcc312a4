#pragma once
// What the issue summaries sum: the audited issues less the issue returns
// (LYSL, LYJE; TKSL, TKJE; the nets SLSL, SLJE), and the ranking of the
// goods rows by their net issues.
#include "core/numbers/Decimal.h"
#include "reports/frame/SummaryReport.h"

#include <optional>

SummarySide IssueSide(bool quantities);
SummarySide IssueReturnSide(bool quantities);
QVector<SummaryNet> NetIssues(bool quantities);

// 排行榜类型, in the order the window offers them.
enum class Ranking { Quantity, Amount, None };
// The field ranked by: SLSL, SLJE, or SPBM (code order) for none.
QString RankingKey(Ranking ranking);

struct RankedRow {
    QString code;
    std::optional<Decimal> key; // empty: no net issue
};
// The order the goods rows are shown in, as indexes into rows: with a
// ranking the largest key first (rank 1 is the first place), an empty key
// after every value, equal keys in code order; without one, code order.
QVector<int> RankingOrder(const QVector<RankedRow> &rows, Ranking ranking);
