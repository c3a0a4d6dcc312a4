/*
 * Defines the replenishment request kind on top of the BHD defaults, its window class, and the
 * four routes that open it. Each route goes through OpenReplenishmentDialog, which builds a fresh
 * modal dialog, runs it and returns the number the dialog had shown when it closed. The routes are
 * the document opener, a menu entry, and the stock list's hook; the kind itself is registered
 * separately, and all of these registrations happen during static initialisation.
 */
#include "documents/kinds/TFormLY_BHD.h"

#include "core/session/SessionState.h"
#include "core/ui/MdiChild.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/StockRowWindows.h"
#include "documents/DocumentKindRegistry.h"
#include "documents/DocumentOpener.h"
#include "documents/ModalDocumentWindow.h"
#include "documents/kinds/ReplenishmentDialog.h"

#include <QMdiArea>

namespace {
const QString kCode = QStringLiteral("BHD");

DocumentKind makeReplenishmentKind()
{
    // Starts from the defaults registered for the BHD code and overrides only what differs.
    DocumentKind k = DocumentKindOf(kCode);
    k.windowName = QStringLiteral("TFormLY_BHD");
    k.mainMenuRow = false;
    // The warehouse field starts at the default warehouse, and a warehouse chosen here is flagged
    // to set the default.
    HeaderField warehouse = HeaderField::codeList(
        QStringLiteral("CKBM"), QStringLiteral("CKMC"), QStringLiteral("仓库"), HeaderField::List::Warehouses,
        QStringLiteral("DBLookupComboboxEh_CK"), QStringLiteral("DBEdit_CKMC"), 111);
    warehouse.defaultValue = HeaderField::Default::DefaultWarehouse;
    warehouse.setsDefaultWarehouse = true;
    HeaderField handler = HeaderField::codeList(
        QStringLiteral("JBRBM"), QStringLiteral("JBRMC"), QStringLiteral("经办人"), HeaderField::List::Employees,
        QStringLiteral("DBLookupComboboxEh_JBR"), QStringLiteral("DBEdit_JBRMC"), 161);
    handler.defaultValue = HeaderField::Default::Operator;
    k.headerFields = {HeaderField::date(QStringLiteral("DateTimePicker_RQ"), 102), warehouse, handler,
                      HeaderField::memo(QStringLiteral("DBMemo_BZ"), 352)};
    // The warehouse and handler codes are the header fields listed for checking.
    k.headerChecks = {QStringLiteral("CKBM"), QStringLiteral("JBRBM")};
    k.lineColumns = StandardLineColumns();
    k.lineColumns << GridColumn::text(QStringLiteral("BZ"), QStringLiteral("备注")).asEditable().withWidth(160);
    k.customFields = false;
    k.checkPrintReady = false;
    k.answersDeleteLine = true;
    k.auditSavesFirst = true;
    return k;
}

QWidget *mainWindow()
{
    // The window that holds the MDI area, used as the owner of the opener's dialog; it is null
    // when there is no such area.
    QMdiArea *area = MainMdiArea();
    return area ? area->window() : nullptr;
}
} // namespace

const DocumentKind &ReplenishmentKind()
{
    static const DocumentKind kind = makeReplenishmentKind();
    return kind;
}

TFormLY_BHD::TFormLY_BHD(QWidget *owner, const QString &number, Db *db) : DocumentWindow(ReplenishmentKind(), owner, db)
{
    AccumulateScans = false; // scanning a goods twice gives two lines
    resize(1180, 660);       // the line remark beside the amounts
    // Without a number the dialog opens with no request shown.
    if (!number.isEmpty()) openNumber(number);
}

// Nothing found is a plain warning: no goods are added from here.
void TFormLY_BHD::noGoodsFound(const QString &, int mode)
{
    MsgBox(this, QStringLiteral("无符合条件的") + Session().GoodsTerm + QStringLiteral("！"), QStringLiteral("提示："),
           MsgIcon::Warning, MB_OK);
    // A miss in the code cell moves the cursor back from the goods cell.
    if (mode == 2) stepBackFromGoodsCell();
}

QString OpenReplenishmentDialog(QWidget *owner, const QString &number, Db *db)
{
    // The dialog gets no parent of its own; RunDocumentModally receives the owner. The result is
    // read before the dialog is destroyed at the end of the scope.
    TFormLY_BHD dialog(nullptr, number, db);
    RunDocumentModally(&dialog, owner);
    return dialog.shownOnClose();
}

static const bool kgReplenishmentKind = RegisterDocumentKind(ReplenishmentKind);
// The document opener drops the returned number.
static const bool kgReplenishmentOpener =
    RegisterDocumentDialog(kCode, [](const QString &number) { OpenReplenishmentDialog(mainWindow(), number); });
// No menu item of its own opens it; a menu run of its name shows an empty request.
static const bool kgReplenishmentMenu = RegisterMenuWindow(QStringLiteral("LY_BHD"), [](QWidget *owner) {
    OpenReplenishmentDialog(owner, QString());
    return 0;
});
// The stock list's 补货 (it keeps its own remembered number).
static const bool kgStockListReplenishment = [] {
    StockRowWindowRegistry().replenishment = [](QWidget *owner, const QString &number) {
        return OpenReplenishmentDialog(owner, number);
    };
    return true;
}();
