/*
 * Implements the 导入外部数据 dialog: it shows the import key's mapping in a grid, reads a chosen
 * spreadsheet into its SheetImport and appends the mapped rows to the calling grid's model.
 * Browsing opens the file and hands its titles to the mapping's BL lookup. Importing builds the
 * map from the mapping rows and runs it against the target, and saving writes only the mapping.
 * m_mappingEdited is set by edits after the first load and cleared by a save; together with the
 * model's pending changes, it decides whether closing asks first.
 */
#include "reports/import/TFormImportData.h"
#include "ui_TFormImportData.h"

#include "core/grid/GridView.h"
#include "core/session/DataModule.h"
#include "core/ui/FileDialogs.h"
#include "masterdata/CachedListSave.h"
#include "core/ui/MsgBox.h"
#include "core/ui/ProgressRunner.h"

#include <QApplication>
#include <QFileInfo>

namespace {
const QString kHint = QStringLiteral("提示：");
void warn(QWidget *owner, const QString &text) { MsgBox(owner, text, kHint, MsgIcon::Warning, MB_OK); }
} // namespace

TFormImportData::TFormImportData(QWidget *owner, const QString &key, GridView *grid, Db *db)
    : QDialog(owner), ui(std::make_unique<Ui::TFormImportData>()), m_target(grid),
      m_mapping(db ? *db : FormDM->MainConnection, key)
{
    ui->setupUi(this);
    GridView *g = ui->DBGridEh1;
    g->setTitleSorting(false);
    g->setGridModel(&m_mapping.model());
    g->setFillColumn(QStringLiteral("BL"));
    connect(ui->spBrowse, &QPushButton::clicked, this, &TFormImportData::spBrowseClick);
    connect(ui->spImport, &QPushButton::clicked, this, &TFormImportData::spImportClick);
    connect(ui->spExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->tbSave, &QToolButton::clicked, this, &TFormImportData::tbSaveClick);
    connect(ui->tbDelete, &QToolButton::clicked, this, &TFormImportData::tbDeleteClick);
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { m_mapping.selectAll(true); });
    connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { m_mapping.selectAll(false); });
    // Without a target model the mapping is loaded with no columns, so a key with no rows gets no
    // seeded rows; a failure while reading is left to RunGuarded.
    RunGuarded(this, [&] { m_mapping.load(grid && grid->gridModel() ? grid->gridModel()->importColumns() : QVector<ImportColumn>()); });
    // Seeding is no edit of the user's; what comes after it is.
    connect(&m_mapping.model(), &GridModel::fieldChanged, this, [this] { m_mappingEdited = true; });
    connect(&m_mapping.model(), &QAbstractItemModel::rowsRemoved, this, [this] { m_mappingEdited = true; });
}

TFormImportData::~TFormImportData() = default;

GridView *TFormImportData::mappingGrid() const { return ui->DBGridEh1; }

void TFormImportData::spBrowseClick()
{
    FileDialogRequest request;
    request.title = QStringLiteral("选择数据源");
    request.defaultSuffix = QStringLiteral("xls");
    request.filter = QStringLiteral("Excel文件 (*.xls *.xlsx)");
    const QString path = AskOpenFileName(this, request);
    // An empty path means the dialog was cancelled. The chosen path is shown even when the file
    // turns out not to exist.
    if (path.isEmpty()) return;
    ui->LabeledEdit1->setText(path);
    if (!QFileInfo(path).isFile()) {
        warn(this, QStringLiteral("[数据源文件]不存在！"));
        return;
    }
    openFile(path);
}

