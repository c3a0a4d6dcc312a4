// 调拨单: goods moved from one warehouse to another.
#include "core/kinds/KindRegistry.h"

namespace {
KindFacts transfer()
{
    const QString source = QStringLiteral("DCCKBM");
    const QString destination = QStringLiteral("DRCKBM");
    KindFacts k;
    k.code = QStringLiteral("DBD");
    k.caption = QStringLiteral("调拨单");
    // A transfer leaves the source first, then enters the destination, per
    // line; the destination's refusal names 商品 whatever the goods term.
    k.stockEffect = StockEffect();
    k.stockEffect->legs = {StockLeg{source, -1, QStringLiteral("调出仓库当前行%1"), 10,
                                    {{false, 8, QStringLiteral("DC"), QStringLiteral("调出")}}},
                           StockLeg{destination, +1, QStringLiteral("调入仓库当前行商品"), 4,
                                    {{true, 3, QStringLiteral("DR"), QStringLiteral("调入")}}}};
    k.warehouseRightColumn = source;
    k.sizeColumns = true;
    k.searchColumns = {{QStringLiteral("DCCKMC"), QStringLiteral("调出仓库")},
                       {QStringLiteral("DRCKMC"), QStringLiteral("调入仓库")},
                       {QStringLiteral("JBRMC"), QStringLiteral("经办人"), SearchColumn::Shows::Text, 70}};
    k.menuItem = QStringLiteral("KC_DBD");
    k.openerRank = 100;
    return k;
}

const bool registered = RegisterKindFacts(transfer);
} // namespace
