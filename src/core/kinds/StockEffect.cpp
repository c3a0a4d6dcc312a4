/*
 * Builds stock effects: a flag-only audit with no legs, or one leg at a warehouse column whose
 * refusal names the current line.
 */
#include "core/kinds/StockEffect.h"

StockEffect StockEffect::flagOnlyAudit() { return {}; }

StockEffect StockEffect::atWarehouse(const QString &warehouseColumn, int sign, int movementOrder,
                                     const QVector<StatementColumn> &statementColumns)
{
    StockEffect e;
    e.legs = {StockLeg{warehouseColumn, sign, QStringLiteral("当前行%1"), movementOrder, statementColumns}};
    return e;
}
