#include "documents/kinds/TFormCG_RKD.h"

#include "core/grid/GridView.h"
#include "core/numbers/Rounding.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"
#include "documents/DocumentOpener.h"
#include "documents/kinds/PurchaseRules.h"

#include <QCheckBox>

namespace {
const QString kCode = QStringLiteral("RKD");
const QString kSupplier = QStringLiteral("GHSBM");

DocumentKind makeReceiptKind()
{
    DocumentKind k;
    k.code = kCode;
    k.caption = QStringLiteral("采购入库单");
    k.windowName = QStringLiteral("TFormCG_RKD");
    k.menuItem = QStringLiteral("CG_RKD");
    HeaderField warehouse = HeaderField::codeList(
        QStringLiteral("CKBM"), QStringLiteral("CKMC"), QStringLiteral("仓库"), HeaderField::List::Warehouses,
        QStringLiteral("DBLookupComboboxEh_CK"), QStringLiteral("DBEdit_CKMC"), 111);
    warehouse.defaultValue = HeaderField::Default::DefaultWarehouse;
    warehouse.setsDefaultWarehouse = true;
    HeaderField handler = HeaderField::codeList(
        QStringLiteral("JBRBM"), QStringLiteral("JBRMC"), QStringLiteral("经办人"), HeaderField::List::Employees,
        QStringLiteral("DBLookupComboboxEh_JBR"), QStringLiteral("DBEdit_JBRMC"), 161);
    handler.defaultValue = HeaderField::Default::Operator;
    k.headerFields = {HeaderField::date(QStringLiteral("DateTimePicker_RQ"), 102), warehouse,
                      HeaderField::codeBox(kSupplier, QStringLiteral("GHSMC"), QStringLiteral("供货商"),
                                           QStringLiteral("DBEdit_GHSBM"), QStringLiteral("DBEdit_GHSMC"),
                                           QStringLiteral("btTS"), 121, 401),
                      handler, HeaderField::memo(QStringLiteral("DBMemo_BZ"), 352)};
    k.headerChecks = {kSupplier, QStringLiteral("CKBM"), QStringLiteral("JBRBM")};
    k.lineColumns = StandardLineColumns();
    k.lockedReferences = {{QStringLiteral("ID_DHD"), QStringLiteral("DHD_ZB")}};
    k.stock.sign = StockEffect::Sign::Add;
    k.stock.warehouseFields = {QStringLiteral("CKBM")};

    const auto col = [](const char16_t *field, const char16_t *title) {
        return GridColumn::text(QString::fromUtf16(field), QString::fromUtf16(title));
    };
    ReferenceSource order;
    order.menuName = QStringLiteral("PopupMenu1_DHD");
    order.menuText = QStringLiteral("采购订货单(&D)");
    order.documentName = QStringLiteral("采购订货单");
    order.headTable = QStringLiteral("DHD_ZB");
    order.lineTable = QStringLiteral("DHD_MX");
    order.quantityColumn = QStringLiteral("WDSL");
    order.columns = {col(u"ID", u"单据编号"), col(u"RQ", u"单据日期"), col(u"GHSMC", u"供货商"),
                     col(u"ZSL", u"总数量"),  col(u"ZJE", u"总金额"),   col(u"JBRMC", u"经办人"),
                     col(u"DHDD", u"到货地点"), col(u"LXR", u"联系人"), col(u"LXDH", u"联系电话"),
                     col(u"HTH", u"合同号"),  col(u"ZDR", u"制单人"),   col(u"SHR", u"审核人"),
                     col(u"BZ", u"备注")};
    order.linksDocument = true;
    ReferenceSource receipt;
    receipt.menuName = QStringLiteral("PopupMenu1_RKD");
    receipt.menuText = QStringLiteral("采购入库单(&R)");
    receipt.documentName = QStringLiteral("采购入库单");
    receipt.headTable = QStringLiteral("RKD_ZB");
    receipt.lineTable = QStringLiteral("RKD_MX");
    receipt.quantityColumn = QStringLiteral("SL");
    receipt.columns = {col(u"ID", u"单据编号"), col(u"RQ", u"单据日期"), col(u"CKMC", u"仓库"),
                       col(u"GHSMC", u"供货商"), col(u"ZSL", u"总数量"),  col(u"ZJE", u"总金额"),
                       col(u"JBRMC", u"经办人"), col(u"ZDR", u"制单人"),  col(u"SHR", u"审核人"),
                       col(u"BZ", u"备注")};
    k.references = {order, receipt};
    k.referenceLinkField = QStringLiteral("ID_DHD");
    k.importKey = kCode;
    return k;
}
} // namespace

const DocumentKind &ReceiptKind()
{
    static const DocumentKind kind = makeReceiptKind();
    return kind;
}

TFormCG_RKD *FormCG_RKD = nullptr;
KG_REGISTER_MENU_CHILD(CG_RKD, TFormCG_RKD, FormCG_RKD)
static const bool kgReceiptOpener = RegisterDocumentWindow(kCode, [] { return ShowChildForm(FormCG_RKD); });

TFormCG_RKD::TFormCG_RKD(QWidget *parent, Db *db)
    : SupplierDocumentWindow(ReceiptKind(), SupplierWindowRules{kCode, true, false}, parent, db)
{
}
