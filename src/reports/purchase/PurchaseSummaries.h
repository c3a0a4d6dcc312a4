#pragma once
// What the purchase summaries sum: the audited purchase orders, and the
// receipts less the purchase returns; their result fields.
#include "reports/frame/SummaryReport.h"

// Purchase orders: DHSL, DHJE, YDSL, WDSL.
SummarySide PurchaseOrderSide();
QVector<ReportField> PurchaseOrderFields(int width);

// Receipts (RKSL, RKJE) and purchase returns (THSL, THJE), the quantities
// only when asked; the nets SRSL and SRJE.
SummarySide ReceiptSide(bool quantities);
SummarySide PurchaseReturnSide(bool quantities);
QVector<SummaryNet> NetReceipts(bool quantities);
