/*
 * A dialog that edits one warehouse's stocktake preparation sheet; the rows live in m_sheet, and
 * the grid only shows and edits them. Goods reach the sheet through FillSP in three modes: a code
 * typed into the code cell (2), a scan in the code box (3) or a code from the picker (1). Each
 * mode runs m_sheet.findGoods, then ShowSP to pick one match, then m_sheet.putGoods. The scan box
 * and the quantity box share m_scanRow and m_scanGoods, so a quantity typed after a scan corrects
 * only the row that scan counted. Saving goes through m_sheet.save, and closing asks first when
 * the sheet reports unsaved data.
 */
#include "documents/kinds/TFormKC_Pdzbb.h"
#include "ui_TFormKC_Pdzbb.h"

#include "documents/LineNavigator.h"

#include "core/grid/ExportToExcel.h"
#include "core/grid/FieldFormat.h"
#include "core/grid/GridExport.h"
#include "core/grid/GridLayout.h"
#include "core/grid/GridView.h"
#include "core/print/ReportPrinting.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/KeyboardRoutines.h"
#include "core/ui/MsgBox.h"
#include "core/ui/ToolButtons.h"
#include "core/ui/PickerLaunchers.h"
#include "core/ui/ProgressRunner.h"
#include "documents/DocumentLineImport.h"
#include "documents/kinds/TFormKC_LPMX.h"
#include "masterdata/CachedListSave.h"
#include "masterdata/ListNavigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {
const QString kHint = QStringLiteral("提示：");
const QString kSPBM = QStringLiteral("SPBM");
const QString kSPSL = QStringLiteral("SPSL");

// Falls back to 物品 when the session gives no goods term; the result replaces 商品 in the button
// text, the hot-key list and the warnings.
QString goodsTerm() { return Session().GoodsTerm.isEmpty() ? QStringLiteral("物品") : Session().GoodsTerm; }
void warn(QWidget *owner, const QString &text) { MsgBox(owner, text, kHint, MsgIcon::Warning, MB_OK); }
} // namespace

