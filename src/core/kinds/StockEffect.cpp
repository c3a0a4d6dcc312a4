#include "core/kinds/StockEffect.h"

StockEffect StockEffect::flagOnlyAudit() { return {}; }

StockEffect StockEffect::atWarehouse(const QString &warehouseColumn, int sign)
{
    StockEffect e;
    e.legs = {StockLeg{warehouseColumn, sign, QStringLiteral("当前行%1")}};
    return e;
}
