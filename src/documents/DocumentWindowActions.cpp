// The document actions of the window base: the checks, save, delete, the
// audit buttons, print and export, the hot keys and the line toolbar's
// 表栏 and 热键.
#include "documents/DocumentWindow.h"

#include "documents/DocumentHeaderPanel.h"

#include "core/grid/ExportToExcel.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridView.h"
#include "core/grid/TFormSetDisplayStyle.h"
#include "core/print/PrintFormatSetup.h"
#include "core/print/PrintVariables.h"
#include "core/print/ReportPrinting.h"
#include "core/report/Report.h"
#include "core/report/ReportData.h"
#include "core/ui/RightChecks.h"
#include "core/session/SessionState.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/BillNoBoxes.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"
#include "core/ui/TFormHotKeyDef.h"
#include "stock/StockPosting.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {
const QString kHint = QStringLiteral("提示：");

void warn(QWidget *owner, const QString &text) { MsgBox(owner, text, kHint, MsgIcon::Warning, MB_OK); }
} // namespace

// Walks the kind's headerChecks in order and stops at the first failure, focusing the offending
// field. Field names the kind does not define are skipped. A field must be filled, then every
// distinctHeaderFields pair whose second member is this field is compared on trimmed text, so "
// A01" and "A01" count as equal and the warning lands on the pair's first field.
bool DocumentWindow::CheckZB()
{
    if (!m_model.isOpen()) return false;
    // The picker dates are written into the header first, so checks and the later save see the
    // dates shown, not the ones read.
    m_header->takeDates();
    for (const QString &field : m_kind.headerChecks) {
        const HeaderField *f = m_kind.headerField(field);
        if (!f) continue;
        if (!m_header->isFilled(field)) {
            warnAt(field, QStringLiteral("还没有填写[") + f->label + QStringLiteral("]呢！"));
            return false;
        }
        // A pair is compared only when the loop reaches its second field, so a pair whose second
        // field is not in headerChecks is never checked.
        for (const auto &[first, second] : m_kind.distinctHeaderFields) {
            if (second != field || m_model.headerText(first).trimmed() != m_model.headerText(second).trimmed()) continue;
            const HeaderField *a = m_kind.headerField(first);
            warnAt(first, QStringLiteral("[") + (a ? a->label : first) + QStringLiteral("]与[") + f->label
                              + QStringLiteral("]不能相同！"));
            return false;
        }
    }
    return true;
}

bool DocumentWindow::CheckMX()
{
    // Posts the cell being typed into, so the line check sees the typed value.
    m_grid->postPendingEdit();
    const DocumentModel::LineCheck check = m_model.checkLines();
    if (check.ok) return true;
    // A negative row means the failure names no line; the focus then stays where it is.
    if (check.row >= 0) {
        m_grid->setFocus();
        m_grid->setCurrentCell(check.row, QStringLiteral("SL"));
    }
    // An empty message fails the check without a warning.
    if (!check.message.isEmpty()) warn(this, check.message);
    return false;
}

bool DocumentWindow::Save(int flag)
{
    if (!m_model.isOpen()) return false;
    // Header checks run before line checks, and a header failure skips the line check.
    if (!CheckZB() || !CheckMX()) return false;
    return saveChecked(flag);
}

// An empty keepLine passes all lines to the model. After a refused write, reloadWhenStale shows
// the stored document when another workstation changed it meanwhile.
bool DocumentWindow::saveChecked(int flag, const std::function<bool(int row)> &keepLine)
{
    const DocumentModel::SaveResult result = m_model.save(keepLine);
    if (!result.ok) {
        warn(this, QStringLiteral("保存失败！原因：") + result.error);
        reloadWhenStale();
        return false;
    }
    // The list and the number box take the stored number before SetState, so the state follows the
    // saved document.
    listNumber(m_model.billNo());
    setNumberBoxText(m_model.billNo());
    SetState();
    if (flag == 0) MsgBox(this, QStringLiteral("保存成功！"), kHint, MsgIcon::None, MB_OK);
    ShowBillNoChanged(result.number, this);
    return true;
}

