#include "reports/purchase/PurchaseSummaries.h"

SummarySide PurchaseOrderSide()
{
    return {QStringLiteral("DHD_ZB"), QStringLiteral("DHD_MX"),
            {{QStringLiteral("SL"), QStringLiteral("DHSL"), 4},
             {QStringLiteral("JE"), QStringLiteral("DHJE"), 2},
             {QStringLiteral("YDSL"), QStringLiteral("YDSL"), 4},
             {QStringLiteral("WDSL"), QStringLiteral("WDSL"), 4}}};
}

QVector<ReportField> PurchaseOrderFields(int width)
{
    return {{QStringLiteral("DHSL"), QStringLiteral("订货|数量"), width},
            {QStringLiteral("DHJE"), QStringLiteral("订货|金额"), width},
            {QStringLiteral("YDSL"), QStringLiteral("已到货数量"), width},
            {QStringLiteral("WDSL"), QStringLiteral("未到货数量"), width}};
}

namespace {
SummarySide side(const QString &header, const QString &lines, const QString &prefix, bool quantities)
{
    SummarySide s{header, lines, {}};
    if (quantities) s.sums << SummarySum{QStringLiteral("SL"), prefix + QStringLiteral("SL"), 4};
    s.sums << SummarySum{QStringLiteral("JE"), prefix + QStringLiteral("JE"), 2};
    return s;
}
} // namespace

SummarySide ReceiptSide(bool quantities)
{
    return side(QStringLiteral("RKD_ZB"), QStringLiteral("RKD_MX"), QStringLiteral("RK"), quantities);
}

SummarySide PurchaseReturnSide(bool quantities)
{
    return side(QStringLiteral("THD_ZB"), QStringLiteral("THD_MX"), QStringLiteral("TH"), quantities);
}

QVector<SummaryNet> NetReceipts(bool quantities)
{
    QVector<SummaryNet> nets;
    if (quantities) nets << SummaryNet{QStringLiteral("SRSL"), QStringLiteral("RKSL"), QStringLiteral("THSL"), 4};
    nets << SummaryNet{QStringLiteral("SRJE"), QStringLiteral("RKJE"), QStringLiteral("THJE"), 2};
    return nets;
}
