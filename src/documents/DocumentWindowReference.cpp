// Whole sets of lines for the window base: copied from a reference document
// (chosen in the reference chooser, copied by TakeReferenceLines), or
// appended by the spreadsheet import and completed from the goods table.
#include "documents/DocumentLineImport.h"
#include "documents/DocumentWindow.h"

#include "core/grid/GridView.h"
#include "core/numbers/NumberText.h"
#include "core/numbers/Rounding.h"
#include "core/ui/MsgBox.h"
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

Decimal numberOf(const QVariant &v) { return NumberValue(v).value_or(Decimal()); }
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
    if (!m_kind.referenceLinkField.isEmpty())
        m_model.setHeaderValue(m_kind.referenceLinkField, ref.linksDocument ? chosen : QString());
    if (chosen.isEmpty()) return;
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
        guarded([&] { completeImportedLines(); });
        QApplication::restoreOverrideCursor();
    }
    m_model.setCalcEnabled(true);
    if (added) Calculate();
}

// Every line with a goods code takes what the spreadsheet left empty from
// the goods row; values present in the spreadsheet stay as imported.
void DocumentWindow::completeImportedLines()
{
    DocumentLines &lines = m_model.lines();
    const QList<QPair<QString, QString>> fill = {
        {QStringLiteral("SPTM"), QStringLiteral("TM")},     {QStringLiteral("SPMC"), QStringLiteral("MC")},
        {QStringLiteral("SX01"), QStringLiteral("SX01")},   {QStringLiteral("SX02"), QStringLiteral("SX02")},
        {QStringLiteral("SX03"), QStringLiteral("SX03")},   {QStringLiteral("SX04"), QStringLiteral("SX04")},
        {QStringLiteral("JLDW"), QStringLiteral("JLDW")}};
    for (int r = 0; r < lines.rowCount(); ++r) {
        const QString code = lines.value(r, kSPBM).toString();
        if (code.isEmpty()) continue;
        const std::optional<DbRow> goods = m_db.firstRow(QStringLiteral("select * from BM_SP where BM=?"), {code});
        if (goods)
            for (const auto &f : fill)
                if (lines.value(r, f.first).toString().isEmpty()) lines.setValue(r, f.first, goods->value(f.second));
        if (numberOf(lines.value(r, QStringLiteral("DJ"))).isZero())
            lines.setValue(r, QStringLiteral("DJ"), (goods ? goods->decimal(QStringLiteral("DJ"), 6) : Decimal()).toVariant());
        if (numberOf(lines.value(r, QStringLiteral("JE"))).isZero()) {
            const Decimal je = numberOf(lines.value(r, QStringLiteral("SL"))) * numberOf(lines.value(r, QStringLiteral("DJ")));
            lines.setValue(r, QStringLiteral("JE"), Round2(QStringLiteral("金额"), je).toVariant());
        }
    }
}
