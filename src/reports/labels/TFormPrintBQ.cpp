/*
 * The label-printing window. Its grid sits over LabelList's model and is filled in four ways: by
 * typing a goods text (handled after the cell editor closes), by the goods picker, by appending a
 * warehouse's stock for a category, or by appending the ticked lines chosen in the receipt picker.
 * A typed barcode is first checked against other goods and only then set. The toolbar saves,
 * deletes all, generates barcodes and then saves silently, and prints. Printing saves first,
 * checks the label total, and uses either the resolved template file or the built-in sheet in
 * preview. A warehouse must be chosen before goods can be entered, picked or fetched.
 */
#include "reports/labels/TFormPrintBQ.h"

#include "ui_TFormPrintBQ.h"

#include "core/codes/BarcodeLibrary.h"
#include "core/codes/CodeLists.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridView.h"
#include "core/grid/TFormSetDisplayStyle.h"
#include "core/print/PrintFormatSetup.h"
#include "core/print/ReportPrinting.h"
#include "core/report/Report.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/HotKeys.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/PickerLaunchers.h"
#include "core/ui/TFormHotKeyDef.h"
#include "core/ui/ToolButtons.h"
#include "documents/LineNavigator.h"
#include "masterdata/CachedListSave.h"
#include "reports/frame/ReportFilters.h"
#include "reports/labels/LabelBarcodes.h"
#include "reports/labels/LabelPrint.h"
#include "reports/labels/TFormCX_RKD.h"

#include <QFile>
#include <QKeyEvent>
#include <QToolButton>

// The single open window. The destructor clears it only while it still points at this instance,
// and the registration macro ties the menu entry to it.
TFormPrintBQ *FormPrintBQ = nullptr;
KG_REGISTER_MENU_CHILD(FZ_PrintBQ, TFormPrintBQ, FormPrintBQ)

namespace {
// One name serves as the print format, the saved grid layout and the hot-key set. kSPBM is the
// goods-code column, where the cursor lands for new rows.
const QString kFormat = QStringLiteral("SPBQ");
const QString kSPBM = QStringLiteral("SPBM");
// At most this many skipped goods are named in the message after 生成.
constexpr int kSkippedShown = 20;

// Every warning of this window goes through here, with the title "提示：".
void warn(QWidget *owner, const QString &text) { MsgBox(owner, text, QStringLiteral("提示："), MsgIcon::Warning); }
} // namespace

// Without a connection the window works on the data module's main connection.
TFormPrintBQ::TFormPrintBQ(QWidget *parent) : TFormPrintBQ(parent, FormDM->MainConnection) {}

