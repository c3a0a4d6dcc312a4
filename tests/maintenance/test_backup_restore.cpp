// The backup and restore dialogs of the open account set on both engines:
// where backups go and under which names, the backup log, the deletion of
// chosen backups, the restore with its checks and refusals (and of a set
// with a server login, who works on in the restored set), and the backup
// offered by the exit question.
#include "app/FormMain.h"
#include "core/accountset/PgServer.h"
#include "core/files/IniFile.h"
#include "core/files/Paths.h"
#include "core/session/LoginController.h"
#include "core/session/LoginText.h"
#include "core/session/SessionState.h"
#include "core/ui/MdiChild.h"
#include "maintenance/BackupLog.h"
#include "maintenance/BackupRestore.h"
#include "maintenance/ServerLogins.h"
#include "maintenance/TFormZT_Backup.h"
#include "maintenance/TFormZT_Restore.h"
#include "stock/StockPosting.h"
#include "support/AccountSetTools.h"
#include "support/LoginFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QUuid>

namespace {
template <class T> T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w) qFatal("no child %s", name);
    return w;
}

// A program folder with one account set on the engine, logged in as zs.
struct BackupFixture {
    LoginFixture fx;
    AccountSetEntry set;
    explicit BackupFixture(DbEngine engine, const QString &name = QStringLiteral("主帐套"))
    {
        set = fx.addAccountSet(name, engine);
        fx.accountSet().close();
        MsgRecorder quiet;
        LoginController c;
        c.openLists();
        if (c.login(0, QStringLiteral("zs"), QStringLiteral("Ab12"), false) != LoginOutcome::Accepted)
            qFatal("fixture login failed");
        c.closeLists();
    }
    Db &db() { return FormDM->MainConnection; }
};

// Runs the backup dialog's button with the given boxes.
QString backupWith(const QString &fileName, const QString &folder = {})
{
    TFormZT_Backup dlg;
    child<QLineEdit>(&dlg, "LabeledEdit_FileName")->setText(fileName);
    child<QLineEdit>(&dlg, "LabeledEdit_BackupPath")->setText(folder);
    QTest::mouseClick(child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(&dlg, "BitBtn2"), Qt::LeftButton); // 退出 keeps the choices
    return dlg.backupFile();
}

QStandardItemModel *logModel(TFormZT_Restore &dlg)
{
    return qobject_cast<QStandardItemModel *>(child<QTableView>(&dlg, "DBGridEh1")->model());
}

// A child window that holds data of the account set.
class DataChild : public QWidget {
public:
    DataChild() { setObjectName(QStringLiteral("FormDataChild")); }
};
DataChild *FormDataChild = nullptr;
} // namespace

class TestBackupRestore : public QObject {
    Q_OBJECT
private slots:
    void theBackupDialog_data() { AddEngineColumn(); }
    void theBackupDialog()
    {
        KG_ENGINE(engine);
        BackupFixture f(engine, QStringLiteral("总部/仓库:1"));
        MsgRecorder msgs;
        {
            TFormZT_Backup dlg;
            QCOMPARE(dlg.windowTitle(), QStringLiteral("数据备份"));
            // The account set's name makes a file name, never a path.
            QCOMPARE(child<QLineEdit>(&dlg, "LabeledEdit_FileName")->text(),
                     QStringLiteral("总部_仓库_1(") + TodayStr() + QStringLiteral(").bak"));
            QVERIFY(child<QRadioButton>(&dlg, "RB1")->isChecked());
            QCOMPARE(child<QRadioButton>(&dlg, "RB2")->isEnabled(), engine == DbEngine::PostgreSQL);
            QVERIFY(child<QLabel>(&dlg, "LB1")->text().endsWith(QStringLiteral("backup")));
        }
        // Refusals, each with nothing written.
        QCOMPARE(backupWith(QString()), QString());
        QCOMPARE(msgs.lastText(), QStringLiteral("[备份文件名称]还没有填写呢！"));
        QCOMPARE(backupWith(QStringLiteral("a.bak"), ProgramDir() + QStringLiteral("nowhere")), QString());
        QCOMPARE(msgs.lastText(), QStringLiteral("备份文件存放位置[") + ProgramDir() + QStringLiteral("nowhere/]不存在。"));
        QCOMPARE(BackupLog(f.db()).rows().size(), 0);

        // The program's own backup folder, made on first use.
        const QString file = backupWith(QStringLiteral("第一次.bak"));
        QCOMPARE(msgs.lastText(), QStringLiteral("数据备份成功！"));
        QCOMPARE(file, ProgramDir() + QStringLiteral("backup/第一次.bak"));
        QVERIFY(QFileInfo(file).isFile());
        QCOMPARE(QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
        // A folder typed without the trailing "/", and a typed name that
        // tries to leave it.
        QDir().mkpath(ProgramDir() + QStringLiteral("elsewhere"));
        const QString second = backupWith(QStringLiteral("../escape.bak"), ProgramDir() + QStringLiteral("elsewhere"));
        QCOMPARE(second, ProgramDir() + QStringLiteral("elsewhere/___escape.bak"));
        QVERIFY(QFileInfo(second).isFile());

        const QVector<BackupLogRow> log = BackupLog(f.db()).rows();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].file, file);
        QCOMPARE(log[0].machine, Session().ComputerName.left(100));
        QCOMPARE(log[0].operatorCode, QStringLiteral("0101"));
        QVERIFY(!log[0].ticked);

