// Whole sets of lines for the window base: copied from a reference document
// (chosen in the reference chooser, copied by TakeReferenceLines), or
// appended by the spreadsheet import and completed from the goods table.
#include "documents/DocumentLineImport.h"
#include "documents/DocumentWindow.h"

#include "core/grid/GridView.h"
#include "core/ui/MsgBox.h"
#include "documents/ImportedLines.h"
#include "documents/ReferenceLines.h"
#include "documents/TFormCX_CKDJ.h"

#include <QApplication>

DocumentLineImporter &DocumentLineImport()
{
    static DocumentLineImporter importer;
    return importer;
}

QString DocumentImportUnavailableText() { return QStringLiteral("暂时不能导入：数据导入功能尚未提供！"); }

namespace {
const QString kSPBM = QStringLiteral("SPBM");
} // namespace

void DocumentWindow::takeReferenceLines(int source)
{
    if (!settleNumberBox() || !isEditable() || source < 0 || source >= m_kind.references.size()) return;
    const ReferenceSource &ref = m_kind.references[source];
    const QString supplier = ref.bySupplier && m_kind.headerField(QStringLiteral("GHSBM"))
        ? m_model.headerText(QStringLiteral("GHSBM"))
        : QString();
    QString chosen;
    {
        TFormCX_CKDJ chooser(this, false, ref.columns, ref.documentName, ref.headTable, supplier, &m_db);
        chooser.exec();
        chosen = chooser.ChosenID;
    }
    // A cancelled choice changes nothing: the link to the order whose lines
    // are already there stays, so that the audit still moves its quantities.
    if (chosen.isEmpty()) return;
    if (!m_kind.referenceLinkField.isEmpty())
        m_model.setHeaderValue(m_kind.referenceLinkField, ref.linksDocument ? chosen : QString());
    guarded([&] { TakeReferenceLines(m_model, ref, chosen, currentLine()); });
    if (m_model.lineCount() > 0) m_grid->setCurrentCell(0, kSPBM);
}

// The reference button of a kind with one source and no drop-down.
void DocumentWindow::tbCKClick()
{
    if (m_kind.references.size() == 1) takeReferenceLines(0);
}

void DocumentWindow::tbImportClick()
{
    if (!settleNumberBox() || !isEditable()) return;
    const DocumentLineImporter &importer = DocumentLineImport();
    if (!importer) {
        MsgBox(this, DocumentImportUnavailableText(), QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
        return;
    }
    const int before = m_model.lineCount();
    m_model.setCalcEnabled(false);
    importer(this, m_kind.importKey, m_grid);
    const bool added = m_model.lineCount() != before;
    if (added) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        guarded([&] { CompleteImportedLines(m_db, m_model.lines(), m_kind); });
        QApplication::restoreOverrideCursor();
    }
    m_model.setCalcEnabled(true);
    if (added) Calculate();
}