// A number saved for the first time joins the number list in its order.
void DocumentWindow::listNumber(const QString &number)
{
    // Only a window with a number list is touched, and empty or already listed numbers leave it as
    // it is.
    if (!m_numberList || number.isEmpty() || m_numberList->findText(number, Qt::MatchExactly) >= 0) return;
    int at = 0;
    while (at < m_numberList->count() && m_numberList->itemText(at) < number) ++at;
    // Signals stay blocked during the insert, so handlers connected to the list do not run for it.
    const QSignalBlocker block(m_numberList);
    m_settingId = true;
    m_numberList->insertItem(at, number);
    m_settingId = false;
}

void DocumentWindow::tbSaveClick()
{
    // A number typed into the box is settled first; false means the save does not happen.
    if (settleNumberBox()) Save(0);
}

void DocumentWindow::tbDeleteClick()
{
    if (!settleNumberBox() || !m_model.isOpen()) return;
    // A true result from CheckBillRight ends the action here without a further message.
    if (CheckBillRight(m_kind.code, QStringLiteral("Delete"))) return;
    // An audited document is refused before the question is asked.
    if (m_model.isAudited()) {
        warn(this, QStringLiteral("该单已审核通过，不能删除！"));
        return;
    }
    if (MsgBox(this, QStringLiteral("您确信要删除该单吗?"), kHint, MsgIcon::Question, MB_Yes | MB_No, MB_No) != MB_Yes)
        return;
    // An empty string from remove means the document was deleted.
    const QString error = m_model.remove();
    if (!error.isEmpty()) {
        warn(this, QStringLiteral("删除失败！原因：") + error);
        reloadWhenStale();
        return;
    }
    setNumberBoxText(QString());
    SetState();
    MsgBox(this, QStringLiteral("删除成功！"), kHint, MsgIcon::None, MB_OK);
}

// ---- audit -----------------------------------------------------------------------

void DocumentWindow::btOKClick()
{
    if (!settleNumberBox() || !m_model.isOpen()) return;
    // For a kind with auditSavesFirst, an unaudited document is saved silently before the rights
    // check, and a failed save stops the audit. WriteKC(1) then saves once more.
    if (m_kind.auditSavesFirst && !m_model.isAudited() && !Save(1)) return;
    if (CheckBillRight(m_kind.code, QStringLiteral("OK"))) return;
    WriteKC(1);
}

void DocumentWindow::btNotOKClick()
{
    if (!settleNumberBox() || !m_model.isOpen()) return;
    if (CheckBillRight(m_kind.code, QStringLiteral("Not OK"))) return;
    WriteKC(0);
}

