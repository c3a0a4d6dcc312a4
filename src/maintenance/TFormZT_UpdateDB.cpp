/*
 * Shows and runs the account-set upgrade on a Db the dialog only borrows: the main connection
 * through the default constructor, or the manager's connection through the window it registers.
 * showVersions reads SoftVersion and the schema version from that database and sets them in two
 * labels beside the program's own. tbStartClick hands the memo's lines and the optional list
 * database to UpgradeDatabase, then reads the versions again. Loading and editing the script is
 * kept to the administrator login.
 */
#include "maintenance/TFormZT_UpdateDB.h"

#include "core/accountset/SchemaVersion.h"
#include "core/files/Paths.h"
#include "core/files/TextCodec.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/MenuWindows.h"
#include "core/ui/MsgBox.h"
#include "maintenance/DatabaseUpgrade.h"
#include "maintenance/TFormZT_Setup.h"
#include "ui_TFormZT_UpdateDB.h"

#include <QApplication>
#include <QFile>
#include <QUuid>

KG_REGISTER_MENU_DIALOG(XT_UpdateDB, TFormZT_UpdateDB)

namespace {
// The manager's 升级数据库: the row's database on the manager's connection,
// the list database on one of the window's own.
const bool kManagerButton = (SetAccountSetUpgradeWindow([](QWidget *owner, Db &connection) {
                                 // Runs during this file's static initialization and registers the
                                 // manager's upgrade window; the list connection gets a UUID name
                                 // and is a local that lives only for the window's exec.
                                 Db list(QStringLiteral("ZT_Upgrade_") + QUuid::createUuid().toString(QUuid::Id128));
                                 Db *listDb = nullptr;
                                 try {
                                     list.openSqlite(DataDir() + QStringLiteral("zt.db"));
                                     // listDb stays null when zt.db cannot be opened, and the
                                     // upgrade runs without it.
                                     listDb = &list;
                                 } catch (const DbError &) {
                                     // Without it the [ZT] lines are skipped.
                                 }
                                 TFormZT_UpdateDB dlg(owner, connection, listDb);
                                 dlg.exec();
                             }),
                             true);

// A script file is text of a few lines; more than this is not one.
constexpr qint64 kMaxScriptBytes = 4 * 1024 * 1024;
} // namespace

// The delegated constructor already showed the versions before m_name was set, so they are shown
// again with the name.
TFormZT_UpdateDB::TFormZT_UpdateDB(QWidget *parent) : TFormZT_UpdateDB(parent, FormDM->MainConnection, nullptr)
{
    // The open account set is known by its name.
    m_name = Session().CurrentZTName;
    showVersions();
}

TFormZT_UpdateDB::TFormZT_UpdateDB(QWidget *parent, Db &db, Db *listDb)
    : QDialog(parent), ui(new Ui::TFormZT_UpdateDB), m_db(db), m_listDb(listDb)
{
    (void)kManagerButton;
    ui->setupUi(this);
    // The memo's maximum height is remembered for CheckBox1Click's move, with 235 when that
    // maximum is not positive.
    m_memoHeight = ui->Memo1->maximumHeight() > 0 ? ui->Memo1->maximumHeight() : 235;
    // Only the administrator loads or edits a script.
    if (!IsAdminLogin(Session().LoginName)) {
        ui->tbOpen->hide();
        ui->Memo1->setReadOnly(true);
    }
    connect(ui->CheckBox1, &QCheckBox::clicked, this, &TFormZT_UpdateDB::CheckBox1Click);
    connect(ui->tbOpen, &QPushButton::clicked, this, &TFormZT_UpdateDB::tbOpenClick);
    connect(ui->tbStart, &QPushButton::clicked, this, &TFormZT_UpdateDB::tbStartClick);
    connect(ui->tbExit, &QPushButton::clicked, this, &TFormZT_UpdateDB::tbExitClick);
    FormCreate();
}

