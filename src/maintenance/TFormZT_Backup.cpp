/*
 * A modal backup dialog, opened from the menu item XT_Backup, for a local or a remote backup. The
 * constructor loads the last settings, fills the boxes and calls RB1Click to enable the boxes for
 * the chosen kind; both radio buttons then rerun it. 备份 passes the boxes to RunBackup, and every
 * close saves the choices back to the settings file.
 */
#include "maintenance/TFormZT_Backup.h"

#include "core/files/Paths.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/MenuWindows.h"
#include "ui_TFormZT_Backup.h"

#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>

KG_REGISTER_MENU_DIALOG(XT_Backup, TFormZT_Backup)

TFormZT_Backup::TFormZT_Backup(QWidget *parent) : QDialog(parent), ui(new Ui::TFormZT_Backup)
{
    ui->setupUi(this);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFormZT_Backup::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->RB1, &QRadioButton::clicked, this, &TFormZT_Backup::RB1Click);
    connect(ui->RB2, &QRadioButton::clicked, this, &TFormZT_Backup::RB1Click);
    connect(ui->Image1, &QToolButton::clicked, this, &TFormZT_Backup::Image1Click);

    BackupSettings settings;
    settings.load(DefaultIni());
    const QString localFolder = QDir::toNativeSeparators(QDir(DefaultBackupFolder()).absolutePath());
    // DBType 1 is the server engine: only there are the saved local/remote choice and the local
    // copy restored.
    if (Session().DBType == 1) {
        (settings.local ? ui->RB1 : ui->RB2)->setChecked(true);
        ui->CB1->setChecked(settings.copyLocal);
    } else {
        // A remote backup is only for the server engine.
        ui->RB1->setChecked(true);
        ui->RB2->setEnabled(false);
        ui->LB2->setEnabled(false);
        ui->CB1->setEnabled(false);
    }
    // Appends the local backup folder to both captions so the user sees where a local backup or
    // copy goes.
    ui->LB1->setText(ui->LB1->text() + QLatin1Char(' ') + localFolder);
    ui->CB1->setText(ui->CB1->text() + QLatin1Char(' ') + localFolder);
    ui->LabeledEdit_FileName->setText(DefaultBackupFileName());
    ui->LabeledEdit_Server->setText(settings.server);
    ui->LabeledEdit_Backup->setText(settings.share);
    ui->LabeledEdit_BackupPath->setText(settings.path);
    RB1Click();
}

TFormZT_Backup::~TFormZT_Backup() { delete ui; }

void TFormZT_Backup::RB1Click()
{
    const bool remote = ui->RB2->isChecked();
    const bool server = Session().DBType == 1;
    // The local copy applies only to a remote backup on the server engine, so the box is disabled
    // in all other cases.
    ui->CB1->setEnabled(remote && server);
    ui->LabeledEdit_Server->setEnabled(remote);
    ui->LabeledEdit_Backup->setEnabled(remote);
    ui->LabeledEdit_BackupPath->setEnabled(!remote);
    ui->Image1->setEnabled(!remote);
}

void TFormZT_Backup::Image1Click()
{
    // The folder box serves the local backup only, matching Image1 being disabled for a remote
    // one.
    if (!ui->RB1->isChecked()) return;
    QString start = ui->LabeledEdit_BackupPath->text().trimmed();
    if (start.isEmpty()) start = DefaultBackupFolder();
    const QString folder = AskFolderName(this, QStringLiteral("选择备份文件存放位置"), start);
    if (!folder.isEmpty()) ui->LabeledEdit_BackupPath->setText(QDir::toNativeSeparators(folder));
}

void TFormZT_Backup::BitBtn1Click()
{
    BackupRequest req;
    req.fileName = ui->LabeledEdit_FileName->text();
    req.local = ui->RB1->isChecked();
    req.folder = ui->LabeledEdit_BackupPath->text();
    req.server = ui->LabeledEdit_Server->text();
    req.share = ui->LabeledEdit_Backup->text();
    req.copyLocal = ui->CB1->isChecked();
    const QString file = RunBackup(this, req);
    // An empty name means no backup was made; otherwise the file is remembered for done.
    if (!file.isEmpty()) m_done = file;
}

void TFormZT_Backup::done(int result)
{
    BackupSettings settings;
    settings.local = ui->RB1->isChecked();
    settings.copyLocal = ui->CB1->isChecked();
    settings.server = ui->LabeledEdit_Server->text().trimmed();
    settings.share = ui->LabeledEdit_Backup->text().trimmed();
    settings.path = ui->LabeledEdit_BackupPath->text().trimmed();
    settings.save(DefaultIni());
    // Settings are saved on every way of closing. Once a backup has been made, a cancelled or Esc
    // close still returns Accepted.
    QDialog::done(!m_done.isEmpty() && result == Rejected ? Accepted : result);
}

void TFormZT_Backup::keyPressEvent(QKeyEvent *e)
{
    // Keypad Enter carries the keypad modifier, so it is masked out; Enter with Shift, Ctrl or Alt
    // falls through to the dialog.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)) {
        // A focused push or tool button is pressed; check boxes and radio buttons are passed over
        // so Enter does not toggle them.
        if (auto *b = qobject_cast<QAbstractButton *>(focusWidget()); b && !qobject_cast<QCheckBox *>(b)
                                                                    && !qobject_cast<QRadioButton *>(b)) {
            b->click();
            return;
        }
        // Anywhere else Enter moves to the next box instead of pressing a default button.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}
