// The per-format setup dialog: who may open it, what it shows, and where
// closing it keeps the values (an operator's ini, the administrator's store).
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/reportui/ReportDesigner.h"
#include "core/print/PrintFormat.h"
#include "core/print/PrintFormatSetup.h"
#include "core/print/TFormPrintFormat_ALL.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// Missing parent folders are created first, so a test can drop a template straight into a format
// folder that does not exist yet. A failed open records a test failure and returns from this
// helper only, and the result of the write is not checked.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Looks a dialog child up by its object name and ends the whole run with qFatal when it is absent,
// so every use of the returned pointer may assume it is non-null.
template <typename T> T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    if (!c) qFatal("missing %s", name);
    return c;
}

// The AddDate written into every seeded GG_PZ row; the administrator test compares against it to
// show that a save rewrote AddDate.
const QDateTime kLoaded(QDate(2026, 3, 1), QTime(9, 30, 0));
} // namespace

class TestPrintFormatSetup : public QObject {
    Q_OBJECT
private:
    // Every test queries this data module's MainConnection. It is rebuilt by open and released in
    // cleanup before the folder that holds its files.
    std::unique_ptr<TFormDM> m_dm;
    std::unique_ptr<QTemporaryDir> m_dir;

    // Builds a fresh account set for the engine in a new temporary folder, then replaces its
    // operator, bill-format and report-format rows with a known seed, so each test starts from the
    // same rows.
    void open(DbEngine engine)
    {
        m_dm = std::make_unique<TFormDM>();
        m_dir = std::make_unique<QTemporaryDir>();
        OpenFreshAccountSet(m_dm->MainConnection, engine, m_dir->path(), false);
        Db &db = m_dm->MainConnection;
        db.exec(QStringLiteral("delete from BM_YG"));
        // Operator 0101 has bill setting '1' and report setting '2', and operator 0102 has the
        // reverse. The refusal test shows that '2' is the value under which an operator is held to
        // the global format and refused setup.
        db.exec(QStringLiteral("insert into BM_YG(BM,MC,PrintFormatDJ,PrintFormatBB) values('0101','张三','1','2'),"
                               "('0102','李四','2','1')"));
        db.exec(QStringLiteral("delete from GG_PZ"));
        db.exec(QStringLiteral("delete from GG_BB"));
        // Each of the three bill formats gets the same row: ID 1, file global.kgr, stored data
        // "old", AllRows 10, preview 'T' and null AllCopies. The null copies are what the LYD
        // check later reads as 1.
        for (const QString &s : {QStringLiteral("RKD"), QStringLiteral("LYD"), QStringLiteral("DBD")})
            db.exec(QStringLiteral("insert into GG_PZ(ID,ShortName,FullName,Attribute,FileName,FileData,AllCopies,AllRows,"
                                   "Preview,AddDate) values(1,?,?,'','global.kgr',?,null,10,'T',?)"),
                    {s, s + QStringLiteral("单"), QByteArray("old"), kLoaded});
        // The single report format. Its full name is the folder name the report part of the
        // administrator test writes into.
        db.exec(QStringLiteral("insert into GG_BB(ID,ShortName,FullName,FileName,Preview) values(1,'KC001','库存明细表','kc.kgr','F')"));
    }

private slots:
    // Clears the shared session so that a login name or operator code set by one test cannot carry
    // into the next.
    void init() { ResetSession(); }
    void cleanup()
    {
        // The connection goes before the temporary folder holding its files. The hook is cleared
        // so that no later Browse click reaches a lambda that captured a dead local.
        m_dm.reset();
        m_dir.reset();
        SetFileDialogHook({});
    }