void DocumentWindow::WriteKC(int direction)
{
    // Direction 1 audits; any other value cancels the audit and does not save first.
    if (!m_model.isOpen()) return;
    // The audit posts the document as stored: saved first, silently.
    if (direction == 1 && !Save(1)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The posting takes the operator's name from the session and the kind's own options.
    const PostingResult result = m_model.post(direction == 1 ? PostDirection::Audit : PostDirection::Cancel,
                                              Session().OperatorName, postingOptions());
    QApplication::restoreOverrideCursor();
    // The transaction has ended: whatever came of it, the window shows the
    // flag as stored now, then speaks. A document changed elsewhere meanwhile
    // is shown whole as stored.
    if (result.status == PostingStatus::Conflict) {
        // On a conflict the whole document is read again. Otherwise only the audit flag is reread,
        // inside guarded so a database failure is reported.
        reloadDocument();
    } else {
        guarded([&] { m_model.reloadAuditState(); });
        SetState();
    }
    // A failure that names a line by its XH moves the focus to the SL cell of the first line
    // carrying that XH. The row index itself is not used.
    if (!result.ok() && result.lineXh > 0) {
        for (int r = 0; r < m_model.lineCount(); ++r)
            if (m_model.lines().value(r, QStringLiteral("XH")).toInt() == result.lineXh) {
                m_grid->setFocus();
                m_grid->setCurrentCell(r, QStringLiteral("SL"));
                break;
            }
    }
    // Each notice is warned separately after the main message, even when the posting succeeded.
    if (result.ok()) MsgBox(this, result.message(), kHint, MsgIcon::None, MB_OK);
    else warn(this, result.message());
    for (const QString &notice : result.notices) warn(this, notice);
}

// ---- print and export ------------------------------------------------------------

void DocumentWindow::GetPrintFormat()
{
    // If GetBillPrintFormat throws, the assignment is skipped and the previous format stays in
    // use.
    guarded([&] { m_printFormat = GetBillPrintFormat(m_kind.code, m_printFormat.fileName, m_printFormat.preview); });
}

void DocumentWindow::tbPrintClick()
{
    if (!settleNumberBox() || !m_model.isOpen()) return;
    // Order: rights, silent save, then the print-ready check when the kind asks for one; any
    // failure stops before printing.
    if (CheckBillRight(m_kind.code, QStringLiteral("Print"))) return;
    if (!Save(1)) return;
    if (m_kind.checkPrintReady && CheckPrintReady()) return;
    printDocument();
}

void DocumentWindow::printDocument()
{
    // A format without a file name cannot be printed.
    if (m_printFormat.fileName.isEmpty()) {
        warn(this, QStringLiteral("没有找到[") + m_kind.caption + QStringLiteral("]的打印格式，不能打印！"));
        return;
    }
    Report report;
    QString error;
    if (!report.load(m_printFormat.fileName, &error)) {
        warn(this, QStringLiteral("打印格式文件不能读取！原因：") + error);
        return;
    }
    // The head as stored; a date without a time prints as a date.
    QStringList dateFields{QStringLiteral("RQ")};
    // RQ is always treated as a date, as is every header field edited with a date editor. A value
    // stored at 00:00 prints as a date alone; one at 14:30 keeps its time.
    for (const HeaderField &f : m_kind.headerFields)
        if (f.editor == HeaderField::Editor::Date) dateFields << f.field;
    TableRowSource head(m_model.header().fields());
    QVariantList headValues;
    for (const QString &f : m_model.header().fields()) {
        QVariant v = m_model.headerValue(f);
        // Field names are matched case-insensitively.
        const QDateTime dt = dateFields.contains(f, Qt::CaseInsensitive) ? ParseDbDateTime(v) : QDateTime();
        if (dt.isValid() && dt.time() == QTime(0, 0)) v = dt.date();
        headValues << v;
    }
    head.addRow(headValues);
    // The lines as the grid shows them: numbers with the account set's decimals.
    const DocumentLines &lines = m_model.lines();
    QStringList fields;
    for (const GridColumn &c : lines.columns()) fields << c.field;
    TableRowSource lineRows(fields);
    for (int r = 0; r < lines.rowCount(); ++r) {
        QVariantList values;
        for (int c = 0; c < lines.columnCount(); ++c)
            values << (lines.column(c).isNumeric() ? QVariant(lines.displayText(r, c)) : lines.value(r, c));
        lineRows.addRow(values);
    }
    report.setLines(&lineRows);
    report.setRowsPerPage(m_printFormat.allRows);
    // ZJE becomes text with two decimals; a value that is not a number falls back to a default
    // Decimal.
    const QString amount = NumberValue(m_model.headerValue(QStringLiteral("ZJE"))).value_or(Decimal()).toString(2);
    // A DbError thrown by the print values, the kind's preparePrint or the layout ends as a
    // warning. "打印完成！" appears only when PrintPrepared succeeds and the format is not set to
    // preview.
    try {
        UsePrintValues(report, &head, &lineRows, amount, m_kind.caption);
        preparePrint(report);
        const ReportDocument document = report.prepare();
        if (PrintPrepared(document, m_printFormat, this) && !m_printFormat.preview)
            MsgBox(this, QStringLiteral("打印完成！"), kHint, MsgIcon::None, MB_OK);
    } catch (const DbError &e) {
        warn(this, QStringLiteral("打印失败！原因：") + e.text());
    }
}

void DocumentWindow::tbDCClick()
{
    if (!settleNumberBox() || !m_model.isOpen()) return;
    if (CheckBillRight(m_kind.code, QStringLiteral("Export"))) return;
    if (!Save(1)) return;
    // The export follows a silent save and uses the kind's exportTitle, a 黑体 font at size 18 and
    // the model's columns.
    ExportToExcel(m_grid, exportTitle(), QStringLiteral("黑体"), 18, ExcelColumnsOf(m_model.lines()));
}

QString DocumentWindow::exportTitle() const { return Session().UnitFullName + windowTitle(); }

// ---- hot keys ------------------------------------------------------------------

void DocumentWindow::hotKeyAction(int action)
{
    // Actions the kind lists as not answered stop here. The fixed actions come first, then the
    // header fields' focus and pick actions, and any other action goes to kindHotKey.
    if (m_kind.hotKeysNotAnswered.contains(action)) return;
    const bool open = m_model.isOpen();
    const bool editable = isEditable();
    // currentLine below zero falls back to row 0.
    const auto focusGoodsCellHere = [this] { focusGoodsCell(std::max(currentLine(), 0)); };
    switch (action) {
    // The whole number is selected, so typing replaces it.
    case 101: m_editId->setFocus(); m_editId->selectAll(); return;
    case 421:
        SetupPrintFormat(QStringLiteral("DJ"), m_kind.code, this);
        // The format is read again after the setup, so the next print uses it.
        GetPrintFormat();
        return;
    case 701: priorDocument(); return;
    case 702: nextDocument(); return;
    case 403:
        if (open) {
            const int row = currentLine();
            // Without a current line the picture is asked for with an empty goods code.
            ShowSPPicture(row >= 0 ? m_model.lines().value(row, QStringLiteral("SPBM")).toString() : QString(),
                          pictureWarehouse());
        }
        return;
    case 404:
        if (open) {
            SearchSP(m_grid, lineSearchMode());
            lineSearchDone();
        }
        return;
    case 301:
        if (editable && m_kind.barcodeBox) m_barcode->setFocus();
        return;
    case 361:
        if (editable) focusGoodsCellHere();
        return;
    case 402:
        if (editable) {
            focusGoodsCellHere();
            pickGoods();
        }
        return;
    case 501:
        // An audit from a hot key needs an editable document as well as an enabled button.
        if (editable && m_btOK->isEnabled()) btOKClick();
        return;
    case 502:
        // The cancel button is enabled only on an audited document.
        if (open && m_btNotOK->isEnabled()) btNotOKClick();
        return;
    case 801:
        if (editable && m_kind.answersDeleteLine) m_model.removeLine(currentLine());
        return;
    default: break;
    }
    for (const HeaderField &f : m_kind.headerFields) {
        // A Memo field takes the focus on any open document, audited ones included; other fields
        // need an editable document.
        const bool always = f.editor == HeaderField::Editor::Memo;
        if (action == f.focusAction && (editable || (always && open))) {
            if (QWidget *editor = headerEditor(f.field)) editor->setFocus();
            return;
        }
        // A pickAction of 0 means the field has no pick action. After the picker runs,
        // refreshHeader shows the values it set.
        if (action == f.pickAction && f.pickAction != 0 && editable) {
            if (QWidget *editor = headerEditor(f.field)) editor->setFocus();
            guarded([&] { codeBoxPicker(f); });
            refreshHeader();
            return;
        }
    }
    // The result of kindHotKey is not used.
    kindHotKey(action);
}

// The key handler's hot keys are edited under the kind's code.
void DocumentWindow::tbHotKeyClick() { EditHotKeys(m_kind.code, &m_keys->hotKeys(), this); }

// The grid's columns are set up under the kind's code.
void DocumentWindow::tbSZBLClick() { SetupGridColumns(m_grid, m_kind.code); }
