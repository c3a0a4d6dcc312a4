#pragma once
// Lines taken from another document, the one way every kind copies them:
// each source line (in its order) goes into the given row when that row
// holds no goods, else into a new line, with its goods columns, its quantity
// (from the source's quantity column: SL, or WDSL for what an order still
// awaits) and its price; the amount is copied as it stands or, when the
// source asks, recomputed as Round2(SL x DJ) (an amount out of range is
// refused through the model's `refused`). The totals follow. Returns the
// lines filled; nothing while the document is not open or is audited.
#include "documents/DocumentModel.h"

int TakeReferenceLines(DocumentModel &model, const ReferenceSource &source, const QString &number,
                       int currentRow = -1);
