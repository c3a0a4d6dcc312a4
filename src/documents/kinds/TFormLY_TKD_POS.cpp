#include "documents/kinds/TFormLY_TKD_POS.h"

#include "core/grid/GridView.h"
#include "core/ui/MsgBox.h"
#include "documents/kinds/IssueReference.h"
#include "documents/kinds/IssueRules.h"
#include "documents/kinds/TFormLY_TKD.h"

#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

namespace {
DocumentKind makeLoanReturnKind()
{
    // The issue return's document in a window of its own: its facts are the
    // registered kind's; the window opens from the lent-goods list.
    DocumentKind k = DocumentKindOf(IssueReturnKind().code);
    k.windowName = QStringLiteral("TFormLY_TKD_POS");
    k.menuItem = QStringLiteral("LY_GH");
    // The header is the loan's: shown, never chosen here.
    k.headerFields = IssueRules::departmentHeader(QStringLiteral("退库人"));
    for (HeaderField &f : k.headerFields) {
        if (f.editor != HeaderField::Editor::CodeList) continue;
        f.fixed = true;
        f.defaultValue = HeaderField::Default::None;
        f.focusAction = 0;
    }
    k.headerFields << HeaderField::memo(QStringLiteral("DBMemo_BZ"), 352);
    k.headerChecks = {QStringLiteral("BMBM"), QStringLiteral("JSRBM"), QStringLiteral("CKBM"), QStringLiteral("JBRBM")};
    // The lines are the loan's as issued.
    k.lineColumns = StandardLineColumns();
    for (GridColumn &c : k.lineColumns) c.editable = false;
    k.customFields = false;
    k.checkPrintReady = false;
    k.barcodeBox = false;
    k.hotKeys = false;
    return k;
}
} // namespace

const DocumentKind &LoanReturnKind()
{
    static const DocumentKind kind = makeLoanReturnKind();
    return kind;
}

TFormLY_TKD_POS::TFormLY_TKD_POS(QWidget *owner, const QString &issueNo, const QString &returnNo, Db *db)
    : DocumentWindow(LoanReturnKind(), owner, db), m_issueNo(issueNo), m_returnNo(returnNo.trimmed())
{
    // No goods entry, no layout or hot-key setup: the navigator only moves.
    lineToolBar()->hide();
    lineNavigator().insert->hide();
    lineNavigator().remove->hide();
    // The dialog shows the loan's own return or a fresh one, never another
    // return typed in; a returned loan takes no second return.
    numberBox()->setReadOnly(true);
    newDocumentButton()->setEnabled(m_returnNo.isEmpty());
    resize(1080, 600);
    if (!m_returnNo.isEmpty()) {
        openNumber(m_returnNo);
        return;
    }
    tbADDClick();
    // A fresh number that some return already carries is no return of this
    // loan: it is not shown, so that its audit cannot name it in the loan.
    if (model().isOpen() && !model().isNew()) {
        MsgBox(this, QStringLiteral("该单号已存在，请重新输入单号！"), QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
        openNumber(QString());
    }
}

// The loan's warehouse, department and handler, its recipient as the
// returner, and the loan itself, which the posting links on audit.
QVariantMap TFormLY_TKD_POS::newDocumentValues()
{
    QVariantMap values{{QStringLiteral("ID_CKD"), m_issueNo}};
    const auto loan = db().firstRow(
        QStringLiteral("select CKBM,CKMC,BMBM,BMMC,JSRBM,JSRMC,JBRBM,JBRMC from CKD_ZB where ID=?"), {m_issueNo});
    if (loan)
        for (const QString &field : loan->names()) values.insert(field.toUpper(), loan->value(field));
    return values;
}

// Every line of the loan with its quantity, price and amount.
void TFormLY_TKD_POS::newDocumentCreated()
{
    IssueReference::takeLines(model(), m_issueNo);
    if (model().lineCount() > 0) grid()->setCurrentCell(0, QStringLiteral("SPBM"));
}
