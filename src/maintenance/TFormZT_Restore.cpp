/*
 * Shows the rows of BackupLog with a tick each. Every tick change is stored in the log
 * immediately, and ticking a row copies its file into the file edit. Choice sets every stored tick
 * and reloads through openLog. 删除 removes the ticked log rows and reloads. BitBtn1 restores the
 * file named in the edit through RunRestore, then reloads unless the restore was not started.
 * m_loading keeps itemChanged from writing back while the grid is being filled.
 */
#include "maintenance/TFormZT_Restore.h"

#include "core/session/DataModule.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "maintenance/BackupLog.h"
#include "maintenance/BackupRestore.h"
#include "ui_TFormZT_Restore.h"

#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>

KG_REGISTER_MENU_DIALOG(XT_Restore, TFormZT_Restore)

namespace {
// Column 0 carries the log row's id and its file as stored, without native separators.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kFileRole = Qt::UserRole + 2;
} // namespace

TFormZT_Restore::TFormZT_Restore(QWidget *parent) : QDialog(parent), ui(new Ui::TFormZT_Restore)
{
    ui->setupUi(this);
    m_model = new QStandardItemModel(0, 5, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("选择"), QStringLiteral("备份时间"), QStringLiteral("备份文件"),
                                        QStringLiteral("机器号"), QStringLiteral("操作员")});
    QTableView *grid = ui->DBGridEh1;
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setColumnWidth(0, 50);
    grid->setColumnWidth(1, 130);
    grid->setColumnWidth(3, 110);
    grid->setColumnWidth(4, 80);
    // The file takes what the other columns leave.
    grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // itemChanged also fires for rows appended during openLog, which is why the slot checks
    // m_loading.
    connect(m_model, &QStandardItemModel::itemChanged, this, &TFormZT_Restore::SQL_ZBXZChange);
    connect(grid, &QTableView::doubleClicked, this, &TFormZT_Restore::DBGridEh1DblClick);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFormZT_Restore::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->BitBtn3, &QPushButton::clicked, this, &TFormZT_Restore::BitBtn3Click);
    connect(ui->BitBtn4, &QPushButton::clicked, this, &TFormZT_Restore::BitBtn4Click);
    connect(ui->BitBtn5, &QPushButton::clicked, this, &TFormZT_Restore::BitBtn5Click);
    connect(ui->spBrowse, &QPushButton::clicked, this, &TFormZT_Restore::spBrowseClick);
    // Every opening first clears all stored ticks, so the list starts unticked unless tickAll
    // fails.
    Choice(false);
}

TFormZT_Restore::~TFormZT_Restore() { delete ui; }

QString TFormZT_Restore::fileText() const { return ui->Edit_File->text(); }

void TFormZT_Restore::openLog()
{
    m_loading = true;
    // The grid is emptied first. On a read failure it keeps the rows appended before the error.
    m_model->removeRows(0, m_model->rowCount());
    try {
        for (const BackupLogRow &r : BackupLog(FormDM->MainConnection).rows()) {
            auto *tick = new QStandardItem;
            tick->setCheckable(true);
            tick->setCheckState(r.ticked ? Qt::Checked : Qt::Unchecked);
            tick->setData(r.id, kIdRole);
            tick->setData(r.file, kFileRole);
            // The time is shown as yyyy-MM-dd HH:mm and the file with native separators.
            m_model->appendRow({tick, new QStandardItem(r.time.toString(QStringLiteral("yyyy-MM-dd HH:mm"))),
                                new QStandardItem(QDir::toNativeSeparators(r.file)), new QStandardItem(r.machine),
                                new QStandardItem(r.operatorCode)});
        }
    } catch (const DbError &e) {
        MsgBox(this, QStringLiteral("读取备份日志失败！原因：") + e.text(), QStringLiteral("提示："), MsgIcon::Warning,
               MB_OK);
    }
    // Reset after the catch as well, because the error is not rethrown.
    m_loading = false;
}

void TFormZT_Restore::Choice(bool value)
{
    try {
        // A failure is ignored and the list is still reloaded.
        BackupLog(FormDM->MainConnection).tickAll(value);
    } catch (const DbError &) {
        // The list shows what is stored.
    }
    openLog();
}

void TFormZT_Restore::SQL_ZBXZChange(QStandardItem *item)
{
    // Ignores changes made while loading and changes in any column but the tick.
    if (m_loading || item->column() != 0) return;
    const bool ticked = item->checkState() == Qt::Checked;
    try {
        // If the save fails, the grid keeps the new tick until the next reload shows the stored
        // one.
        BackupLog(FormDM->MainConnection).setTicked(item->data(kIdRole).toLongLong(), ticked);
    } catch (const DbError &e) {
        MsgBox(this, QStringLiteral("保存失败！原因：") + e.text(), QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
    }
    // Only ticking fills the edit, so among several ticked rows the last one ticked wins.
    // Unticking leaves the edit as it is.
    if (ticked) ui->Edit_File->setText(QDir::toNativeSeparators(item->data(kFileRole).toString()));
}

void TFormZT_Restore::DBGridEh1DblClick()
{
    // With no current index the row is -1 and nothing changes.
    const int row = ui->DBGridEh1->currentIndex().row();
    if (row < 0) return;
    // A double click on any column takes that row's file.
    ui->Edit_File->setText(QDir::toNativeSeparators(m_model->item(row, 0)->data(kFileRole).toString()));
}

void TFormZT_Restore::BitBtn3Click() { Choice(false); }

void TFormZT_Restore::BitBtn4Click() { Choice(true); }

void TFormZT_Restore::BitBtn5Click()
{
    if (!AskYesNo(QStringLiteral("您确信要删除吗?"))) return;
    try {
        // The ticks in the log match the grid because each change was saved when it was made.
        BackupLog(FormDM->MainConnection).deleteTicked();
    } catch (const DbError &e) {
        MsgBox(this, QStringLiteral("删除失败！原因：") + e.text(), QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
    }
    // The list is reloaded even after a failed delete.
    openLog();
}

void TFormZT_Restore::spBrowseClick()
{
    FileDialogRequest req;
    req.title = QStringLiteral("选择备份文件");
    req.folder = DefaultBackupFolder();
    req.defaultSuffix = QStringLiteral("bak");
    req.filter = QStringLiteral("备份文件(*.bak)");
    const QString file = AskOpenFileName(this, req);
    if (!file.isEmpty()) ui->Edit_File->setText(QDir::toNativeSeparators(file));
}

void TFormZT_Restore::BitBtn1Click()
{
    // The edit's native separators are converted back before the file is passed on. Any outcome
    // other than NotStarted reloads the list.
    if (RunRestore(this, QDir::fromNativeSeparators(ui->Edit_File->text())) == RestoreOutcome::NotStarted) return;
    // The log is read again: after a restore it is the backup's.
    Choice(false);
}

void TFormZT_Restore::keyPressEvent(QKeyEvent *e)
{
    // Enter inside the grid gets the default handling, so the grid keeps its own key behaviour.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)
        && focusWidget() != ui->DBGridEh1) {
        // Unlike the options dialog, any focused button is clicked here, including check boxes and
        // radio buttons.
        if (auto *b = qobject_cast<QAbstractButton *>(focusWidget())) {
            b->click();
            return;
        }
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}