TFormPrintBQ::TFormPrintBQ(QWidget *parent, Db &db)
    : QWidget(parent), ui(std::make_unique<Ui::TFormPrintBQ>()), m_db(db), m_list(db, Session().OperatorCode)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormPrintBQ"));
    const QString term = Session().GoodsTerm;
    setWindowTitle(term + QStringLiteral("标签打印"));
    ui->GroupBox1->setTitle(QStringLiteral("提取库存") + term);
    ui->btReference->setText(QStringLiteral("从[采购入库单]中提取") + term + QStringLiteral("[&K]"));

    QToolBar *bar = ui->ToolBar1;
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Adds a named button to the toolbar and connects its click to a member slot or to a lambda.
    const auto tool = [this, bar](const char *name, const QString &text, QStyle::StandardPixmap icon, auto slot) {
        connect(AddToolButton(bar, QString::fromLatin1(name), text, icon), &QToolButton::clicked, this, slot);
    };
    // Save(0) reports "保存成功！" on success; Generate and Print call Save(1) instead.
    tool("tbSave", QStringLiteral("保存[&S]"), QStyle::SP_DialogSaveButton, [this] { Save(0); });
    tool("tbDelete", QStringLiteral("删除[&D]"), QStyle::SP_TrashIcon, &TFormPrintBQ::tbDeleteClick);
    tool("tbPrint", QStringLiteral("打印[&P]"), QStyle::SP_FileDialogDetailedView, &TFormPrintBQ::tbPrintClick);
    tool("tbPrintFormat", QStringLiteral("格式[&G]"), QStyle::SP_FileDialogListView, &TFormPrintBQ::tbPrintFormatClick);
    tool("tbGenerate", QStringLiteral("生成[&C]"), QStyle::SP_BrowserReload, &TFormPrintBQ::tbGenerateClick);
    tool("tbSZBL", QStringLiteral("表栏[&M]"), QStyle::SP_FileDialogInfoView, [this] { SetupGridColumns(grid(), kFormat); });
    tool("tbHotKey", QStringLiteral("热键[&R]"), QStyle::SP_ComputerIcon,
         [this] { EditHotKeys(kFormat, &m_keys->hotKeys(), this); });
    tool("tbExit", QStringLiteral("退出[&E]"), QStyle::SP_DialogCloseButton, [this] { close(); });
    // The navigator is placed under the grid; its add and remove actions are wired further down by
    // ConnectNavigator.
    ui->Panel1->addWidget(MakeLineNavigator(this, &m_navigator));

    GridView *g = ui->DBGridEh1;
    g->setGridModel(&m_list.model());
    // The list keeps its own order: the titles do not sort it.
    g->setTitleSorting(false);
    // The goods-name column takes up the spare width.
    g->setFillColumn(QStringLiteral("SPMC"));
    g->setFooter(QString(), QString());
    // The footer is cleared, "合  计" goes under the code column, and Enter moves from the code cell
    // to the count cell SL.
    g->setFooterText(kSPBM, QStringLiteral("合  计"));
    g->setEnterStep(kSPBM, QStringLiteral("SL"));
    // The event filter below swallows Insert and Ctrl+Delete in the grid.
    g->installEventFilter(this);

    // m_keys must exist before the guarded block sets its hot keys, and before the tbHotKey button
    // can run, because that lambda dereferences it.
    m_keys = new WindowKeyHandler(this, [this](int action) { hotKeyAction(action); });
    // Layout, print format, hot keys and both filter boxes are read before the saved list, so the
    // default warehouse is already set when the rows load.
    RunGuarded(this, [&] {
        ApplyGridLayout(g, m_db, Session().OperatorCode, kFormat);
        GetPrintFormat();
        m_keys->setHotKeys(OpenHotKeys(m_db, kFormat));
        FillFilterBox(ui->DBLookupComboBox_CK, OpenWarehouseList(m_db));
        SetFilterCode(ui->DBLookupComboBox_CK, Session().DefaultCK);
        // The category box lists BM_SPLB ordered by BM, with T bound to QY_FLAG.
        FillFilterBox(ui->DBLookupComboboxEh_LB,
                      IndentTreeList(m_db, QStringLiteral("select * from BM_SPLB where QY_FLAG=? order by BM"),
                                     QStringLiteral("ALL"), {QStringLiteral("T")}));
        m_list.load();
    });
    // The cursor starts on the first row's code cell.
    g->setCurrentCell(0, kSPBM);

    LabelLines &lines = m_list.model();
    // A typed code is not exact: it may match several goods, and ShowSP lets the operator choose
    // among them.
    connect(&lines, &DocumentLines::goodsCodeTyped, this, [this](int row, const QString &text) {
        // The cell editor is still closing: fill the row once it has.
        QMetaObject::invokeMethod(this, [this, row, text] { enterGoods(row, text, false); }, Qt::QueuedConnection);
    });
    connect(&lines, &DocumentLines::textTyped, this, [this](int row, const QString &, const QString &text) {
        // The barcode is trimmed before it is checked and stored.
        QMetaObject::invokeMethod(this, [this, row, text] { barcodeTyped(row, text.trimmed()); }, Qt::QueuedConnection);
    });
    // The footer sums the counts (a whole-number column, which the grid's
    // own sums leave out).
    // Summed once after a burst of changes (a fetch fills many cells).
    const auto sumCounts = [this] {
        // Coalesces bursts of changes. For example, a fetch that appends 30 rows and fills their
        // cells emits many signals, but only the first queues a recount. The flag clears when that
        // recount runs, so a later change schedules another.
        if (m_footerPending) return;
        m_footerPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_footerPending = false;
                grid()->setFooterText(QStringLiteral("SL"), QString::number(m_list.countSum()));
            },
            Qt::QueuedConnection);
    };
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&lines, signal, this, sumCounts);
    connect(&lines, &QAbstractItemModel::modelReset, this, sumCounts);
    connect(&lines, &QAbstractItemModel::dataChanged, this, sumCounts);
    // Sums the rows the constructor has already loaded.
    sumCounts();
    connect(g, &QAbstractItemView::doubleClicked, this, [this] { showPicture(currentRow()); });
    ConnectNavigator(
        m_navigator, g,
        [this] {
            // Navigator add appends a row and puts the cursor on its code cell; remove deletes the
            // current source row if there is one.
            const int row = m_list.appendRow();
            grid()->setCurrentCell(row, kSPBM);
        },
        [this] {
            if (currentRow() >= 0) m_list.model().removeRowAt(currentRow());
        });
    connect(ui->btGenerate, &QPushButton::clicked, this, &TFormPrintBQ::btGenerateClick);
    connect(ui->btReference, &QPushButton::clicked, this, &TFormPrintBQ::btReferenceClick);
}

