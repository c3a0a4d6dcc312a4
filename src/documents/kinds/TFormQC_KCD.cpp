/*
 * Describes the opening-stock document kind once, registers it with the menu, the kind registry
 * and the opener, and builds its window on DocumentWindow. The kind has a date, a warehouse and a
 * memo in the header and standard goods lines. Entry, saving, numbering and spreadsheet import all
 * come from DocumentWindow, steered by the flags set here.
 */
#include "documents/kinds/TFormQC_KCD.h"

#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "documents/DocumentKindRegistry.h"
#include "documents/DocumentOpener.h"

#include <QLabel>

namespace {
// The same code also serves as the import key below.
const QString kCode = QStringLiteral("QCKCD");

DocumentKind makeOpeningStockKind()
{
    DocumentKind k = DocumentKindOf(kCode);
    k.windowName = QStringLiteral("TFormQC_KCD");
    HeaderField warehouse = HeaderField::codeList(
        QStringLiteral("CKBM"), QStringLiteral("CKMC"), QStringLiteral("仓库"), HeaderField::List::Warehouses,
        QStringLiteral("DBLookupComboboxEh_CK"), QStringLiteral("DBEdit_CKMC"), 111);
    // A new document starts with the session's default warehouse, and choosing a warehouse here
    // makes it the default.
    warehouse.defaultValue = HeaderField::Default::DefaultWarehouse;
    warehouse.setsDefaultWarehouse = true;
    k.headerFields = {HeaderField::date(QStringLiteral("DateTimePicker_RQ"), 102), warehouse,
                      HeaderField::memo(QStringLiteral("DBMemo_BZ"), 352)};
    k.headerChecks = {QStringLiteral("CKBM")};
    k.lineColumns = StandardLineColumns();
    k.customFields = false;
    k.answersDeleteLine = true;
    k.checkPrintReady = false;
    k.printable = false;
    k.numberList = true;
    k.numberRights = false;
    k.newKeepsDate = true;
    // Hot keys with these ids are left unanswered by this window.
    k.hotKeysNotAnswered = {121, 161, 401, 404, 421, 701, 702};
    // Imported lines take their goods facts from the goods; the price
    // stays as the spreadsheet has it.
    k.importKey = kCode;
    k.importFillsPrice = false;
    return k;
}
} // namespace

const DocumentKind &OpeningStockKind()
{
    // Built on the first call and shared by the registry and every window of this kind.
    static const DocumentKind kind = makeOpeningStockKind();
    return kind;
}

TFormQC_KCD *FormQC_KCD = nullptr;
KG_REGISTER_MENU_CHILD(ZT_SPKC, TFormQC_KCD, FormQC_KCD)
static const bool kgOpeningKind = RegisterDocumentKind(OpeningStockKind);
// The opener is keyed by the kind's code, so opening a QCKCD document shows this window.
static const bool kgOpeningOpener = RegisterDocumentWindow(kCode, [] { return ShowChildForm(FormQC_KCD); });

TFormQC_KCD::TFormQC_KCD(QWidget *parent, Db *db) : DocumentWindow(OpeningStockKind(), parent, db)
{
    // The title begins with the session's term for goods; the title label repeats the full window
    // title.
    setWindowTitle(Session().GoodsTerm + QStringLiteral("期初库存单"));
    titleLabel()->setText(windowTitle());
}