    // Runs the test once for each database engine column.
    void operatorOnGlobalFormatsIsRefused_data() { AddEngineColumn(); }
    void operatorOnGlobalFormatsIsRefused()
    {
        KG_ENGINE(engine);
        // Gives the test its own home folder; the format folders and the ini live under it, as the
        // compared paths show.
        TempHome home;
        open(engine);
        // Records message boxes instead of showing them, so their text, caption, icon and count
        // can be checked.
        MsgRecorder msgs;
        Session().LoginName = QStringLiteral("李四");
        Session().OperatorCode = QStringLiteral("0102");
        // Operator 0102 is held to the global bill format, so setup of RKD is refused with exactly
        // one message.
        SetupPrintFormat(QStringLiteral("DJ"), QStringLiteral("RKD"));
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("您在[基础资料->员工资料->单据打印格式]中设置的是使用[全局打印格式]。\n\n"
                                                 "您无权进行[打印格式设置(即自定义格式)]操作！"));
        QCOMPARE(msgs.lastCaption(), QStringLiteral("提示"));
        Session().LoginName = QStringLiteral("张三");
        Session().OperatorCode = QStringLiteral("0101");
        // Operator 0101 is held to the global format for reports only, so this refusal names the
        // report setting instead.
        SetupPrintFormat(QStringLiteral("BB"), QStringLiteral("KC001"));
        QVERIFY(msgs.lastText().contains(QStringLiteral("->业务报表打印格式]")));
    }

    void operatorKeepsHisOwnFormatInTheIni_data() { AddEngineColumn(); }
    void operatorKeepsHisOwnFormatInTheIni()
    {
        KG_ENGINE(engine);
        TempHome home;
        open(engine);
        MsgRecorder msgs;
        Session().LoginName = QStringLiteral("张三");
        Session().OperatorCode = QStringLiteral("0101");
        // The operator's own settings, in sections keyed by format short name. They are seeded
        // here, so the dialog must show them rather than the store's global.kgr and AllRows 10.
        IniFile &ini = PrintFormatIni();
        ini.writeString(QStringLiteral("RKD"), QStringLiteral("FileName"), QStringLiteral("mine.kgr"));
        ini.writeString(QStringLiteral("RKD"), QStringLiteral("AllRows"), QStringLiteral("6"));

        // Title, folder label and edits are all filled at construction, so they can be checked
        // without showing the dialog.
        TFormPrintFormat_ALL dlg(nullptr, QStringLiteral("RKD"), PrintFormatKind::Bill);
        QCOMPARE(dlg.objectName(), QStringLiteral("TFormPrintFormat_ALL"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("<<RKD单>>打印格式设置 ( 自定义打印格式 )"));
        // The folder is home, then the bill folder, then the custom-format folder, then the
        // format's full name, which is the short name plus its suffix.
        QCOMPARE(child<QLabel>(dlg, "LabelTemplateDir")->text(), home.path() + QStringLiteral("PrintFormatDJ/自定义打印格式/RKD单/"));
        QCOMPARE(child<QLineEdit>(dlg, "EditFileName")->text(), QStringLiteral("mine.kgr"));
        QVERIFY(child<QCheckBox>(dlg, "CheckPreview")->isChecked()); // the row's preview
        QCOMPARE(child<QLineEdit>(dlg, "EditRows")->text(), QStringLiteral("6"));
        // RKD shows the rows field and hides the copies field.
        QVERIFY(!child<QLineEdit>(dlg, "EditRows")->isHidden());
        QVERIFY(child<QLineEdit>(dlg, "EditCopies")->isHidden());
        QCOMPARE(child<QPushButton>(dlg, "btBrowse")->text(), QStringLiteral("浏览[&B]"));

        // Browsing starts in the format's folder (when it exists) and puts
        // the full path in.
        QVERIFY(QDir().mkpath(home.path() + QStringLiteral("PrintFormatDJ/自定义打印格式/RKD单/")));
        // The hook stands in for the real file dialog: it records the request and returns a fixed
        // path as if the user had picked it.
        FileDialogRequest asked;
        SetFileDialogHook([&](const FileDialogRequest &r) { asked = r; return QStringLiteral("/x/y/chosen.kgr"); });
        child<QPushButton>(dlg, "btBrowse")->click();
        QCOMPARE(asked.title, QStringLiteral("选择“RKD单”打印格式文件"));
        QCOMPARE(asked.folder, home.path() + QStringLiteral("PrintFormatDJ/自定义打印格式/RKD单/"));
        // The request is for an open dialog, not a save dialog.
        QVERIFY(!asked.save);
        QCOMPARE(child<QLineEdit>(dlg, "EditFileName")->text(), QStringLiteral("/x/y/chosen.kgr"));

        child<QLineEdit>(dlg, "EditFileName")->setText(QStringLiteral("other.kgr"));
        child<QCheckBox>(dlg, "CheckPreview")->setChecked(false);
        child<QLineEdit>(dlg, "EditRows")->setText(QStringLiteral("9"));
        // Esc closes and keeps the values as the exit button does.
        dlg.reject();
        // The values land in the RKD section of the ini. AllCopies is never written because the
        // copies field is hidden for RKD.
        QCOMPARE(ini.readString(QStringLiteral("RKD"), QStringLiteral("FileName")), QStringLiteral("other.kgr"));
        QVERIFY(!ini.readBool(QStringLiteral("RKD"), QStringLiteral("Preview"), true));
        QCOMPARE(ini.readString(QStringLiteral("RKD"), QStringLiteral("AllRows")), QStringLiteral("9"));
        QVERIFY(!ini.valueExists(QStringLiteral("RKD"), QStringLiteral("AllCopies")));
        // The store is not touched by an operator.
        QCOMPARE(m_dm->MainConnection.scalar(QStringLiteral("select FileName from GG_PZ where ShortName='RKD'")).toString(),
                 QStringLiteral("global.kgr"));

        // Copies show only for LYD (empty copies read 1); DBD shows neither.
        TFormPrintFormat_ALL lyd(nullptr, QStringLiteral("LYD"), PrintFormatKind::Bill);
        // Of the three bill formats here, only LYD shows copies, and its null AllCopies from the
        // store displays as 1.
        QVERIFY(!child<QLineEdit>(lyd, "EditCopies")->isHidden());
        QCOMPARE(child<QLineEdit>(lyd, "EditCopies")->text(), QStringLiteral("1"));
        TFormPrintFormat_ALL dbd(nullptr, QStringLiteral("DBD"), PrintFormatKind::Bill);
        QVERIFY(child<QLineEdit>(dbd, "EditRows")->isHidden());
        // Accepting DBD writes no AllRows, because its rows field is hidden.
        dbd.accept();
        QVERIFY(!ini.valueExists(QStringLiteral("DBD"), QStringLiteral("AllRows")));
        // None of the steps above raised a message box.
        QCOMPARE(msgs.count(), 0);
    }

    // An operator's values that cannot be written are a failure the dialog
    // reports, naming the file; the values in use stay those of the file.
    void operatorSaveThatCannotBeWrittenIsReported()
    {
        TempHome home;
        // SQLite only, because the failure comes from the file system, not the database.
        open(DbEngine::SQLite);
        MsgRecorder msgs;
        Session().LoginName = QStringLiteral("张三");
        Session().OperatorCode = QStringLiteral("0101");
        IniFile &ini = PrintFormatIni();
        // The first write makes the ini file exist, so it can then be removed and replaced.
        QVERIFY(ini.writeString(QStringLiteral("RKD"), QStringLiteral("FileName"), QStringLiteral("mine.kgr")));
        // The file is replaced by a folder of the same name: no write can succeed.
        QVERIFY(QFile::remove(ini.fileName()));
        QVERIFY(QDir().mkpath(ini.fileName()));

        // The dialog's settings without a window; save reports a failure through the error
        // out-parameter instead of a message box.
        PrintFormatSetup setup(PrintFormatKind::Bill, QStringLiteral("RKD"));
        setup.fileName = QStringLiteral("other.kgr");
        QString error;
        QVERIFY(!setup.save(&error));
        // The error starts with the ini's full path in brackets, and the cause follows the colon.
        QVERIFY2(error.startsWith(QStringLiteral("打印格式设置文件[") + ini.fileName() + QStringLiteral("]无法写入：")),
                 qPrintable(error));
        // The file still reads mine.kgr, so the failed save left the earlier value in place.
        QCOMPARE(ini.readString(QStringLiteral("RKD"), QStringLiteral("FileName")), QStringLiteral("mine.kgr"));

        // The dialog shows it when it closes.
        TFormPrintFormat_ALL dlg(nullptr, QStringLiteral("RKD"), PrintFormatKind::Bill);
        child<QLineEdit>(dlg, "EditFileName")->setText(QStringLiteral("third.kgr"));
        // Accepting runs the same failing save, which shows up as one warning prefixed with the
        // save-failure text.
        dlg.accept();
        QCOMPARE(msgs.count(), 1);
        QVERIFY2(msgs.lastText().startsWith(QStringLiteral("保存失败！原因：打印格式设置文件[")), qPrintable(msgs.lastText()));
        QCOMPARE(msgs.seen().last().icon, MsgIcon::Warning);
        QVERIFY(QFileInfo(ini.fileName()).isDir());
    }

    void designerOpensExistingTemplatesOnly_data() { AddEngineColumn(); }
    void designerOpensExistingTemplatesOnly()
    {
        KG_ENGINE(engine);
        TempHome home;
        open(engine);
        MsgRecorder msgs;
        // Both this lowercase login and the capitalised one in the next test act as administrator,
        // as the global-format title shows.
        Session().LoginName = QStringLiteral("admin");
        QStringList opened;
        TFormPrintFormat_ALL dlg(nullptr, QStringLiteral("RKD"), PrintFormatKind::Bill);
        // Closes the designer the button opens, noting its file.
        auto closeDesignerSoon = [&] {
            // The zero-delay timer fires once the modal designer's event loop runs, so the
            // designer can be noted and closed and the click can return. It must be armed before
            // each click, because the click blocks.
            QTimer::singleShot(0, &dlg, [&] {
                for (TReportDesigner *d : dlg.findChildren<TReportDesigner *>()) {
                    // Designers from earlier clicks that are no longer visible are skipped, so
                    // each opened file is noted once.
                    if (!d->isVisible()) continue;
                    QVERIFY(d->isModal());
                    opened << d->fileName();
                    d->close();
                }
            });
        };
        QCOMPARE(dlg.windowTitle(), QStringLiteral("<<RKD单>>打印格式设置 ( 全局打印格式 )"));
        // The design button looks for the edit's file name, global.kgr, in the format folder.
        // Nothing is there yet, so a warning is shown and no designer opens.
        child<QPushButton>(dlg, "btDesign")->click();
        const QString path = home.path() + QStringLiteral("PrintFormatDJ/自定义打印格式/RKD单/global.kgr");
        QCOMPARE(msgs.lastText(), QStringLiteral("RKD单格式文件(") + path + QStringLiteral(")不存在！"));
        QCOMPARE(msgs.seen().last().icon, MsgIcon::Warning);
        QVERIFY(opened.isEmpty());
        ReportTemplate t;
        t.title = QStringLiteral("采购入库单");
        // A real template in the designer's format, so the second click can open it.
        writeFile(path, t.toJson());
        closeDesignerSoon();
        child<QPushButton>(dlg, "btDesign")->click();
        QCOMPARE(opened, QStringList{path});
        // Other kinds of files are not opened.
        writeFile(home.path() + QStringLiteral("PrintFormatDJ/自定义打印格式/RKD单/a.tvf"), "x");
        child<QLineEdit>(dlg, "EditFileName")->setText(QStringLiteral("a.tvf"));
        closeDesignerSoon();
        child<QPushButton>(dlg, "btDesign")->click();
        // Runs the pending timer. It finds no visible designer because none opened for the .tvf
        // file, so opened keeps its single entry.
        QCoreApplication::processEvents();
        QCOMPARE(opened.size(), 1);
    }

    void administratorStoresTheGlobalFormat_data() { AddEngineColumn(); }
    void administratorStoresTheGlobalFormat()
    {
        KG_ENGINE(engine);
        TempHome home;
        open(engine);
        MsgRecorder msgs;
        Db &db = m_dm->MainConnection;
        Session().LoginName = QStringLiteral("Admin");
        Session().CurrentZTName = QStringLiteral("演示帐套");
        // The workstation printed with the old template before.
        QCOMPARE(GetBillPrintFormat(QStringLiteral("RKD")).fileName.isEmpty(), false);

        // The file is placed in the format folder, so the save can read its bytes into the stored
        // FileData.
        writeFile(home.path() + QStringLiteral("PrintFormatDJ/自定义打印格式/RKD单/new.kgr"), "new template");
        {
            TFormPrintFormat_ALL dlg(nullptr, QStringLiteral("RKD"), PrintFormatKind::Bill);
            QCOMPARE(child<QLineEdit>(dlg, "EditFileName")->text(), QStringLiteral("global.kgr"));
            child<QLineEdit>(dlg, "EditFileName")->setText(QStringLiteral("new.kgr"));
            child<QCheckBox>(dlg, "CheckPreview")->setChecked(false);
            child<QLineEdit>(dlg, "EditRows")->setText(QStringLiteral("15"));
            // The exit button saves, just as Esc and accept do.
            child<QPushButton>(dlg, "btExit")->click();
        }
        QCOMPARE(msgs.count(), 0);
        // The store row now holds the new file name, preview 'F', rows 15, the file's bytes and an
        // AddDate other than the seeded one.
        auto row = db.firstRow(QStringLiteral("select * from GG_PZ where ShortName='RKD'"));
        QCOMPARE(row->text(QStringLiteral("FileName")), QStringLiteral("new.kgr"));
        QCOMPARE(row->text(QStringLiteral("Preview")), QStringLiteral("F"));
        QCOMPARE(row->value(QStringLiteral("AllRows")).toInt(), 15);
        QCOMPARE(row->value(QStringLiteral("FileData")).toByteArray(), QByteArray("new template"));
        QVERIFY(ParseDbDateTime(row->value(QStringLiteral("AddDate"))) != kLoaded);

        // Every workstation now prints the new template.
        Session().LoginName = QStringLiteral("李四");
        Session().OperatorCode = QStringLiteral("0102");
        // Operator 0102 is held to the global format, and the file he is given holds the stored
        // bytes and the stored preview.
        const PrintFormat pf = GetBillPrintFormat(QStringLiteral("RKD"));
        QFile f(pf.fileName);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("new template"));
        QVERIFY(!pf.preview);

        // A missing file and rows that are no number change neither the
        // stored template nor the stored rows.
        Session().LoginName = QStringLiteral("admin");
        {
            TFormPrintFormat_ALL dlg(nullptr, QStringLiteral("RKD"), PrintFormatKind::Bill);
            child<QLineEdit>(dlg, "EditFileName")->setText(QStringLiteral("missing.kgr"));
            child<QLineEdit>(dlg, "EditRows")->setText(QStringLiteral("abc"));
            // The close box of the shown dialog.
            dlg.show();
            // Closing the shown window is not refused, even with a missing file and rows that are
            // not a number.
            QVERIFY(dlg.close());
        }
        row = db.firstRow(QStringLiteral("select * from GG_PZ where ShortName='RKD'"));
        // The new file name is stored even though the file is missing, while the stored data and
        // rows keep their earlier values.
        QCOMPARE(row->text(QStringLiteral("FileName")), QStringLiteral("missing.kgr"));
        QCOMPARE(row->value(QStringLiteral("AllRows")).toInt(), 15);
        QCOMPARE(row->value(QStringLiteral("FileData")).toByteArray(), QByteArray("new template"));

        // Reports keep file, preview and template the same way.
        writeFile(home.path() + QStringLiteral("PrintFormatBB/自定义打印格式/库存明细表/kc.kgr"), "report");
        {
            TFormPrintFormat_ALL dlg(nullptr, QStringLiteral("KC001"), PrintFormatKind::Report);
            // Reports have no rows field.
            QVERIFY(child<QLineEdit>(dlg, "EditRows")->isHidden());
            child<QCheckBox>(dlg, "CheckPreview")->setChecked(true);
            dlg.accept();
        }
        row = db.firstRow(QStringLiteral("select * from GG_BB where ShortName='KC001'"));
        QCOMPARE(row->text(QStringLiteral("Preview")), QStringLiteral("T"));
        QCOMPARE(row->value(QStringLiteral("FileData")).toByteArray(), QByteArray("report"));
        // The seeded report row had no AddDate; the save set one.
        QVERIFY(!row->value(QStringLiteral("AddDate")).isNull());
    }

    // The administrator's save of a format the account set has no row for
    // stores nothing, and says so instead of reporting success.
    void administratorSaveOfAMissingFormatFails_data() { AddEngineColumn(); }
    void administratorSaveOfAMissingFormatFails()
    {
        KG_ENGINE(engine);
        TempHome home;
        open(engine);
        Session().LoginName = QStringLiteral("admin");
        // XSD has no row in GG_PZ after open, so the save has nothing to update.
        PrintFormatSetup setup(PrintFormatKind::Bill, QStringLiteral("XSD"));
        setup.fileName = QStringLiteral("x.kgr");
        QString error;
        QVERIFY(!setup.save(&error));
        QVERIFY(!error.isEmpty());
        // The failed save leaves no open transaction, so later statements on the connection do not
        // run inside it.
        QVERIFY(!m_dm->MainConnection.inTransaction());
    }
};

QTEST_MAIN(TestPrintFormatSetup)
#include "test_print_format_setup.moc"