// m_sheet is built from m_db, so m_db must stay declared before m_sheet in the class, or the sheet
// would get an unbound connection.
TFormKC_Pdzbb::TFormKC_Pdzbb(QWidget *owner, const QString &warehouseName, const QString &warehouseCode, Db *db)
    : QDialog(owner), ui(std::make_unique<Ui::TFormKC_Pdzbb>()), m_db(db ? *db : FormDM->MainConnection),
      m_sheet(m_db, warehouseCode)
{
    ui->setupUi(this);
    m_grid = ui->DBGridEh1;
    m_scan = ui->Edit_TXM;
    m_quantity = ui->Edit_SL;
    setWindowTitle(QStringLiteral("登记盘点准备表") + QStringLiteral("(仓库：") + warehouseName + QStringLiteral(")"));
    QToolBar *bar = ui->ToolBar1;
    // Adds a named tool button to the tool bar and connects its click to the given member of this
    // dialog.
    const auto tool = [this, bar](const char *name, const QString &text, QStyle::StandardPixmap icon, auto slot) {
        connect(AddToolButton(bar, QString::fromLatin1(name), text, icon), &QToolButton::clicked, this, slot);
    };
    tool("tbSave", QStringLiteral("保存[&S]"), QStyle::SP_DialogSaveButton, &TFormKC_Pdzbb::tbSaveClick);
    tool("tbImport", QStringLiteral("导入[&I]"), QStyle::SP_ArrowDown, &TFormKC_Pdzbb::tbImportClick);
    tool("tbDC", QStringLiteral("导出[&O]"), QStyle::SP_DialogOpenButton, &TFormKC_Pdzbb::tbDCClick);
    tool("tbPrint", QStringLiteral("打印[&P]"), QStyle::SP_FileDialogDetailedView, &TFormKC_Pdzbb::tbPrintClick);
    tool("tbHotKey", QStringLiteral("热键[&H]"), QStyle::SP_MessageBoxInformation, &TFormKC_Pdzbb::tbHotKeyClick);
    // Calling through &QDialog::reject still reaches this class's override, so the exit button
    // also asks about unsaved data.
    tool("tbExit", QStringLiteral("退出[&E]"), QStyle::SP_DialogCloseButton, &QDialog::reject);

    // The line navigator is the document windows' own, made in code.
    NavigatorButtons navigatorButtons;
    ui->topRow->addWidget(MakeLineNavigator(this, &navigatorButtons));
    // Tab order as the form reads: the bars, the grid, the boxes and the buttons.
    QWidget *previous = navigatorButtons.remove;
    for (QWidget *next :
         std::initializer_list<QWidget *>{m_grid, m_scan, m_quantity, ui->BitBtn1, ui->BitBtn2, ui->BitBtn3}) {
        setTabOrder(previous, next);
        previous = next;
    }

    m_grid->setTitleSorting(false);
    // The grid's keys pass through eventFilter, which handles the F1 to F4 keys and swallows
    // Insert and Ctrl+Delete.
    m_grid->installEventFilter(this);
    // Field formats and the grid binding come before m_sheet.load, so the rows are already shown
    // by the bound grid when they load.
    RunGuarded(this, [&] {
        SetFieldsFormat(m_sheet.rows(), m_db);
        m_grid->setGridModel(&m_sheet.rows());
        ApplyGridLayout(m_grid, m_db, Session().OperatorCode, QString());
        m_sheet.load();
    });
    // Insert puts an empty row at the current row, or at row 0 when there is no current row
    // (qMax(0, -1) is 0), and moves the cursor to its code cell. Delete removes a row only when
    // one is current.
    ConnectNavigator(
        navigatorButtons, m_grid,
        [this] {
            const int row = m_sheet.rows().insertRowAt(qMax(0, currentRow()), {});
            m_grid->setCurrentCell(row, kSPBM);
        },
        [this] {
            if (currentRow() >= 0) m_sheet.rows().removeRowAt(currentRow());
        });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        const int row = currentRow();
        // The picture is looked up for the row's goods code and the sheet's warehouse.
        if (row >= 0) ShowSPPicture(m_sheet.rows().value(row, kSPBM).toString(), m_sheet.warehouse());
    });
    connect(&m_sheet.rows(), &DocumentLines::goodsCodeTyped, this, [this](int row, const QString &text) {
        // Queued so that the lookup runs after the model has finished emitting. By then the row
        // may be gone, so its index is checked again.
        QMetaObject::invokeMethod(
            this,
            [this, row, text] {
                if (row < 0 || row >= m_sheet.rows().rowCount()) return;
                m_grid->setCurrentCell(row, kSPBM);
                FillSP(text, 2);
            },
            Qt::QueuedConnection);
    });

    // Enter in the scan box is handled by eventFilter, which calls scanEntered.
    MarkNoEnterToTab(m_scan);
    m_scan->installEventFilter(this);
    m_quantity->installEventFilter(this);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFormKC_Pdzbb::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TFormKC_Pdzbb::BitBtn2Click);
    ui->BitBtn3->setText(QStringLiteral("查看漏盘商品(&L)").replace(QStringLiteral("商品"), goodsTerm()));
    connect(ui->BitBtn3, &QPushButton::clicked, this, &TFormKC_Pdzbb::BitBtn3Click);
    new WindowKeyHandler(this, [](int) {});
    if (m_sheet.rows().rowCount() > 0) m_grid->setCurrentCell(0, kSPBM);
}

TFormKC_Pdzbb::~TFormKC_Pdzbb() = default;

// The model row behind the grid's current cell; callers treat a negative value as no current row.
int TFormKC_Pdzbb::currentRow() const { return m_grid->currentSourceRow(); }

void TFormKC_Pdzbb::focusGoodsCell()
{
    m_grid->setFocus();
    const int row = currentRow();
    if (row >= 0) m_grid->setCurrentCell(row, kSPBM);
}

// ---- goods entry -----------------------------------------------------------------------

void TFormKC_Pdzbb::FillSP(const QString &text, int mode)
{
    // Blank text does nothing; otherwise the trimmed text is looked up.
    if (text.trimmed().isEmpty()) return;
    RunGuarded(this, [&] {
        const QVector<DbRow> found = m_sheet.findGoods(text.trimmed(), mode);
        if (found.isEmpty()) {
            // A failed scan clears m_scanRow, so the quantity box then corrects no row.
            if (mode == 3) m_scanRow = -1;
            warn(this, QStringLiteral("无符合条件的") + goodsTerm() + QStringLiteral("！"));
            // A typed code that finds nothing moves the cursor one column to the left, but never
            // before the first column.
            if (mode == 2) {
                const QModelIndex cur = m_grid->currentIndex();
                if (cur.isValid() && cur.column() > 0) m_grid->setCurrentIndex(cur.siblingAtColumn(cur.column() - 1));
            }
            return;
        }
        DbRow goods;
        // ShowSP returns false when no goods is chosen from the matches; a scan then counts as
        // failed.
        if (!ShowSP(found, goods)) {
            if (mode == 3) m_scanRow = -1;
            return;
        }
        // putGoods returns the row that now holds the goods. A scan records that row and the goods
        // code, so quantityLeft can check that the row still holds the same goods.
        const int row = m_sheet.putGoods(goods, mode, currentRow());
        m_grid->setCurrentCell(row, kSPBM);
        if (mode == 3) {
            m_scanRow = row;
            m_scanGoods = goods.text(QStringLiteral("BM"));
        }
    });
}

