/*
 * Lists the catalogue's tables through CatalogTableTicks. Each of the five group boxes passes its
 * Tag and checked state to setGroup. 开始 builds an InOutRequest from the radio buttons, the folder
 * edit and the ticked tables, then hands it to RunTableInOut while the window is disabled. The
 * folder is read from the Public/InOutPath key when the dialog opens, falling back to
 * DefaultBackupFolder when blank. It is written back on every done.
 */
#include "maintenance/TFormZT_InOut.h"

#include "core/session/DataModule.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "core/ui/ToolButtons.h"
#include "maintenance/BackupRestore.h"
#include "maintenance/CatalogTableTicks.h"
#include "maintenance/TableInOut.h"
#include "ui_TFormZT_InOut.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QToolButton>

KG_REGISTER_MENU_DIALOG(XT_InOut, TFormZT_InOut)

namespace {
// The constructor and done share this section and key, so the folder written at close is the one
// shown at the next open.
const QString kSection = QStringLiteral("Public");
const QString kKey = QStringLiteral("InOutPath");
} // namespace

TFormZT_InOut::TFormZT_InOut(QWidget *parent)
    : QDialog(parent), ui(new Ui::TFormZT_InOut), m_tables(new CatalogTableTicks(this))
{
    ui->setupUi(this);
    m_start = AddToolButton(this, ui->ToolBar1, QStringLiteral("tbStart"), QStringLiteral("开始[&K]"));
    QToolButton *exit = AddToolButton(this, ui->ToolBar1, QStringLiteral("tbExit"), QStringLiteral("退出[&E]"));
    ui->ToolBar1->addStretch();
    connect(m_start, &QToolButton::clicked, this, &TFormZT_InOut::tbStartClick);
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);
    connect(ui->Image1, &QToolButton::clicked, this, &TFormZT_InOut::Image1Click);
    for (QCheckBox *box : {ui->CheckBox1, ui->CheckBox2, ui->CheckBox3, ui->CheckBox4, ui->CheckBox5})
        connect(box, &QCheckBox::clicked, this, &TFormZT_InOut::CheckBox1Click);

    ui->DBGridEh1->setModel(m_tables);
    ui->DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->DBGridEh1->horizontalHeader()->setSectionResizeMode(CatalogTableTicks::ColDisplayName, QHeaderView::Stretch);
    try {
        m_tables->load(FormDM->MainConnection);
    } catch (const DbError &e) {
        MsgBox(this, QStringLiteral("读取数据表目录失败！原因：") + e.text(), QStringLiteral("提示："), MsgIcon::Warning);
    }
    ui->DBGridEh1->resizeColumnsToContents();
    // The stretch is set again after the fit to contents, so the display-name column still takes
    // the leftover width.
    ui->DBGridEh1->horizontalHeader()->setSectionResizeMode(CatalogTableTicks::ColDisplayName, QHeaderView::Stretch);

    const QString folder = DefaultIni().readString(kSection, kKey);
    // A stored value that is blank or only spaces falls back to the default folder. Either value
    // is shown with native separators.
    ui->LabeledEdit1->setText(QDir::toNativeSeparators(folder.trimmed().isEmpty() ? DefaultBackupFolder() : folder));
}

TFormZT_InOut::~TFormZT_InOut() { delete ui; }

void TFormZT_InOut::CheckBox1Click()
{
    // sender() tells which box was clicked. When the slot is called directly it is null and
    // nothing changes.
    auto *box = qobject_cast<QCheckBox *>(sender());
    if (!box) return;
    m_tables->setGroup(box->property("Tag").toInt(), box->isChecked());
}

void TFormZT_InOut::Image1Click()
{
    QString start = ui->LabeledEdit1->text().trimmed();
    // The folder picker starts at the typed folder, or at the default one if the box is blank.
    // Cancelling returns empty and leaves the edit unchanged.
    if (start.isEmpty()) start = DefaultBackupFolder();
    const QString folder = AskFolderName(this, QStringLiteral("选择文件存放位置"), start);
    if (!folder.isEmpty()) ui->LabeledEdit1->setText(QDir::toNativeSeparators(folder));
}

void TFormZT_InOut::tbStartClick()
{
    InOutRequest request;
    // Add wins over Replace, and anything else means Export. Likewise Dbf wins over Xls, and
    // anything else means Dat.
    request.operation = ui->RadioButton_Add->isChecked()       ? InOutOperation::ImportAdd
                        : ui->RadioButton_Replace->isChecked() ? InOutOperation::ImportReplace
                                                               : InOutOperation::Export;
    request.type = ui->RadioButton_Dbf->isChecked()   ? TableFileType::Dbf
                   : ui->RadioButton_Xls->isChecked() ? TableFileType::Xls
                                                      : TableFileType::Dat;
    // The folder goes in as typed, untrimmed and with native separators.
    request.folder = ui->LabeledEdit1->text();
    request.tables = m_tables->tickedTables();
    ui->ProgressBar1->setRange(0, std::max(1, int(request.tables.size())));
    ui->ProgressBar1->setValue(0);
    // Disabling the whole dialog blocks a second start or a close through its buttons while the
    // run lasts.
    setEnabled(false);
    // The bar is filled only when RunTableInOut returns true.
    if (RunTableInOut(this, request)) ui->ProgressBar1->setValue(ui->ProgressBar1->maximum());
    setEnabled(true);
    // Reset in every case so the next run starts from zero.
    ui->ProgressBar1->setValue(0);
}

void TFormZT_InOut::done(int result)
{
    // Stored trimmed on every path through done, whether Accepted or Rejected, including Esc and
    // 退出.
    DefaultIni().writeString(kSection, kKey, ui->LabeledEdit1->text().trimmed());
    QDialog::done(result);
}
