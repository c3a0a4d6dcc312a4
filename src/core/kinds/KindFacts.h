#pragma once
// The facts of a document kind that the layers below the windows need: its
// code and tables, what its audit does to stock, the warehouse column that
// limits which of its documents a user may step through, and whether its
// line table carries the optional size columns. A kind is described once,
// in its own unit (documents/DocumentKind.h extends this struct), and
// registered there; the posting service, the document numbers and the
// account-set creation read the registered kinds (KindRegistry.h).
#include "core/kinds/StockEffect.h"

#include <QString>
#include <optional>

struct KindFacts {
    // "RKD": the table prefix (RKD_ZB, RKD_MX), the document type of its
    // numbers (GG_LSH.DJLX), the prefix of its rights tokens (RKD1..RKD7),
    // the hot-key scope, the grid-layout key and the print short name.
    QString code;
    // "采购入库单": window caption, print title, export title, and the
    // document type the reports show for its movements.
    QString caption;
    // What the audit does to stock (flag-only included); none: the kind has
    // no audit and its posting is refused.
    std::optional<StockEffect> stockEffect;
    // The header column naming the warehouse the user must have a right to
    // before prior/next or the reference chooser shows one of its documents
    // ("CKBM"); empty: no warehouse limit.
    QString warehouseRightColumn;
    // The line table carries the optional size columns (CMFB, C1..Cn) that
    // an account set may be given.
    bool sizeColumns = false;

    QString headerTable() const { return code + QStringLiteral("_ZB"); }
    QString lineTable() const { return code + QStringLiteral("_MX"); }
};
