/*
 * Describes, as SummarySide and SummaryNet values, what the purchase summary windows add up:
 * purchase orders from DHD_ZB and DHD_MX, receipts and purchase returns built by
 * DocumentSummarySide, and the net receipts. PurchaseOrderFields gives the result columns that
 * match the order side.
 */
#include "reports/purchase/PurchaseSummaries.h"

SummarySide PurchaseOrderSide()
{
    // Each entry pairs a line column with a result name; DHSL, DHJE, YDSL and WDSL must match the
    // field names in PurchaseOrderFields.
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

SummarySide ReceiptSide(bool quantities)
{
    return DocumentSummarySide(QStringLiteral("RKD_ZB"), QStringLiteral("RKD_MX"), QStringLiteral("RK"), quantities);
}

SummarySide PurchaseReturnSide(bool quantities)
{
    return DocumentSummarySide(QStringLiteral("THD_ZB"), QStringLiteral("THD_MX"), QStringLiteral("TH"), quantities);
}

QVector<SummaryNet> NetReceipts(bool quantities)
{
    return DocumentSummaryNets(QStringLiteral("SR"), QStringLiteral("RK"), QStringLiteral("TH"), quantities);
}
