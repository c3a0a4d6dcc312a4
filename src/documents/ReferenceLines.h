#pragma once
// Lines taken from another document: each source line goes into the current
// empty line or a new one with its goods columns, its quantity (from the
// column given: SL, or WDSL for what an order still awaits) and its price;
// the amount is copied as it stands or, when asked, recomputed from the
// quantity and price by the line arithmetic. Returns the lines filled.
#include "documents/DocumentModel.h"

struct ReferenceLineRules {
    QString quantityColumn = QStringLiteral("SL");
    bool keepAmounts = true;
};

int TakeReferenceLines(DocumentModel &model, const QString &sourceLineTable, const QString &number,
                       const ReferenceLineRules &rules = {});
