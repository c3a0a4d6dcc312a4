// 领用补货单: a warehouse's request for goods to be bought; it moves no
// stock.
#include "core/kinds/KindRegistry.h"

namespace {
KindFacts replenishment()
{
    KindFacts k;
    k.code = QStringLiteral("BHD");
    k.caption = QStringLiteral("领用补货单");
    k.stockEffect = StockEffect::flagOnlyAudit();
    k.warehouseRightColumn = QStringLiteral("CKBM");
    k.sizeColumns = true;
    k.searchColumns = {{QStringLiteral("CKMC"), QStringLiteral("仓库")},
                       {QStringLiteral("JBRMC"), QStringLiteral("经办人"), SearchColumn::Shows::Text, 70}};
    k.menuItem = QStringLiteral("LY_BHD");
    k.openerRank = 70;
    return k;
}

const bool registered = RegisterKindFacts(replenishment);
} // namespace