TFormPrintBQ::~TFormPrintBQ()
{
    if (FormPrintBQ == this) FormPrintBQ = nullptr;
}

GridView *TFormPrintBQ::grid() const { return ui->DBGridEh1; }
QComboBox *TFormPrintBQ::warehouseBox() const { return ui->DBLookupComboBox_CK; }
QComboBox *TFormPrintBQ::categoryBox() const { return ui->DBLookupComboboxEh_LB; }

// This is the row in the list model, which may differ from the grid's view row.
int TFormPrintBQ::currentRow() const { return grid()->currentSourceRow(); }

QString TFormPrintBQ::warehouse() const
{
    // With nothing selected the code is empty, and warehouseGiven refuses an empty code.
    return ui->DBLookupComboBox_CK->currentIndex() < 0 ? QString() : ui->DBLookupComboBox_CK->currentData().toString();
}

bool TFormPrintBQ::warehouseGiven()
{
    if (!warehouse().isEmpty()) return true;
    warn(this, QStringLiteral("请先填写[仓库]！"));
    return false;
}

void TFormPrintBQ::GetPrintFormat()
{
    m_format = GetBillPrintFormat(kFormat, m_format.fileName, m_format.preview);
}

// ---- the rows ---------------------------------------------------------------

void TFormPrintBQ::stepBackFromGoodsCell()
{
    const QModelIndex cur = grid()->currentIndex();
    // Moves the cursor one column to the left; in the first column it stays where it is.
    if (cur.isValid() && cur.column() > 0) grid()->setCurrentIndex(cur.siblingAtColumn(cur.column() - 1));
}

void TFormPrintBQ::enterGoods(int row, const QString &text, bool exact)
{
    // The row may have been removed between the queued call and this run, so the range check drops
    // it.
    if (row < 0 || row >= m_list.model().rowCount() || !warehouseGiven()) return;
    RunGuarded(this, [&] {
        // The lookup is exact for a code from the picker and looser for typed text.
        const QVector<DbRow> rows = m_list.findGoods(text, exact);
        if (rows.isEmpty()) {
            warn(this, QStringLiteral("无符合条件的") + Session().GoodsTerm + QStringLiteral("！"));
            if (!exact) stepBackFromGoodsCell();
            return;
        }
        DbRow goods;
        // Cancelling the choice leaves the row as it was.
        if (!ShowSP(rows, goods)) {
            if (!exact) stepBackFromGoodsCell();
            return;
        }
        const QString code = goods.text(QStringLiteral("BM"));
        // The count filled in comes from the goods item's stock in the chosen warehouse, through
        // TypedGoodsCount.
        m_list.fillRow(row, goods, TypedGoodsCount(m_list.stockOf(warehouse(), code)));
        // Typed entry moves on to SL so the count can be typed next; a picked code stays on the
        // code column.
        grid()->setCurrentCell(row, exact ? kSPBM : QStringLiteral("SL"));
    });
}