TFormZT_UpdateDB::~TFormZT_UpdateDB() { delete ui; }

QStringList TFormZT_UpdateDB::scriptLines() const { return ui->Memo1->toPlainText().split(QLatin1Char('\n')); }

void TFormZT_UpdateDB::FormCreate()
{
    ui->Memo1->setVisible(ui->CheckBox1->isChecked());
    showVersions();
}

void TFormZT_UpdateDB::showVersions()
{
    const QSqlDatabase h = m_db.handle();
    if (!m_name.isEmpty()) ui->Label_ZTName->setText(m_name);
    else ui->Label_ZTName->setText(h.hostName().isEmpty() ? h.databaseName() : h.hostName() + QLatin1Char('/') + h.databaseName());
    QString mark;
    int schema = 0;
    // Both reads share one try: if the schema read fails after SoftVersion was read, the label
    // shows that mark with version 0.
    try {
        mark = m_db.scalar(QStringLiteral("select SoftVersion from GG_XTBL")).toString();
        schema = ReadSchemaVersion(m_db);
    } catch (const DbError &) {
        // An account set this program cannot read shows no version.
    }
    const auto text = [](const QString &m, int s) {
        // e.g. an empty mark and s 12 give "(无)，数据结构第12版".
        return (m.isEmpty() ? QStringLiteral("(无)") : m) + QStringLiteral("，数据结构第%1版").arg(s);
    };
    ui->Label_DataVersion->setText(text(mark, schema));
    ui->Label_SoftVersion->setText(text(QString::fromLatin1(kSoftVersion), kAccountSetSchemaVersion));
}

void TFormZT_UpdateDB::CheckBox1Click()
{
    // The window grows by the script's height, upwards by half of it.
    const int h = m_memoHeight;
    const QPoint at = pos();
    if (ui->CheckBox1->isChecked()) {
        ui->Memo1->show();
        move(at.x(), at.y() - h / 2);
    } else {
        ui->Memo1->hide();
        move(at.x(), at.y() + h / 2);
    }
}

void TFormZT_UpdateDB::tbOpenClick()
{
    // Checked again here, although the button is hidden for other logins.
    if (!IsAdminLogin(Session().LoginName)) return;
    FileDialogRequest req;
    req.title = QStringLiteral("选择升级脚本文件");
    req.folder = ProgramDir();
    req.defaultSuffix = QStringLiteral("txt");
    req.filter = QStringLiteral("文本文件 (*.txt)");
    const QString file = AskOpenFileName(this, req);
    if (file.isEmpty()) return;
    QFile f(file);
    // A file over kMaxScriptBytes (4 MiB) is refused like one that cannot be opened.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxScriptBytes) {
        MsgBox(this, QStringLiteral("读取升级脚本文件[") + file + QStringLiteral("]失败！"), QStringLiteral("提示："),
               MsgIcon::Warning, MB_OK);
        return;
    }
    ui->Memo1->setPlainText(DecodeUtf8OrGbk(f.readAll()));
}

void TFormZT_UpdateDB::tbStartClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored before any message, and showVersions runs before the result is
    // examined, so the labels show the database's state after either outcome.
    const DatabaseUpgradeResult r = UpgradeDatabase(m_db, m_listDb, scriptLines());
    QApplication::restoreOverrideCursor();
    showVersions();
    // A refusal warns, a failure is critical; either one ends without the success message.
    if (!r.refusal.isEmpty()) {
        MsgBox(this, r.refusal, QStringLiteral("提示："), MsgIcon::Warning, MB_OK);
        return;
    }
    if (!r.failure.isEmpty()) {
        MsgBox(this, r.failure, QStringLiteral("提示："), MsgIcon::Critical, MB_OK);
        return;
    }
    MsgBox(this, QStringLiteral("帐套升级成功！"), QStringLiteral("提示："), MsgIcon::Information, MB_OK);
}

void TFormZT_UpdateDB::tbExitClick() { accept(); }
