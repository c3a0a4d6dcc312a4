// 采购入库单: goods bought arrive at a warehouse.
#include "core/kinds/KindRegistry.h"

namespace {
KindFacts receipt()
{
    KindFacts k;
    k.code = QStringLiteral("RKD");
    k.caption = QStringLiteral("采购入库单");
    // The audit adds at the warehouse; each goods' first line price becomes
    // its reference price, the quantities arrive on the order the receipt
    // names, and the first line's custom fields go into the stock row.
    k.stockEffect = StockEffect::atWarehouse(QStringLiteral("CKBM"), +1, 2,
                                             {{true, 1, QStringLiteral("RK"), QStringLiteral("入库")}});
    k.stockEffect->goodsPrice = true;
    k.stockEffect->orderLines = true;
    k.stockEffect->customFields = true;
    k.warehouseRightColumn = QStringLiteral("CKBM");
    k.sizeColumns = true;
    k.searchColumns = {{QStringLiteral("CKMC"), QStringLiteral("仓库")},
                       {QStringLiteral("GHSMC"), QStringLiteral("供货商"), SearchColumn::Shows::Text, 180},
                       {QStringLiteral("JBRMC"), QStringLiteral("经办人"), SearchColumn::Shows::Text, 70}};
    k.menuItem = QStringLiteral("CG_RKD");
    k.openerRank = 30;
    return k;
}

const bool registered = RegisterKindFacts(receipt);
} // namespace