void TFormPrintBQ::pickGoods()
{
    grid()->postPendingEdit();
    if (!warehouseGiven()) return;
    QStringList codes;
    if (!ChoiceSP(codes) || codes.isEmpty()) return;
    for (int i = 0; i < codes.size(); ++i) {
        // For example, picking three codes while on row 2 fills row 2, then appends two rows for
        // the other codes. With no current row, even the first code gets a new row.
        int row = currentRow();
        if (i > 0 || row < 0) {
            row = m_list.appendRow();
            grid()->setCurrentCell(row, kSPBM);
        }
        // With exact set, a code that is not found warns but does not move the cursor back.
        enterGoods(row, codes[i], true);
    }
}

void TFormPrintBQ::barcodeTyped(int row, const QString &barcode)
{
    if (row < 0 || row >= m_list.model().rowCount()) return;
    RunGuarded(this, [&] {
        // Another goods item with the same barcode is asked about, as in the
        // goods list: a scan would no longer tell the two apart.
        const QString code = m_list.model().value(row, kSPBM).toString();
        // An empty barcode clears the cell without asking.
        const QString question = barcode.isEmpty() ? QString() : BarcodeTakenQuestion(m_db, code, barcode);
        if (!question.isEmpty() && !AskYesNo(question)) return;
        m_list.setBarcode(row, barcode);
    });
}

void TFormPrintBQ::showPicture(int row)
{
    if (row >= 0) ShowSPPicture(m_list.model().value(row, kSPBM).toString(), warehouse());
}

void TFormPrintBQ::btGenerateClick()
{
    grid()->postPendingEdit();
    if (!warehouseGiven()) return;
    const QString category = FilterCode(ui->DBLookupComboboxEh_LB);
    // Fetched rows are appended, and the cursor goes to the first new one: with 5 rows before the
    // fetch, it lands on row 5.
    const int before = m_list.model().rowCount();
    RunGuarded(this, [&] { m_list.appendStock(warehouse(), category); });
    if (m_list.model().rowCount() > before) grid()->setCurrentCell(before, kSPBM);
}

void TFormPrintBQ::btReferenceClick()
{
    grid()->postPendingEdit();
    // The picker works on this window's connection. Its ChosenID and ChosenLines are read only
    // when it is accepted.
    TFormCX_RKD picker(this, &m_db);
    if (picker.exec() != QDialog::Accepted) return;
    const int before = m_list.model().rowCount();
    RunGuarded(this, [&] { m_list.appendReceiptLines(picker.ChosenID, picker.ChosenLines); });
    if (m_list.model().rowCount() > before) grid()->setCurrentCell(before, kSPBM);
}

// ---- the toolbar ------------------------------------------------------------------

bool TFormPrintBQ::Save(int flag)
{
    // The cell still being edited is posted first, so its value is saved too.
    grid()->postPendingEdit();
    const QString error = m_list.save();
    if (!error.isEmpty()) {
        warn(this, QStringLiteral("保存失败！原因：") + error);
        return false;
    }
    // Any flag other than 0 saves silently; the return value still tells the caller whether the
    // save succeeded.
    if (flag == 0) MsgBox(this, QStringLiteral("保存成功！"));
    return true;
}

void TFormPrintBQ::tbDeleteClick()
{
    grid()->postPendingEdit();
    // Asks first, since every row of the list is removed.
    if (!AskYesNo(QStringLiteral("您确信要删除全部") + Session().GoodsTerm + QStringLiteral("吗?"))) return;
    const QString error = m_list.deleteAll();
    if (!error.isEmpty()) {
        warn(this, QStringLiteral("删除失败！原因：") + error);
        return;
    }
    MsgBox(this, QStringLiteral("删除成功！"));
}

