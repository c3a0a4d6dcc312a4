// 期初库存单: the stock a warehouse starts with. The period statements start
// from it (OpeningStockCode) instead of counting it as a movement.
#include "core/kinds/KindRegistry.h"

namespace {
KindFacts openingStock()
{
    KindFacts k;
    k.code = QStringLiteral("QCKCD");
    k.caption = QStringLiteral("期初库存单");
    k.stockEffect = StockEffect::atWarehouse(QStringLiteral("CKBM"), +1, 1);
    k.sizeColumns = true;
    k.menuItem = QStringLiteral("ZT_SPKC");
    k.openerName = QStringLiteral("期初%1库存单");
    k.openerRank = 10;
    return k;
}

const bool registered = RegisterKindFacts(openingStock);
} // namespace
