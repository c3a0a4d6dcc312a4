/*
 * Builds the loss (BSD) and overflow (BYD) report kinds from one shared shape and registers both
 * windows. The loss kind adds an editable reason column and unrounded totals. In the loss window a
 * reason typed into a line is matched against the reason list, and the reason picker button sets
 * the current line's reason. Whichever way a reason is set, it becomes LastLossReason, which each
 * new line with an empty reason receives.
 */
#include "documents/kinds/TFormKC_BSD.h"

#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/PickerLaunchers.h"
#include "documents/DocumentKindRegistry.h"
#include "documents/DocumentOpener.h"
#include "documents/kinds/LossReasons.h"

#include <QToolButton>

namespace {
const QString kReason = QStringLiteral("BSYY");

// The shared window of both reports; they differ in remark label, reason
// column and totals (and, below the windows, in code, caption and sign).
DocumentKind makeReportKind(const QString &code, const QString &memoLabel)
{
    DocumentKind k = DocumentKindOf(code);
    // The window name comes from the code: TFormKC_BSD or TFormKC_BYD.
    k.windowName = QStringLiteral("TFormKC_") + code;
    HeaderField warehouse = HeaderField::codeList(
        QStringLiteral("CKBM"), QStringLiteral("CKMC"), QStringLiteral("仓库"), HeaderField::List::Warehouses,
        QStringLiteral("DBLookupComboboxEh_CK"), QStringLiteral("DBEdit_CKMC"), 111);
    warehouse.defaultValue = HeaderField::Default::DefaultWarehouse;
    warehouse.setsDefaultWarehouse = true;
    HeaderField handler = HeaderField::codeList(
        QStringLiteral("JBRBM"), QStringLiteral("JBRMC"), QStringLiteral("经办人"), HeaderField::List::Employees,
        QStringLiteral("DBLookupComboboxEh_JBR"), QStringLiteral("DBEdit_JBRMC"), 161);
    handler.defaultValue = HeaderField::Default::Operator;
    HeaderField memo = HeaderField::memo(QStringLiteral("DBMemo_BZ"), 352);
    memo.label = memoLabel;
    k.headerFields = {HeaderField::date(QStringLiteral("DateTimePicker_RQ"), 102), warehouse, handler, memo};
    k.headerChecks = {QStringLiteral("CKBM"), QStringLiteral("JBRBM")};
    k.lineColumns = StandardLineColumns();
    k.customFields = false;
    // Both reports accept positive quantities only.
    k.quantityRule = QuantityRule::Positive;
    k.checkPrintReady = false;
    k.answersDeleteLine = true;
    return k;
}
} // namespace

const DocumentKind &LossKind()
{
    // The shared kind is built and then extended with the reason column, once, on the first call.
    static const DocumentKind kind = [] {
        DocumentKind k = makeReportKind(QStringLiteral("BSD"), QStringLiteral("摘要"));
        k.lineColumns.append(GridColumn::text(kReason, QStringLiteral("报损原因")).asEditable().withWidth(160));
        // Only the loss report leaves its totals unrounded.
        k.roundedTotals = false;
        return k;
    }();
    return kind;
}

const DocumentKind &OverflowKind()
{
    static const DocumentKind kind = makeReportKind(QStringLiteral("BYD"), QStringLiteral("备注"));
    return kind;
}

TFormKC_BSD *FormKC_BSD = nullptr;
TFormKC_BYD *FormKC_BYD = nullptr;
KG_REGISTER_MENU_CHILD(KC_BSD, TFormKC_BSD, FormKC_BSD)
KG_REGISTER_MENU_CHILD(KC_BYD, TFormKC_BYD, FormKC_BYD)
static const bool kgLossKind = RegisterDocumentKind(LossKind);
static const bool kgOverflowKind = RegisterDocumentKind(OverflowKind);
static const bool kgLossOpener = RegisterDocumentWindow(QStringLiteral("BSD"), [] { return ShowChildForm(FormKC_BSD); });
static const bool kgOverflowOpener =
    RegisterDocumentWindow(QStringLiteral("BYD"), [] { return ShowChildForm(FormKC_BYD); });

TFormKC_BSD::TFormKC_BSD(QWidget *parent, Db *db) : WarehouseGoodsWindow(LossKind(), QStringLiteral("CKBM"), true, parent, db)
{
    DocumentLines &lines = model().lines();
    // Typing in the reason column is caught and comes back through textTyped, which sends it to
    // SQL_MXBSYYSetText.
    lines.interceptTyping(kReason);
    connect(&lines, &DocumentLines::textTyped, this, [this](int row, const QString &field, const QString &text) {
        if (field == kReason) SQL_MXBSYYSetText(row, text);
    });
    // A new line starts with the reason last entered in this window.
    connect(&lines, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        // Before any reason is entered, new lines stay empty. After one is, only the inserted
        // lines that have no reason get it.
        if (LastLossReason.isEmpty()) return;
        for (int r = first; r <= last; ++r)
            if (model().lines().value(r, kReason).toString().isEmpty())
                model().lines().setValue(r, kReason, LastLossReason);
    });
    QToolButton *choose = addLineTool(QStringLiteral("DBGridEh1Columns12EditButton"), QStringLiteral("报损原因"));
    connect(choose, &QToolButton::clicked, this, &TFormKC_BSD::DBGridEh1Columns12EditButtonClick);
    // The picker button is disabled once the report is audited.
    MarkDisabledWhenAudited(choose);
    SetState(); // the base showed its state before these controls were there
}

void TFormKC_BSD::setReason(int row, const QString &reason)
{
    model().lines().setValue(row, kReason, reason);
    // Each reason that is set, typed or picked, becomes the one that new lines start with.
    LastLossReason = reason;
}

void TFormKC_BSD::SQL_MXBSYYSetText(int row, const QString &text)
{
    // Typing is ignored on a report that cannot be edited, on a row out of range, and for blank
    // text.
    if (!isEditable() || row < 0 || row >= model().lineCount() || text.trimmed().isEmpty()) return;
    guarded([&] {
        const QStringList found = MatchingLossReasons(db(), text);
        // With no match the text is kept as typed, and with one match that reason replaces it.
        // With several, the picker opens filtered by the text, and nothing changes if it is
        // cancelled.
        if (found.isEmpty()) return setReason(row, text);
        if (found.size() == 1) return setReason(row, found.first());
        QString code, name;
        if (ChoiceCode(code, name, QStringLiteral("报损原因"), QStringLiteral("BM_BSYY"), text)) setReason(row, name);
    });
}

void TFormKC_BSD::DBGridEh1Columns12EditButtonClick()
{
    // An audited report keeps its reasons as audited.
    if (!isEditable()) return;
    const int row = currentLine();
    if (row < 0) return;
    QString code, name;
    // The button's picker is unfiltered and sets the reason name only when a choice is made.
    if (ChoiceCode(code, name, QStringLiteral("报损原因"), QStringLiteral("BM_BSYY"))) setReason(row, name);
}

TFormKC_BYD::TFormKC_BYD(QWidget *parent, Db *db)
    : WarehouseGoodsWindow(OverflowKind(), QStringLiteral("CKBM"), false, parent, db)
{
}