void TFormPrintBQ::tbGenerateClick()
{
    grid()->postPendingEdit();
    const QString term = Session().GoodsTerm;
    if (!AskYesNo(GenerateBarcodesQuestion(term))) return;
    // A failure stops here, before anything is saved.
    const GeneratedBarcodes made = GenerateLabelBarcodes(m_list);
    if (!made.failure.isEmpty()) {
        warn(this, QStringLiteral("生成条码失败！原因：") + made.failure);
        return;
    }
    if (!made.skipped.isEmpty()) {
        // Names at most kSkippedShown goods. With 35 skipped, the message lists 20 names and then
        // "……共35个".
        QStringList shown = made.skipped.mid(0, kSkippedShown);
        if (made.skipped.size() > kSkippedShown)
            shown << QStringLiteral("……共%1个").arg(made.skipped.size());
        warn(this, QStringLiteral("以下") + term + QStringLiteral("的条码没有生成，条码已被其他") + term
                       + QStringLiteral("使用：\n") + shown.join(u'\n'));
    }
    // Generated barcodes are saved silently.
    Save(1);
}

void TFormPrintBQ::tbPrintFormatClick()
{
    SetupPrintFormat(QStringLiteral("DJ"), kFormat, this);
    // Re-reads the format so m_format follows what the dialog changed.
    RunGuarded(this, [this] { GetPrintFormat(); });
}

void TFormPrintBQ::tbPrintClick()
{
    // A failed save shows its reason inside Save and stops printing.
    if (!Save(1)) return;
    const qint64 total = m_list.labelTotal();
    // A refusal stops printing outright; a question lets the operator go on.
    if (const QString refusal = TooManyLabelsRefusal(total); !refusal.isEmpty()) {
        warn(this, refusal);
        return;
    }
    if (const QString question = ManyLabelsQuestion(total); !question.isEmpty() && !AskYesNo(question)) return;
    RunGuarded(this, [this] { printLabels(); });
}

void TFormPrintBQ::printLabels()
{
    // The format is resolved afresh at print time, starting from m_format's file name and preview
    // setting.
    PrintFormat format = GetBillPrintFormat(kFormat, m_format.fileName, m_format.preview);
    Report report;
    QString error;
    if (!format.fileName.isEmpty()) {
        if (!report.load(format.fileName, &error)) {
            ErrorBox(this, QStringLiteral("打印失败！"), error);
            return;
        }
    } else {
        // No template resolved: the program's own label sheet, in the preview.
        QFile shipped(QStringLiteral(":/templates/SPBQ.kgr"));
        ReportTemplate t;
        if (!shipped.open(QIODevice::ReadOnly) || !t.fromJson(shipped.readAll(), &error)) {
            ErrorBox(this, QStringLiteral("打印失败！"), error);
            return;
        }
        report.setTemplate(t);
        // The built-in sheet always opens in the preview.
        format.preview = true;
    }
    // The copies object must outlive the report's preparation, so it lives for the whole function.
    const LabelCopies labels(m_list.model());
    SetUpLabelReport(report, &labels);
    report.setRowsPerPage(format.allRows);
    // "打印完成！" is shown only after printing directly, not after a preview.
    if (PrintPrepared(report.prepare(), format, this) && !format.preview)
        MsgBox(this, QStringLiteral("打印完成！"));
}

// ---- keys -----------------------------------------------------------------------

void TFormPrintBQ::hotKeyAction(int action)
{
    switch (action) {
    // Focuses the grid and makes sure a code cell is current (row 0 when no row is), then opens
    // the goods picker.
    case 402:
        grid()->setFocus();
        grid()->setCurrentCell(std::max(currentRow(), 0), kSPBM);
        pickGoods();
        return;
    case 403: showPicture(currentRow()); return;
    case 404: SearchSP(grid(), 0); return;
    case 801:
        // The pending edit is posted before its row is removed.
        grid()->postPendingEdit();
        if (currentRow() >= 0) m_list.model().removeRowAt(currentRow());
        return;
    default: return;
    }
}

bool TFormPrintBQ::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps these keys from ever reaching the grid.
    if (watched == grid() && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // Rows are added and removed by the navigator, the hot keys and the
        // fetches only.
        if (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