void TFormKC_Pdzbb::scanEntered()
{
    const QString text = m_scan->text().trimmed();
    // Enter on an empty scan box moves on to the quantity box.
    if (text.isEmpty()) {
        m_quantity->setFocus();
        return;
    }
    // Cleared first, so only a successful FillSP leaves a row for the quantity box.
    m_scanRow = -1;
    FillSP(text, 3);
    // A failed scan leaves nothing for the quantity box to correct.
    m_quantity->setText(m_scanRow >= 0 ? QStringLiteral("1") : QString());
    m_scan->clear();
}

void TFormKC_Pdzbb::quantityEntered()
{
    // Text that is empty or not a number counts as zero.
    m_quantityOnEntry = Decimal::parse(m_quantity->text().trimmed()).value_or(Decimal());
}

void TFormKC_Pdzbb::quantityLeft()
{
    const QString text = m_quantity->text().trimmed();
    // An empty box counts as zero. Text that is not a number brings a warning quoting its first 30
    // characters, and the box goes back to its value on entry.
    const std::optional<Decimal> typed = text.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(text);
    if (!typed) {
        warn(this, QStringLiteral("[") + text.left(30) + QStringLiteral("]不是有效的数字！"));
        m_quantity->setText(m_quantityOnEntry.toPlainString());
        return;
    }
    DocumentLines &rows = m_sheet.rows();
    const int row = m_scanRow;
    // Only the difference is added. Example: a scan counts one and the box shows 1; on entry 1 is
    // recorded; leaving with 3 adds 2, so the row holds 3. The row must still hold the scanned
    // goods, and nothing is added when the value is unchanged.
    if (row >= 0 && row < rows.rowCount() && rows.value(row, kSPBM).toString() == m_scanGoods && *typed != m_quantityOnEntry) {
        m_sheet.addToCount(row, *typed - m_quantityOnEntry);
        // The new value becomes the base, so leaving the box again without a change adds nothing.
        m_quantityOnEntry = *typed;
    }
}

void TFormKC_Pdzbb::pickGoods()
{
    focusGoodsCell();
    QStringList codes;
    if (!ChoiceSP(codes) || codes.isEmpty()) return;
    // The first code fills the current row, or a new row when the sheet is empty; each later code
    // gets a newly appended row. Example: three codes on a five-row sheet fill the current row and
    // append two rows.
    for (int i = 0; i < codes.size(); ++i) {
        if (i > 0 || m_sheet.rows().rowCount() == 0) m_grid->setCurrentCell(m_sheet.appendRow(), kSPBM);
        FillSP(codes[i], 1);
    }
}

// ---- toolbar and buttons ------------------------------------------------------------------

void TFormKC_Pdzbb::tbSaveClick()
{
    // Commits the cell still being edited so that its value is saved too.
    m_grid->postPendingEdit();
    const int row = currentRow();
    QString error;
    // save returns the reason it failed, or empty text when it succeeded.
    RunGuarded(this, [&] { error = m_sheet.save(); });
    if (!error.isEmpty()) {
        warn(this, QStringLiteral("保存失败！原因：") + error);
        return;
    }
    m_scanRow = -1;
    // The cursor goes back to the former row, clamped to the rows that remain: row 7 with 5 rows
    // left becomes row 4, and no current row (-1) becomes row 0.
    if (m_sheet.rows().rowCount() > 0)
        m_grid->setCurrentCell(qBound(0, row, m_sheet.rows().rowCount() - 1), kSPBM);
    MsgBox(this, QStringLiteral("保存成功！"), kHint, MsgIcon::None, MB_OK);
}

void TFormKC_Pdzbb::tbImportClick()
{
    const DocumentLineImporter &importer = DocumentLineImport();
    // No line importer may be available; the window then says so and imports nothing.
    if (!importer) {
        warn(this, DocumentImportUnavailableText());
        return;
    }
    importer(this, QStringLiteral("KC_Pdzbb"), m_grid);
}

void TFormKC_Pdzbb::tbDCClick()
{
    m_grid->postPendingEdit();
    ExportToExcel(m_grid, QStringLiteral("盘点准备表"), QStringLiteral("黑体"), 18, ExcelColumnsOf(m_sheet.rows()));
}

