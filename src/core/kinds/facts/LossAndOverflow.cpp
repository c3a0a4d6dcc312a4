// 报损单 and 报溢单: goods found missing or spoilt, and goods found over the
// book, at one warehouse. The two differ in code, caption, sign and place
// among the movements.
#include "core/kinds/KindRegistry.h"

namespace {
KindFacts warehouseReport(const QString &code, const QString &caption, int openerRank)
{
    KindFacts k;
    k.code = code;
    k.caption = caption;
    k.warehouseRightColumn = QStringLiteral("CKBM");
    k.sizeColumns = true;
    k.searchColumns = {{QStringLiteral("CKMC"), QStringLiteral("仓库")},
                       {QStringLiteral("JBRMC"), QStringLiteral("经办人"), SearchColumn::Shows::Text, 70}};
    k.menuItem = QStringLiteral("KC_") + code;
    k.openerRank = openerRank;
    return k;
}

KindFacts loss()
{
    KindFacts k = warehouseReport(QStringLiteral("BSD"), QStringLiteral("报损单"), 80);
    k.stockEffect = StockEffect::atWarehouse(QStringLiteral("CKBM"), -1, 9,
                                             {{false, 9, QStringLiteral("BS"), QStringLiteral("报损")}});
    return k;
}

KindFacts overflow()
{
    KindFacts k = warehouseReport(QStringLiteral("BYD"), QStringLiteral("报溢单"), 90);
    k.stockEffect = StockEffect::atWarehouse(QStringLiteral("CKBM"), +1, 5,
                                             {{true, 4, QStringLiteral("BY"), QStringLiteral("报溢")}});
    return k;
}

const bool lossRegistered = RegisterKindFacts(loss);
const bool overflowRegistered = RegisterKindFacts(overflow);
} // namespace
