// 采购退货单: goods given back to their supplier leave a warehouse.
#include "core/kinds/KindRegistry.h"

namespace {
// Builds the facts for 采购退货单; it runs only when the registry calls the function handed over at
// namespace scope below.
KindFacts purchaseReturn()
{
    KindFacts k;
    k.code = QStringLiteral("THD");
    k.caption = QStringLiteral("采购退货单");
    // Sign -1 makes the audit take each line's quantity out of the warehouse in CKBM, the same
    // column used for the warehouse right.
    k.stockEffect = StockEffect::atWarehouse(QStringLiteral("CKBM"), -1, 7,
                                             {{false, 7, QStringLiteral("TH"), QStringLiteral("退货")}});
    k.warehouseRightColumn = QStringLiteral("CKBM");
    k.sizeColumns = true;
    k.searchColumns = {{QStringLiteral("CKMC"), QStringLiteral("仓库")},
                       {QStringLiteral("GHSMC"), QStringLiteral("供货商"), SearchColumn::Shows::Text, 180},
                       {QStringLiteral("JBRMC"), QStringLiteral("经办人"), SearchColumn::Shows::Text, 70}};
    k.menuItem = QStringLiteral("CG_THD");
    k.openerRank = 40;
    return k;
}

// The namespace-scope initialiser passes the builder to RegisterKindFacts at start-up; the bool
// only gives the call a place to run.
const bool registered = RegisterKindFacts(purchaseReturn);
} // namespace
