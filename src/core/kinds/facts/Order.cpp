// 采购订货单: goods ordered from a supplier; receipts count what arrives.
#include "core/kinds/KindRegistry.h"

namespace {
KindFacts order()
{
    KindFacts k;
    k.code = QStringLiteral("DHD");
    k.caption = QStringLiteral("采购订货单");
    // The audit sets the flag only; its cancel is refused while a receipt
    // names the order.
    k.stockEffect = StockEffect::flagOnlyAudit();
    k.stockEffect->referencedGuard = true;
    k.sizeColumns = true;
    k.searchColumns = {{QStringLiteral("ZZ"), QStringLiteral("整单终止"), SearchColumn::Shows::YesNo, 60},
                       {QStringLiteral("GHSMC"), QStringLiteral("供货商"), SearchColumn::Shows::Text, 180},
                       {QStringLiteral("JBRMC"), QStringLiteral("经办人"), SearchColumn::Shows::Text, 70},
                       {QStringLiteral("DHDD"), QStringLiteral("到货地点"), SearchColumn::Shows::Text, 140},
                       {QStringLiteral("LXR"), QStringLiteral("联系人"), SearchColumn::Shows::Text, 70},
                       {QStringLiteral("LXDH"), QStringLiteral("联系电话")},
                       {QStringLiteral("HTH"), QStringLiteral("合同号")}};
    k.menuItem = QStringLiteral("CG_DHD");
    k.openerRank = 20;
    return k;
}

const bool registered = RegisterKindFacts(order);
} // namespace
