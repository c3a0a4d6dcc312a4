/*
 * Builds the issue return's document kind once, registers it with the menu, the kind registry and
 * the document opener, and builds its window on DocumentWindow. The window adds a reference tool:
 * while the document is editable, the user chooses an issue, and that issue's department,
 * recipient and handler go into the header and its lines into the document. A new line's price is
 * looked up in the header warehouse's stock, with the price DocumentWindow would give as the
 * fallback.
 */
#include "documents/kinds/TFormLY_TKD.h"

#include "core/grid/GridRoutines.h"
#include "core/grid/GridView.h"
#include "core/ui/MenuWindows.h"
#include "documents/DocumentKindRegistry.h"
#include "documents/DocumentOpener.h"
#include "documents/kinds/IssueReference.h"
#include "documents/kinds/IssueRules.h"
#include "documents/kinds/WarehouseStock.h"

namespace {
// This one code is both the kind's code and the key the opener is registered under, so the two
// always match.
const QString kCode = QStringLiteral("TKD");

DocumentKind makeIssueReturnKind()
{
    DocumentKind k = DocumentKindOf(kCode);
    k.windowName = QStringLiteral("TFormLY_TKD");
    k.headerFields = IssueRules::departmentHeader(QStringLiteral("退库人"));
    k.headerFields << HeaderField::memo(QStringLiteral("DBMemo_BZ"), 352);
    k.headerChecks = {QStringLiteral("BMBM"), QStringLiteral("JSRBM"), QStringLiteral("CKBM"), QStringLiteral("JBRBM")};
    k.lineColumns = StandardLineColumns();
    k.checkPrintReady = false;
    k.answersDeleteLine = true;
    return k;
}
} // namespace

const DocumentKind &IssueReturnKind()
{
    // Built on the first call and kept for the program's life; C++ makes this function-local
    // initialisation thread-safe, and the registration below can reach it before any window
    // exists.
    static const DocumentKind kind = makeIssueReturnKind();
    return kind;
}

TFormLY_TKD *FormLY_TKD = nullptr;
// The static initialisers run these registrations when the program loads; the bools only exist to
// force the calls.
KG_REGISTER_MENU_CHILD(LY_TKD, TFormLY_TKD, FormLY_TKD)
static const bool kgIssueReturnKind = RegisterDocumentKind(IssueReturnKind);
static const bool kgIssueReturnOpener = RegisterDocumentWindow(kCode, [] { return ShowChildForm(FormLY_TKD); });

#include <QToolButton>

TFormLY_TKD::TFormLY_TKD(QWidget *parent, Db *db) : DocumentWindow(IssueReturnKind(), parent, db)
{
    QToolButton *reference = addLineTool(QStringLiteral("tbCK"), QStringLiteral("参考[&K]"));
    MarkDisabledWhenAudited(reference);
    connect(reference, &QToolButton::clicked, this, &TFormLY_TKD::tbCKClick);
    // Runs after the reference tool is added, so the new button starts in the document's current
    // state.
    SetState();
}

void TFormLY_TKD::tbCKClick()
{
    // The tool is disabled once audited, but the slot can still be called, so editability is
    // checked again here.
    if (!isEditable()) return;
    const QString chosen = IssueReference::choose(this, db());
    if (!chosen.isEmpty()) takeIssue(chosen);
}

void TFormLY_TKD::takeIssue(const QString &issueNo)
{
    // takeIssue is a public slot that can be called directly, so it repeats the editability check.
    if (!isEditable()) return;
    guarded([&] {
        const auto issue = db().firstRow(QStringLiteral("select BMBM,BMMC,JSRBM,JSRMC,JBRBM,JBRMC from CKD_ZB where ID=?"),
                                         {issueNo});
        // An unknown issue number leaves both the header and the lines untouched.
        if (!issue) return;
        // Code and name fields are copied in pairs, so a code never shows beside another code's
        // name.
        for (const char *field : {"BMBM", "BMMC", "JSRBM", "JSRMC", "JBRBM", "JBRMC"})
            model().setHeaderValue(QString::fromLatin1(field), issue->value(QString::fromLatin1(field)));
        IssueReference::takeLines(model(), issueNo);
    });
    // Runs even when the guarded block returned early.
    refreshHeader();
    if (model().lineCount() > 0) grid()->setCurrentCell(0, QStringLiteral("SPBM"));
}

// Entered before a warehouse is chosen, a goods keeps its reference price.
Decimal TFormLY_TKD::newLinePrice(int row, const DbRow &goods)
{
    // The goods code is read from the row's line; for example, a stock cost of 0 gives the base
    // price, and a cost of 12.5 gives 12.5.
    return WarehouseStock::linePrice(db(), model().headerText(QStringLiteral("CKBM")).trimmed(),
                                     model().lines().value(row, QStringLiteral("SPBM")).toString(),
                                     DocumentWindow::newLinePrice(row, goods));
}
