// 领用退库单: goods a department brings back to a warehouse, lent goods
// among them.
#include "core/kinds/KindRegistry.h"

namespace {
KindFacts issueReturn()
{
    KindFacts k;
    k.code = QStringLiteral("TKD");
    k.caption = QStringLiteral("领用退库单");
    // The return of lent goods is the same document with the loan's issue
    // number in its header (ID_CKD), whichever window audits or cancels it.
    k.stockEffect = StockEffect::atWarehouse(QStringLiteral("CKBM"), +1, 3,
                                             {{true, 2, QStringLiteral("TK"), QStringLiteral("退库")}});
    k.stockEffect->loanLink = true;
    k.warehouseRightColumn = QStringLiteral("CKBM");
    k.searchColumns = {{QStringLiteral("CKMC"), QStringLiteral("仓库")},
                       {QStringLiteral("BMMC"), QStringLiteral("退库部门"), SearchColumn::Shows::Text, 120},
                       {QStringLiteral("JSRMC"), QStringLiteral("退库人"), SearchColumn::Shows::Text, 70}};
    k.menuItem = QStringLiteral("LY_TKD");
    k.openerRank = 60;
    return k;
}

const bool registered = RegisterKindFacts(issueReturn);
} // namespace
