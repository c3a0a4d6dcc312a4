/*
 * Builds the purchase return kind once, registers it, and opens it in the supplier window with
 * return rules. Typing a goods code and the picker both need the header warehouse first. When it
 * is missing, the user is warned at the warehouse field, and lookupGoods sets a flag so that
 * noGoodsFound shows no second message. The typed lookup lists only goods the warehouse holds,
 * unless negative stock is allowed.
 */
#include "documents/kinds/TFormCG_THD.h"

#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"
#include "documents/DocumentKindRegistry.h"
#include "documents/DocumentOpener.h"
#include "documents/kinds/PurchaseRules.h"
#include "documents/kinds/WarehouseStock.h"

namespace {
const QString kCode = QStringLiteral("THD");
const QString kWarehouse = QStringLiteral("CKBM");

DocumentKind makeReturnKind()
{
    DocumentKind k = DocumentKindOf(kCode);
    k.windowName = QStringLiteral("TFormCG_THD");
    HeaderField warehouse = HeaderField::codeList(
        kWarehouse, QStringLiteral("CKMC"), QStringLiteral("仓库"), HeaderField::List::Warehouses,
        QStringLiteral("DBLookupComboboxEh_CK"), QStringLiteral("DBEdit_CKMC"), 111);
    // The warehouse starts as the default warehouse, and its choice also sets that default.
    warehouse.defaultValue = HeaderField::Default::DefaultWarehouse;
    warehouse.setsDefaultWarehouse = true;
    HeaderField handler = HeaderField::codeList(
        QStringLiteral("JBRBM"), QStringLiteral("JBRMC"), QStringLiteral("经办人"), HeaderField::List::Employees,
        QStringLiteral("DBLookupComboboxEh_JBR"), QStringLiteral("DBEdit_JBRMC"), 161);
    handler.defaultValue = HeaderField::Default::Operator;
    handler.withOperator = true;
    k.headerFields = {HeaderField::date(QStringLiteral("DateTimePicker_RQ"), 102), warehouse,
                      HeaderField::codeBox(QStringLiteral("GHSBM"), QStringLiteral("GHSMC"), QStringLiteral("供货商"),
                                           QStringLiteral("DBEdit_GHSBM"), QStringLiteral("DBEdit_GHSMC"),
                                           QStringLiteral("btTS"), 121, 401),
                      handler, HeaderField::memo(QStringLiteral("DBMemo_BZ"), 352)};
    k.headerChecks = {QStringLiteral("GHSBM"), kWarehouse, QStringLiteral("JBRBM")};
    k.lineColumns = StandardLineColumns();
    // This kind takes no custom fields.
    k.customFields = false;
    k.answersDeleteLine = true;
    k.checkPrintReady = false;
    // 参考: lines of a receipt of the header supplier, copied as they stand,
    // from a plain button.
    ReferenceSource receipt = ReceiptReferenceSource();
    receipt.menuName.clear();
    receipt.menuText.clear();
    k.references = {receipt};
    return k;
}
} // namespace

const DocumentKind &ReturnKind()
{
    static const DocumentKind kind = makeReturnKind();
    return kind;
}

TFormCG_THD *FormCG_THD = nullptr;
KG_REGISTER_MENU_CHILD(CG_THD, TFormCG_THD, FormCG_THD)
static const bool kgReturnKind = RegisterDocumentKind(ReturnKind);
static const bool kgReturnOpener = RegisterDocumentWindow(kCode, [] { return ShowChildForm(FormCG_THD); });

TFormCG_THD::TFormCG_THD(QWidget *parent, Db *db)
    : SupplierDocumentWindow(ReturnKind(), SupplierWindowRules{QString(), false, true, true}, parent, db)
{
}

// Only goods the header warehouse holds (with negative stock allowed, every
// enabled goods, with its stock there when it has one).
QVector<DbRow> TFormCG_THD::lookupGoods(const QString &text, int mode)
{
    if (!warehouseGiven()) {
        // warehouseGiven has already warned, so the flag makes the following noGoodsFound stay
        // silent.
        m_noWarehouse = true;
        return {};
    }
    // With negative stock allowed, the lookup may return enabled goods that have no stock in this
    // warehouse.
    return WarehouseStock::lookup(db(), model().headerText(kWarehouse), text, mode, Session().AllowNegativeStock);
}

void TFormCG_THD::noGoodsFound(const QString &, int mode)
{
    if (m_noWarehouse) {
        // The flag is cleared here, so it silences only the one message that belongs to the
        // refused lookup.
        m_noWarehouse = false;
        return;
    }
    MsgBox(this, QStringLiteral("无符合条件的") + Session().GoodsTerm + QStringLiteral("！"), QStringLiteral("提示："),
           MsgIcon::Warning, MB_OK);
    // In mode 2 the focus also steps back from the goods cell after the warning.
    if (mode == 2) stepBackFromGoodsCell();
}

// The picker lists the goods the header warehouse holds.
bool TFormCG_THD::chooseGoods(QStringList &codes)
{
    if (!warehouseGiven()) return false;
    // The picker gets the header warehouse as its only code.
    codes = QStringList{model().headerText(kWarehouse)};
    return ChoiceSP_KC(codes);
}

bool TFormCG_THD::warehouseGiven()
{
    if (!model().headerText(kWarehouse).isEmpty()) return true;
    // A missing warehouse puts the warning at the warehouse field and refuses.
    warnAt(kWarehouse, QStringLiteral("请先填写[仓库]！"));
    return false;
}