void TFormKC_Pdzbb::tbPrintClick()
{
    m_grid->postPendingEdit();
    // The print header carries the session's work date, or today's date when the session has none.
    const QDate work = Session().WorkDate.isValid() ? Session().WorkDate : QDate::currentDate();
    PrintDataSet(QStringLiteral("盘点准备表"), QString(), QStringLiteral("制表日期：") + work.toString(QStringLiteral("yyyy-MM-dd")),
                 0, 1, 1, 9, m_grid, this);
}

void TFormKC_Pdzbb::tbHotKeyClick()
{
    MsgBox(this,
           QStringLiteral("F1-输入焦点定位[商品编码] F2-输入焦点定位[商品条码] F3-选择商品 F4-搜索商品")
               .replace(QStringLiteral("商品"), goodsTerm()),
           QStringLiteral("[热键]提示："), MsgIcon::Information, MB_OK);
}

void TFormKC_Pdzbb::BitBtn1Click()
{
    // Clearing needs a yes, and it also stops the quantity box from correcting a row.
    if (!AskYesNo(QStringLiteral("您确信要清空盘点准备表吗?"))) return;
    m_sheet.clear();
    m_scanRow = -1;
}

void TFormKC_Pdzbb::BitBtn2Click()
{
    FileDialogRequest request;
    request.title = QStringLiteral("选择盘点机文件");
    request.filter = QStringLiteral("Excel文件 (*.xls *.xlsx)");
    const QString path = AskOpenFileName(this, request);
    if (path.isEmpty()) return;
    // The file is read on a worker thread (a large or hostile file must not
    // freeze the window); its barcodes are looked up here, on this window's
    // connection.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StocktakeSheet::FileRead read;
    // ReadCountingFile runs inside RunWithProgress and reports each step as done out of total. The
    // barcodes are then taken into the sheet on this dialog's connection.
    RunGuarded(this, [&] {
        SpreadsheetRead file;
        RunWithProgress(this, QStringLiteral("读取盘点机文件"),
                        [&](ProgressReporter &p) {
                            file = ReadCountingFile(path, [&p](int done, int total) { p.step(done, total); });
                        });
        read = m_sheet.takeCountingFile(file, goodsTerm());
    });
    // The wait cursor is restored only after the guarded block has returned.
    QApplication::restoreOverrideCursor();
    m_scanRow = -1;
    if (m_sheet.rows().rowCount() > 0) m_grid->setCurrentCell(0, kSPBM);
    // A failure that comes with no message shows nothing.
    if (!read.ok && !read.message.isEmpty()) warn(this, read.message);
    // A file whose first sheet has another name was read all the same: say which.
    if (read.ok && read.sheet.compare(QLatin1String("Sheet1"), Qt::CaseInsensitive) != 0)
        MsgBox(this, StocktakeSheet::OtherSheetText(read.sheet), kHint, MsgIcon::Information, MB_OK);
}

void TFormKC_Pdzbb::BitBtn3Click()
{
    // The uncounted-goods list for this sheet's warehouse, run modally on the same connection.
    TFormKC_LPMX list(this, 1, m_sheet.warehouse(), QString(), &m_db);
    list.exec();
}

// ---- keys and closing -----------------------------------------------------------------------

bool TFormKC_Pdzbb::eventFilter(QObject *watched, QEvent *event)
{
    // One filter serves the grid, the scan box and the quantity box. F1 to F4 work in all three
    // and are consumed.
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (watched == m_scan && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            scanEntered();
            return true;
        }
        // The grid's own row insert and delete keys are swallowed, which leaves row insertion and
        // deletion to the navigator.
        if (watched == m_grid && (k->key() == Qt::Key_Insert
                                  || (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))))
            return true;
        switch (k->key()) {
        case Qt::Key_F1: focusGoodsCell(); return true;
        case Qt::Key_F2: m_scan->setFocus(); return true;
        case Qt::Key_F3: pickGoods(); return true;
        case Qt::Key_F4: SearchSP(m_grid, 0); return true;
        default: break;
        }
    } else if (watched == m_quantity && event->type() == QEvent::FocusIn) {
        quantityEntered();
    } else if (watched == m_quantity && event->type() == QEvent::FocusOut) {
        quantityLeft();
    }
    return QDialog::eventFilter(watched, event);
}

void TFormKC_Pdzbb::reject()
{
    // Commits a pending cell edit first, so that an edit still in progress counts as unsaved data.
    m_grid->postPendingEdit();
    if (m_sheet.hasUnsavedData() && !AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"))) return;
    QDialog::reject();
}
