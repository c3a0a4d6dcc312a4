// Whole sets of lines for the window base: copied from a reference document
// (chosen in the reference chooser, copied by TakeReferenceLines), or
// appended by the spreadsheet import and completed from the goods table.
#include "documents/DocumentLineImport.h"
#include "documents/DocumentWindow.h"

#include "core/grid/GridView.h"
#include "core/session/SessionState.h"
#include "core/ui/MsgBox.h"
#include "core/ui/NumberRefusals.h"
#include "core/ui/SharedWindows.h"
#include "documents/ImportedLines.h"
#include "documents/ReferenceLines.h"
#include "documents/TFormCX_CKDJ.h"

#include <QApplication>

DocumentLineImporter &DocumentLineImport() { return SharedWindowRegistry().importData; }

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
    // The link names the one document whose quantities the audit moves: a
    // cancelled choice and lines of a source that links nothing leave it as
    // it is, and lines of a second linked document are refused while lines
    // remain (the first one's would no longer be moved).
    if (chosen.isEmpty()) return;
    if (!m_kind.referenceLinkField.isEmpty() && ref.linksDocument) {
        const QString linked = m_model.headerText(m_kind.referenceLinkField).trimmed();
        bool hasLines = false;
        for (int r = 0; r < m_model.lineCount() && !hasLines; ++r)
            hasLines = !m_model.lines().value(r, kSPBM).toString().isEmpty();
        if (!linked.isEmpty() && linked != chosen && hasLines) {
            MsgBox(this, QStringLiteral("该单已参考") + ref.documentName + QStringLiteral("(") + linked
                       + QStringLiteral(")，不能再参考其他") + ref.documentName + QStringLiteral("！"),
                   QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
            return;
        }
        m_model.setHeaderValue(m_kind.referenceLinkField, chosen);
    }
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
    // Each imported line names goods as a typed code does: found by the
    // window's own lookup of an exact code, filled as a typed code fills.
    DocumentLines &lines = m_model.lines();
    lines.setImportRowCheck([this, &lines](int row) {
        return TakeImportedGoods(
            lines, row, [this](const QString &code) { return lookupGoods(code, 1); },
            [&lines](int r, const DbRow &goods) { lines.fillGoods(r, goods); }, Session().GoodsTerm);
    });
    importer(this, m_kind.importKey, m_grid);
    lines.setImportRowCheck({});
    const bool added = m_model.lineCount() != before;
    if (added) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QStringList refusals;
        guarded([&] { CompleteImportedLines(m_db, m_model.lines(), m_kind, refusals); });
        ShowNumberRefusals(refusals);
        QApplication::restoreOverrideCursor();
    }
    m_model.setCalcEnabled(true);
    if (added) Calculate();
}
