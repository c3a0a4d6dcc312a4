// 领用出库单: goods a department takes out of a warehouse, lent or used up.
#include "core/kinds/KindRegistry.h"

namespace {
KindFacts issue()
{
    KindFacts k;
    k.code = QStringLiteral("CKD");
    k.caption = QStringLiteral("领用出库单");
    // An issue whose lent goods have come back keeps its audit: cancelling
    // it would give the goods back a second time.
    k.stockEffect = StockEffect::atWarehouse(QStringLiteral("CKBM"), -1, 6,
                                             {{false, 6, QStringLiteral("LY"), QStringLiteral("领用")}});
    k.stockEffect->returnedLoanGuard = true;
    k.warehouseRightColumn = QStringLiteral("CKBM");
    k.searchColumns = {{QStringLiteral("CKMC"), QStringLiteral("仓库")},
                       {QStringLiteral("BMMC"), QStringLiteral("领用部门"), SearchColumn::Shows::Text, 120},
                       {QStringLiteral("JSRMC"), QStringLiteral("领用人"), SearchColumn::Shows::Text, 70},
                       {QStringLiteral("JBRMC"), QStringLiteral("经办人"), SearchColumn::Shows::Text, 70},
                       {QStringLiteral("GHQX"), QStringLiteral("归还期限"), SearchColumn::Shows::WholeNumber, 60},
                       {QStringLiteral("GHQZ"), QStringLiteral("归还期至"), SearchColumn::Shows::Date, 85},
                       {QStringLiteral("ID_TKD"), QStringLiteral("退库单号"), SearchColumn::Shows::Text, 130}};
    k.menuItem = QStringLiteral("LY_CKD");
    k.openerRank = 50;
    return k;
}

const bool registered = RegisterKindFacts(issue);
} // namespace
