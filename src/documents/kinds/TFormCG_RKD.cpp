/*
 * Builds the purchase receipt kind once, registers it with the menu and the document opener, and
 * opens it in the supplier window. Besides the shared header of date, warehouse, supplier, handler
 * and remark, it can take lines from an order, which links the receipt to that order, or from
 * another receipt, which links nothing.
 */
#include "documents/kinds/TFormCG_RKD.h"

#include "core/grid/GridView.h"
#include "core/numbers/Rounding.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"
#include "documents/DocumentKindRegistry.h"
#include "documents/DocumentOpener.h"
#include "documents/kinds/PurchaseRules.h"

#include <QCheckBox>

namespace {
const QString kCode = QStringLiteral("RKD");
const QString kSupplier = QStringLiteral("GHSBM");

DocumentKind makeReceiptKind()
{
    DocumentKind k = DocumentKindOf(kCode);
    k.windowName = QStringLiteral("TFormCG_RKD");
    HeaderField warehouse = HeaderField::codeList(
        QStringLiteral("CKBM"), QStringLiteral("CKMC"), QStringLiteral("仓库"), HeaderField::List::Warehouses,
        QStringLiteral("DBLookupComboboxEh_CK"), QStringLiteral("DBEdit_CKMC"), 111);
    // The warehouse starts as the default warehouse, and its choice also sets that default.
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
    // Supplier, warehouse and handler are the header fields checked.
    k.headerChecks = {kSupplier, QStringLiteral("CKBM"), QStringLiteral("JBRBM")};
    k.lineColumns = StandardLineColumns();
    // The receipt's ID_DHD link is paired with the order head table DHD_ZB.
    k.lockedReferences = {{QStringLiteral("ID_DHD"), QStringLiteral("DHD_ZB")}};
    // Lines from an order take what it still awaits and link the receipt
    // to it; lines from another receipt link nothing. Both recompute the
    // amounts from quantity and price.
    ReferenceSource order = OrderReferenceSource();
    // A line taken from an order gets the quantity still outstanding. For example, 10 ordered with
    // 4 already received gives 6.
    order.quantityColumn = QStringLiteral("WDSL");
    order.linksDocument = true;
    order.recomputeAmounts = true;
    ReferenceSource receipt = ReceiptReferenceSource();
    receipt.recomputeAmounts = true;
    k.references = {order, receipt};
    // The linked order is recorded in the receipt's ID_DHD field.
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
static const bool kgReceiptKind = RegisterDocumentKind(ReceiptKind);
static const bool kgReceiptOpener = RegisterDocumentWindow(kCode, [] { return ShowChildForm(FormCG_RKD); });

TFormCG_RKD::TFormCG_RKD(QWidget *parent, Db *db)
    : SupplierDocumentWindow(ReceiptKind(), SupplierWindowRules{kCode, true, false}, parent, db)
{
}
