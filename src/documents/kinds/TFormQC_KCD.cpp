#include "documents/kinds/TFormQC_KCD.h"

#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "documents/DocumentOpener.h"

#include <QToolButton>

namespace {
const QString kCode = QStringLiteral("QCKCD");

DocumentKind makeOpeningStockKind()
{
    DocumentKind k;
    k.code = kCode;
    k.caption = QStringLiteral("期初库存单");
    k.windowName = QStringLiteral("TFormQC_KCD");
    k.menuItem = QStringLiteral("ZT_SPKC");
    HeaderField warehouse = HeaderField::codeList(
        QStringLiteral("CKBM"), QStringLiteral("CKMC"), QStringLiteral("仓库"), HeaderField::List::Warehouses,
        QStringLiteral("DBLookupComboboxEh_CK"), QStringLiteral("DBEdit_CKMC"), 111);
    warehouse.defaultValue = HeaderField::Default::DefaultWarehouse;
    warehouse.setsDefaultWarehouse = true;
    k.headerFields = {HeaderField::date(QStringLiteral("DateTimePicker_RQ"), 102), warehouse,
                      HeaderField::memo(QStringLiteral("DBMemo_BZ"), 352)};
    k.headerChecks = {QStringLiteral("CKBM")};
    k.lineColumns = StandardLineColumns();
    k.customFields = false;
    k.answersDeleteLine = true;
    k.checkPrintReady = false;
    k.stock.sign = StockEffect::Sign::Add;
    k.stock.warehouseFields = {QStringLiteral("CKBM")};
    return k;
}
} // namespace

const DocumentKind &OpeningStockKind()
{
    static const DocumentKind kind = makeOpeningStockKind();
    return kind;
}

TFormQC_KCD *FormQC_KCD = nullptr;
KG_REGISTER_MENU_CHILD(ZT_SPKC, TFormQC_KCD, FormQC_KCD)
static const bool kgOpeningOpener = RegisterDocumentWindow(kCode, [] { return ShowChildForm(FormQC_KCD); });

TFormQC_KCD::TFormQC_KCD(QWidget *parent, Db *db) : DocumentWindow(OpeningStockKind(), parent, db)
{
    setWindowTitle(Session().GoodsTerm + QStringLiteral("期初库存单"));
    connect(addLineTool(QStringLiteral("tbImport"), QStringLiteral("导入")), &QToolButton::clicked, this,
            &TFormQC_KCD::tbImportClick);
}

// The spreadsheet import of opening lines is not there yet: say so rather
// than leave a silent button.
void TFormQC_KCD::tbImportClick()
{
    MsgBox(this, QStringLiteral("从电子表格导入期初库存的功能尚未提供，请逐行录入！"), QStringLiteral("提示："),
           MsgIcon::Information, MB_OK);
}
