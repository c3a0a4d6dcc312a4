// 盘点单: the goods counted in a warehouse against its book.
#include "core/kinds/KindRegistry.h"

namespace {
KindFacts stocktake()
{
    KindFacts k;
    k.code = QStringLiteral("PDD");
    k.caption = QStringLiteral("盘点单");
    // A line carries the signed difference counted minus book; the window
    // may ask for the book quantity to be checked first.
    k.stockEffect = StockEffect::atWarehouse(QStringLiteral("CKBM"), +1, 8,
                                             {{true, 5, QStringLiteral("PY"), QStringLiteral("盘盈")},
                                              {false, 10, QStringLiteral("PK"), QStringLiteral("盘亏")}});
    k.stockEffect->bookCheck = true;
    k.stockEffect->signedQuantity = true;
    k.warehouseRightColumn = QStringLiteral("CKBM");
    k.sizeColumns = true;
    k.searchColumns = {{QStringLiteral("CKMC"), QStringLiteral("仓库")},
                       {QStringLiteral("JBRMC"), QStringLiteral("经办人"), SearchColumn::Shows::Text, 70}};
    k.menuItem = QStringLiteral("KC_PDD");
    k.openerRank = 110;
    return k;
}

const bool registered = RegisterKindFacts(stocktake);
} // namespace