bool TFormImportData::openFile(const QString &path)
{
    ui->LabeledEdit1->setText(path);
    // The old sheet and its titles are dropped first, so a failed read leaves no titles of an
    // earlier file in BL's lookup.
    m_sheet.close();
    m_mapping.setSheetTitles({});
    ui->LabelSheet->setText(QStringLiteral("尚未选择[数据源文件]"));
    // Read whole off the window's thread: a large or damaged file neither
    // freezes the window nor gives half a sheet.
    SpreadsheetRead read;
    const bool ran = RunGuarded(this, [&] {
        RunWithProgress(this, QStringLiteral("读取数据源文件"), [&](ProgressReporter &p) {
            read = ReadPreferredSheet(path, QStringLiteral("Sheet1"), 256, [&p](int done, int total) { p.step(done, total); });
        });
    });
    // When the guarded run does not finish, this method returns false without a message of its
    // own.
    if (!ran) return false;
    if (!read.ok) {
        warn(this, QStringLiteral("打开数据源文件失败！") + QStringLiteral("\n\n") + QStringLiteral("失败原因：") + read.error
                       + QStringLiteral("\n\n") + QStringLiteral("解决方法：请先关闭[") + path
                       + QStringLiteral("]，然后再尝试导入!"));
        return false;
    }
    m_sheet.open(read);
    // A sheet without cells yields no titles and is closed again, so a later import still asks for
    // a file.
    if (m_sheet.titles().isEmpty()) {
        m_sheet.close();
        warn(this, QStringLiteral("[数据源文件]无数据！"));
        return false;
    }
    m_mapping.setSheetTitles(m_sheet.titles());
    ui->LabelSheet->setText(QStringLiteral("已读取工作表[") + m_sheet.sheetName() + QStringLiteral("]，共%1列").arg(m_sheet.titles().size()));
    return true;
}

void TFormImportData::spImportClick()
{
    // Posting the grid's open edit first lets a BL value just typed count in the map.
    ui->DBGridEh1->postPendingEdit();
    if (!m_sheet.isOpen()) {
        warn(this, QStringLiteral("请先选择[数据源文件]！"));
        return;
    }
    if (!AskYesNo(QStringLiteral("您确信要导入数据吗?"))) return;
    // With no mapping rows or no target model, this returns without a message.
    if (m_mapping.model().rowCount() == 0 || !m_target || !m_target->gridModel()) return;
    const SheetImport::Map map = m_sheet.buildMap(m_mapping.model());
    if (map.missingRow >= 0) {
        // Before the warning, the current cell moves to the mapping row whose BL is not among the
        // sheet titles.
        ui->DBGridEh1->setCurrentCell(map.missingRow, QStringLiteral("BL"));
        warn(this, QStringLiteral("当前行的[数据源文件表栏]在[数据源文件]中不存在！"));
        return;
    }
    if (map.fields.isEmpty()) {
        warn(this, QStringLiteral("请先设置[数据源文件表栏]，然后再导入！"));
        return;
    }
    // The target's open edit is posted before rows are appended; its repainting stays off and the
    // wait cursor stays on only while the run lasts.
    m_target->postPendingEdit();
    m_target->setUpdatesEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SheetImport::Result result = m_sheet.run(*m_target->gridModel(), map);
    QApplication::restoreOverrideCursor();
    m_target->setUpdatesEnabled(true);
    if (!result.refusal.isEmpty()) {
        warn(this, QStringLiteral("导入失败！原因：") + result.refusal
                       + (result.nothingTaken ? QStringLiteral("\n\n该文件的数据均未导入。") : QString()));
        return;
    }
    MsgBox(this, QStringLiteral("导入成功！"), kHint);
}

void TFormImportData::tbSaveClick()
{
    ui->DBGridEh1->postPendingEdit();
    const QString error = m_mapping.save();
    if (!error.isEmpty()) {
        warn(this, QStringLiteral("保存失败！原因：") + error);
        return;
    }
    // A successful save clears the edited flag, so closing afterwards does not ask.
    m_mappingEdited = false;
    MsgBox(this, QStringLiteral("保存成功！"), kHint);
}

// The dropped rows stay pending until 保存, and rowsRemoved marks the mapping as edited.
void TFormImportData::tbDeleteClick() { m_mapping.clear(); }

// 退出, Esc and the close box: edits of the mapping are not dropped unasked.
void TFormImportData::done(int result)
{
    // Posting the open edit first lets an edit made just before closing count as unsaved.
    ui->DBGridEh1->postPendingEdit();
    if (m_mappingEdited && m_mapping.hasUnsavedRows()
        && !AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示")))
        return;
    QDialog::done(result);
}