        // The workstation's choices are kept.
        QCOMPARE(DefaultIni().readString(QStringLiteral("Backup"), QStringLiteral("BackupPath")),
                 ProgramDir() + QStringLiteral("elsewhere"));
    }

    // What an interrupted backup left in the program's backup folder goes
    // at the next start (login); a file of another kind stays.
    void aPartialBackupGoesAtTheNextStart()
    {
        BackupFixture f(DbEngine::SQLite);
        const QString folder = ProgramDir() + QStringLiteral("backup");
        QVERIFY(QDir().mkpath(folder));
        const QString partial = folder + QStringLiteral("/old.bak.part-0123456789ab.tmp");
        const QString other = folder + QStringLiteral("/old.bak");
        for (const QString &path : {partial, other}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("a whole account set");
        }
        MsgRecorder quiet;
        LoginController c;
        c.openLists();
        QCOMPARE(c.login(0, QStringLiteral("zs"), QStringLiteral("Ab12"), false), LoginOutcome::Accepted);
        c.closeLists();
        QVERIFY(!QFileInfo::exists(partial));
        QVERIFY(QFileInfo::exists(other));
    }

    void aRemoteBackupOnTheServer()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server (scripts/test.sh starts one)");
        BackupFixture f(DbEngine::PostgreSQL);
        QTemporaryDir share;
        MsgRecorder msgs;
        TFormZT_Backup dlg;
        child<QRadioButton>(&dlg, "RB2")->click();
        QVERIFY(child<QCheckBox>(&dlg, "CB1")->isEnabled());
        QVERIFY(!child<QLineEdit>(&dlg, "LabeledEdit_BackupPath")->isEnabled());
        auto *server = child<QLineEdit>(&dlg, "LabeledEdit_Server");
        auto *shareBox = child<QLineEdit>(&dlg, "LabeledEdit_Backup");
        QTest::mouseClick(child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(msgs.lastText(), QStringLiteral("[PostgreSQL服务器名称]还没有填写呢！"));
        server->setText(QStringLiteral("dbserver"));
        QTest::mouseClick(child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(msgs.lastText(), QStringLiteral("[Backup 目录共享名称]还没有填写呢！"));
        shareBox->setText(share.path());
        child<QCheckBox>(&dlg, "CB1")->setChecked(true);
        // The local copy of an earlier run that was cut off goes with this one.
        QVERIFY(QDir().mkpath(ProgramDir() + QStringLiteral("backup")));
        const QString cutOff = ProgramDir() + QStringLiteral("backup/old.bak.part-0123456789ab.tmp");
        {
            QFile file(cutOff);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("a whole account set");
        }
        QTest::mouseClick(child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(msgs.lastText(), QStringLiteral("数据备份成功！"));
        const QString name = child<QLineEdit>(&dlg, "LabeledEdit_FileName")->text();
        QVERIFY(QFileInfo(share.filePath(name)).isFile());
        QVERIFY(QFileInfo(ProgramDir() + QStringLiteral("backup/") + name).isFile());
        QCOMPARE(FileModeBits(ProgramDir() + QStringLiteral("backup/") + name), 0600);
        QVERIFY(!QFileInfo::exists(cutOff));
        QCOMPARE(RemoteBackupFolder(QStringLiteral("Srv"), QStringLiteral("Backup")).right(40),
                 QStringLiteral("/gvfs/smb-share:server=srv,share=backup/").right(40));
        QTest::mouseClick(child<QPushButton>(&dlg, "BitBtn2"), Qt::LeftButton);
        QCOMPARE(DefaultIni().readString(QStringLiteral("Backup"), QStringLiteral("lx0")), QStringLiteral("0"));
        QCOMPARE(DefaultIni().readString(QStringLiteral("Backup"), QStringLiteral("lx1")), QStringLiteral("1"));
    }

    void theRestoreDialog_data() { AddEngineColumn(); }
    void theRestoreDialog()
    {
        KG_ENGINE(engine);
        BackupFixture f(engine);
        MsgRecorder msgs;
        WriteTestDocument(f.db(), QStringLiteral("BEFORE"), 2);
        const QString first = backupWith(QStringLiteral("一.bak"));
        WriteTestDocument(f.db(), QStringLiteral("AFTER"), 3);
        const QString second = backupWith(QStringLiteral("二.bak"));
        BackupLog(f.db()).tickAll(true);
        msgs.clear();

        TFormZT_Restore dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("数据恢复"));
        QStandardItemModel *model = logModel(dlg);
        QCOMPARE(model->rowCount(), 2);
        // Opening unticks every row, stored.
        for (const BackupLogRow &r : BackupLog(f.db()).rows()) QVERIFY(!r.ticked);
        auto *fileBox = child<QLineEdit>(&dlg, "Edit_File");
        // Ticking a row stores the tick and puts its file in the box.
        model->item(0, 0)->setCheckState(Qt::Checked);
        QCOMPARE(QDir::fromNativeSeparators(fileBox->text()), first);
        QVERIFY(BackupLog(f.db()).rows()[0].ticked);

        // An empty box, a missing file: a message, nothing changes.
        fileBox->clear();
        QTest::mouseClick(child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(msgs.lastText(), QStringLiteral("请选择备件文件！"));
        QVERIFY(BackupLog(f.db()).rows()[0].ticked);
        fileBox->setText(ProgramDir() + QStringLiteral("backup/无.bak"));
        QTest::mouseClick(child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(msgs.lastText(), QStringLiteral("备件文件[") + ProgramDir() + QStringLiteral("backup/无.bak]不存在！"));
        QCOMPARE(DocumentCount(f.db()), 2);

        // The question's No changes nothing either.
        fileBox->setText(first);
        msgs.answer(MB_No);
        QTest::mouseClick(child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(msgs.lastText(), QStringLiteral("执行恢复后，当前数据库[") + Session().CurrentDBName
                                      + QStringLiteral("]的数据将被删除！\r\r您确信要恢复吗?"));
        QCOMPARE(msgs.seen().last().defaultButton, int(MB_No));
        QCOMPARE(DocumentCount(f.db()), 2);

        msgs.answer(MB_Yes);
        QTest::mouseClick(child<QPushButton>(&dlg, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(msgs.lastText(), QStringLiteral("数据恢复成功！"));
        // A restore by a superuser login is told so.
        QCOMPARE(msgs.sawText(QStringLiteral("是超级用户")), engine == DbEngine::PostgreSQL && PgIsSuperuser(f.db()));
        QVERIFY(f.db().isOpen());
        QCOMPARE(DocumentCount(f.db()), 1);
        QCOMPARE(InconsistentDocuments(f.db()), 0);
        // The log is the backup's (taken before its own entry) and unticked.
        QCOMPARE(model->rowCount(), BackupLog(f.db()).rows().size());
        Q_UNUSED(second);
    }

    void aRestoreWaitsForTheOthers_data() { AddEngineColumn(); }
    void aRestoreWaitsForTheOthers()
    {
        KG_ENGINE(engine);
        BackupFixture f(engine);
        MsgRecorder msgs;
        const QString file = backupWith(QStringLiteral("备份.bak"));
        WriteTestDocument(f.db(), QStringLiteral("KEEP"), 1);

        // Another workstation's session (or another program on the file).
        {
            Db other(QStringLiteral("other"));
            if (engine == DbEngine::SQLite) other.openSqlite(AccountSetConnector::CompleteSqlitePath(f.set.dbName1));
            else other.openPostgres(TestPgParams(f.set.dbName2));
            msgs.answer(MB_Yes);
            QCOMPARE(RunRestore(nullptr, file), RestoreOutcome::Failed);
            QVERIFY(msgs.lastText().startsWith(QStringLiteral("数据恢复失败！原因：")));
            QCOMPARE(DocumentCount(other), 1);
            QCOMPARE(DocumentCount(f.db()), 1);
        }

        // A window of the program that holds the account set's data.
        TFormMain w;
        ShowChildForm(FormDataChild);
        QVERIFY(DataWindowsOpen());
        msgs.clear();
        QCOMPARE(RunRestore(nullptr, file), RestoreOutcome::NotStarted);
        QCOMPARE(msgs.lastText(), QStringLiteral("[数据恢复]前，请先关闭所有已打开的窗口!"));
        QCOMPARE(msgs.count(), 1);
        w.mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!DataWindowsOpen());

        // A backup of a later program is not restored.
        if (engine == DbEngine::SQLite) {
            const QString later = ProgramDir() + QStringLiteral("backup/later.bak");
            {
                Db copy(QStringLiteral("later"));
                QVERIFY(QFile::copy(file, later));
                copy.openSqlite(later);
                copy.exec(QStringLiteral("update GG_XTBL set SoftVersion='Ver99.0101'"));
            }
            msgs.answer(MB_Yes);
            QCOMPARE(RunRestore(nullptr, later), RestoreOutcome::Failed);
            QVERIFY(msgs.lastText().contains(QStringLiteral("Ver99.0101")));
            QCOMPARE(DocumentCount(f.db()), 1);
        }
        msgs.answer(MB_Yes);
        QCOMPARE(RunRestore(nullptr, file), RestoreOutcome::Restored);
        QCOMPARE(DocumentCount(f.db()), 0);
    }

    // A PostgreSQL set with a server login: the program's own backup
    // restores (the grants it made for the login are no foreign objects
    // and are not taken from the file), and the login then saves and
    // audits a document in the restored set.
    void aSetWithALoginRestores()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server (scripts/test.sh starts one)");
        BackupFixture f(DbEngine::PostgreSQL);
        MsgRecorder msgs;
        const QString name = QStringLiteral("kgr") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        const QString password = QStringLiteral("pw'1");
        QCOMPARE(CreateServerLogin(f.db(), name, password), QString());
        const QString file = backupWith(QStringLiteral("带登录.bak"));
        QCOMPARE(msgs.lastText(), QStringLiteral("数据备份成功！"));
        WriteTestDocument(f.db(), QStringLiteral("LATER"), 1);
        msgs.answer(MB_Yes);
        QCOMPARE(RunRestore(nullptr, file), RestoreOutcome::Restored);
        QCOMPARE(msgs.lastText(), QStringLiteral("数据恢复成功！"));
        QCOMPARE(DocumentCount(f.db()), 0);

        PgParams asLogin = ConnectionParams(f.db());
        asLogin.user = name;
        asLogin.password = ServerLoginPassword(name, password);
        Db login(QStringLiteral("restored_login"));
        const QString stockSql = QStringLiteral("select count(*) from KC_KCDTB where CKBM='01' and SPBM in ('01010001','01010002')");
        try {
            login.openPostgres(asLogin);
            QCOMPARE(login.scalar(stockSql).toInt(), 0);
            WriteTestDocument(login, QStringLiteral("BYLOGIN"), 2, name);
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.text()));
        }
        const PostingResult posted = PostDocument(login, QStringLiteral("RKD"), QStringLiteral("BYLOGIN"), PostDirection::Audit, name);
        QVERIFY2(posted.ok(), qPrintable(posted.message()));
        QCOMPARE(login.scalar(QStringLiteral("select SH from RKD_ZB where ID='BYLOGIN'")).toString(), QStringLiteral("T"));
        QCOMPARE(login.scalar(stockSql).toInt(), 2);
        // The login still may not change the tables themselves.
        QVERIFY_THROWS_EXCEPTION(DbError, login.exec(QStringLiteral("drop table GG_LOG")));
    }

    // A backup that cannot be read is told by the file the user chose,
    // in Chinese, with the library's or the server's own text after it.
    void aBrokenBackupIsNamedByTheUsersFile_data() { AddEngineColumn(); }
    void aBrokenBackupIsNamedByTheUsersFile()
    {
        KG_ENGINE(engine);
        BackupFixture f(engine);
        MsgRecorder msgs;
        WriteTestDocument(f.db(), QStringLiteral("KEEP"), 1);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("损坏.bak"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(engine == DbEngine::SQLite ? QByteArray("SQLite format 3", 16) : QByteArray("PGDMP"));
            out.write(QByteArray(4096, 'x'));
        }
        msgs.answer(MB_Yes);
        QCOMPARE(RunRestore(nullptr, file), RestoreOutcome::Failed);
        const QString text = msgs.lastText();
        const QString head = QStringLiteral("数据恢复失败！原因：备份文件[") + file + QStringLiteral("]");
        QVERIFY2(text.startsWith(head), qPrintable(text));
        QVERIFY2(text.size() > head.size() + QStringLiteral("不是完好的帐套备份：").size(), qPrintable(text));
        // No private copy beside the account set is named.
        QVERIFY2(!text.contains(DataDir()), qPrintable(text));
        QCOMPARE(DocumentCount(f.db()), 1);
    }

    void deletingChosenBackups()
    {
        BackupFixture f(DbEngine::SQLite);
        MsgRecorder msgs;
        const QString a = backupWith(QStringLiteral("a.bak"));
        const QString b = backupWith(QStringLiteral("b.bak"));
        const QString c = backupWith(QStringLiteral("c.bak"));
        // A log row that names a file which is no backup.
        const QString notes = ProgramDir() + QStringLiteral("notes.txt");
        {
            QFile n(notes);
            QVERIFY(n.open(QIODevice::WriteOnly));
            n.write("keep me");
        }
        f.db().exec(QStringLiteral("insert into GG_LOG_BF(BF_FILE,XZ) values(?,'F')"), {notes});

        TFormZT_Restore dlg;
        QStandardItemModel *model = logModel(dlg);
        QCOMPARE(model->rowCount(), 4);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString file = model->item(row, 0)->data(Qt::UserRole + 2).toString();
            if (file == a || file == c || file == notes) model->item(row, 0)->setCheckState(Qt::Checked);
        }
        msgs.answer(MB_No);
        QTest::mouseClick(child<QPushButton>(&dlg, "BitBtn5"), Qt::LeftButton);
        QCOMPARE(msgs.lastText(), QStringLiteral("您确信要删除吗?"));
        QCOMPARE(model->rowCount(), 4);
        msgs.answer(MB_Yes);
        QTest::mouseClick(child<QPushButton>(&dlg, "BitBtn5"), Qt::LeftButton);
        QVERIFY(!QFile::exists(a));
        QVERIFY(QFile::exists(b));
        QVERIFY(!QFile::exists(c));
        QVERIFY(QFile::exists(notes));
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(BackupLog(f.db()).rows().first().file, b);
        // 全选 and 全撤 store their ticks.
        QTest::mouseClick(child<QPushButton>(&dlg, "BitBtn4"), Qt::LeftButton);
        QVERIFY(BackupLog(f.db()).rows().first().ticked);
        QTest::mouseClick(child<QPushButton>(&dlg, "BitBtn3"), Qt::LeftButton);
        QVERIFY(!BackupLog(f.db()).rows().first().ticked);
    }

    void theExitQuestionBacksUp()
    {
        BackupFixture f(DbEngine::SQLite);
        Session().MenuRights = QStringLiteral("'XT_Backup'");
        MsgRecorder msgs;
        msgs.answer(MB_Yes); // 退出时备份数据吗?
        QString made;
        QTimer::singleShot(0, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<TFormZT_Backup *>(top); d && d->isVisible()) {
                    QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
                    made = d->backupFile();
                    d->close();
                }
        });
        auto *w = new TFormMain;
        w->show();
        QVERIFY(w->close());
        QCOMPARE(msgs.seen().first().text, QStringLiteral("退出时备份数据吗(是-备份；否-不备份；取消-不退出)?"));
        QVERIFY(msgs.sawText(QStringLiteral("数据备份成功！")));
        QVERIFY(!made.isEmpty());
        QVERIFY(QFileInfo(made).isFile());
        delete w;
        // The backup holds the account set as it was at the exit.
        Db check(QStringLiteral("check"));
        check.openSqlite(made);
        QCOMPARE(check.scalar(QStringLiteral("select DWMC from GG_XTBL")).toString(), QStringLiteral("测试单位"));
    }
};

QTEST_MAIN(TestBackupRestore)
#include "test_backup_restore.moc"
