/*
 * Defines the issue kind and its MDI window, which is reached as the single FormLY_CKD child from
 * both the menu and the document opener. The header adds a return period in days and the due date
 * derived from it; headerEdited recomputes the due date whenever the period or the date changes.
 * Two tools sit beside the lines: one opens a replenishment request, the other copies the lines of
 * an earlier issue into this one. Printing adds a subtotal of the line amounts on each page.
 */
#include "documents/kinds/TFormLY_CKD.h"

#include "core/grid/GridModel.h"
#include "core/grid/GridView.h"
#include "core/grid/GridRoutines.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "documents/DocumentKindRegistry.h"
#include "documents/DocumentOpener.h"
#include "documents/kinds/IssueReference.h"
#include "documents/kinds/IssueRules.h"
#include "documents/kinds/ReplenishmentDialog.h"

#include <QDateEdit>
#include <QToolButton>

namespace {
const QString kCode = QStringLiteral("CKD");
const QString kPeriod = QStringLiteral("GHQX");
const QString kDue = QStringLiteral("GHQZ");

DocumentKind makeIssueKind()
{
    DocumentKind k = DocumentKindOf(kCode);
    k.windowName = QStringLiteral("TFormLY_CKD");
    k.headerFields = IssueRules::departmentHeader(QStringLiteral("领用人"));
    // The period lists its choices in days; its due date goes to GHQZ and is shown in DBEdit_GHQZ.
    k.headerFields << HeaderField::number(kPeriod, QStringLiteral("归还期限"),
                                          {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("7"),
                                           QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("60"),
                                           QStringLiteral("90"), QStringLiteral("270"), QStringLiteral("365")},
                                          QStringLiteral("DBComboBox_QX"), kDue, QStringLiteral("DBEdit_GHQZ"))
                   << HeaderField::memo(QStringLiteral("DBMemo_BZ"), 352);
    k.headerChecks = {QStringLiteral("BMBM"), QStringLiteral("JSRBM"), QStringLiteral("CKBM"), QStringLiteral("JBRBM")};
    k.lineColumns = StandardLineColumns();
    k.checkPrintReady = false;
    k.answersDeleteLine = true;
    return k;
}
} // namespace

const DocumentKind &IssueKind()
{
    static const DocumentKind kind = makeIssueKind();
    return kind;
}

TFormLY_CKD *FormLY_CKD = nullptr;
KG_REGISTER_MENU_CHILD(LY_CKD, TFormLY_CKD, FormLY_CKD)
static const bool kgIssueKind = RegisterDocumentKind(IssueKind);
// Opening an issue shows the single child form FormLY_CKD.
static const bool kgIssueOpener = RegisterDocumentWindow(kCode, [] { return ShowChildForm(FormLY_CKD); });

TFormLY_CKD::TFormLY_CKD(QWidget *parent, Db *db)
    : WarehouseGoodsWindow(IssueKind(), QStringLiteral("CKBM"), true, parent, db)
{
    // Scans add up on the issue as on the receipt.
    AccumulateScans = DefaultIni().readBool(QStringLiteral("Public"), QStringLiteral("LJ"), true);
    connect(addLineTool(QStringLiteral("tbBH"), QStringLiteral("补货[&U]")), &QToolButton::clicked, this,
            &TFormLY_CKD::tbBHClick);
    QToolButton *reference = addLineTool(QStringLiteral("tbCK"), QStringLiteral("参考[&K]"));
    // Disabled once the issue is audited; tbCKClick and takeIssue also check that the issue is
    // editable before they copy anything.
    MarkDisabledWhenAudited(reference);
    connect(reference, &QToolButton::clicked, this, &TFormLY_CKD::tbCKClick);
    SetState();
}

void TFormLY_CKD::tbBHClick()
{
    // The number shown when the dialog last closed is kept under [CKD] ID_BHD and opened again
    // next time. An empty result, such as an unsaved request, is stored too, so the next open
    // shows no request.
    const QString section = QStringLiteral("CKD"), key = QStringLiteral("ID_BHD");
    const QString last = OpenReplenishmentDialog(this, DefaultIni().readString(section, key), &db());
    DefaultIni().writeString(section, key, last);
}

void TFormLY_CKD::tbCKClick()
{
    if (!isEditable()) return;
    const QString chosen = IssueReference::choose(this, db());
    if (!chosen.isEmpty()) takeIssue(chosen);
}

void TFormLY_CKD::takeIssue(const QString &issueNo)
{
    if (!isEditable()) return;
    // The lines are copied inside guarded; afterwards the cursor moves to the first line's code
    // cell when there is one.
    guarded([&] { IssueReference::takeLines(model(), issueNo); });
    if (model().lineCount() > 0) grid()->setCurrentCell(0, QStringLiteral("SPBM"));
}

// A new issue is no loan.
QVariantMap TFormLY_CKD::newDocumentValues() { return {{kPeriod, 0}, {kDue, QVariant()}}; }

// The due date follows the period and the document date.
void TFormLY_CKD::headerEdited(const QString &field)
{
    // Only edits of the period or the date change the due date, which is then worked out from the
    // picker's date and the period in days.
    if (field != kPeriod && field != QLatin1String("RQ")) return;
    model().setHeaderValue(kDue, IssueRules::dueDate(pickerDate(), model().headerValue(kPeriod).toInt()));
}

// Each printed page shows the amount of its own lines.
void TFormLY_CKD::preparePrint(Report &report)
{
    QVector<Decimal> amounts;
    for (int r = 0; r < model().lineCount(); ++r)
        amounts << NumberValue(model().lines().value(r, QStringLiteral("JE"))).value_or(Decimal());
    // The subtotals are kept in a member, and the rows per page come from the print format's
    // allRows setting.
    m_subtotals = PageSubtotals(amounts);
    m_subtotals.attach(report, PageSubtotals::rowsPerPage(printFormat().allRows));
}
