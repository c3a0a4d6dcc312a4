// The account-set switch: the chosen account set is connected and the user
// checked on a connection of its own; only a successful login moves the
// program over. Both engines; the dialog and the main window's handling.
#include "app/FormMain.h"
#include "core/accountset/SchemaVersion.h"
#include "core/files/Shell.h"
#include "core/session/LoginController.h"
#include "core/session/SessionState.h"
#include "maintenance/AccountSetSwitch.h"
#include "maintenance/TFormChangeZT.h"
#include "maintenance/TFormZT_Setup.h"
#include "support/LoginFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {
// Looks up a named descendant of the given type and stops the whole run with qFatal if none
// exists, so a renamed or retyped widget fails loudly instead of crashing on a null pointer later.
template <class T> T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w) qFatal("no child %s", name);
    return w;
}

// Two account sets: "甲" (SQLite, where the program is logged in as zs) and
// "乙" on the engine under test.
struct SwitchFixture {
    LoginFixture fx;
    AccountSetEntry second;
    // Builds 甲 on SQLite and 乙 on the engine under test, giving each a distinct DWMC so openUnit
    // can tell them apart, then logs in at index 0 as zs so every test starts with the program
    // working on 甲.
    explicit SwitchFixture(DbEngine engine)
    {
        fx.addAccountSet(QStringLiteral("甲"), DbEngine::SQLite, 1);
        fx.accountSet().exec(QStringLiteral("update GG_XTBL set DWMC=?"), {QStringLiteral("甲单位")});
        second = fx.addAccountSet(QStringLiteral("乙"), engine, 0);
        fx.accountSet().exec(QStringLiteral("update GG_XTBL set DWMC=?"), {QStringLiteral("乙单位")});
        // Holds any messages raised during the fixture's own login.
        MsgRecorder quiet;
        LoginController c;
        c.openLists();
        // A rejected fixture login stops the run, because every test relies on the program
        // starting on 甲 as zs.
        if (c.login(0, QStringLiteral("zs"), QStringLiteral("Ab12"), false) != LoginOutcome::Accepted)
            qFatal("fixture login failed");
        c.closeLists();
    }
    // Reads through the program's main connection, not the switch's, so it shows which account set
    // the program really works on after an attempt.
    QString openUnit() const
    {
        return FormDM->MainConnection.scalar(QStringLiteral("select DWMC from GG_XTBL")).toString();
    }
};

// Data setup for tests that vary only by engine; KG_ENGINE reads the engine of each row.
void addEngineRows() { AddEngineColumn(); }
} // namespace

class TestAccountSetSwitch : public QObject {
    Q_OBJECT
private slots:
    void aSuccessfulSwitchMovesTheProgram_data() { addEngineRows(); }
    // The login names and passwords contain apostrophes, so the user check must pass them as
    // values and not splice them into SQL text.
    void aSuccessfulSwitchMovesTheProgram()
    {
        KG_ENGINE(engine);
        SwitchFixture f(engine);
        // Taken before the switch and compared at the end.
        const QDate workDate = Session().WorkDate;
        MsgRecorder msgs;
        AccountSetSwitch sw;
        QVERIFY(sw.openList());
        QCOMPARE(sw.names(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
        QCOMPARE(sw.defaultIndex(), 0);
        QCOMPARE(sw.login(1, QStringLiteral("o'neil"), QStringLiteral("q'1")), AccountSetSwitch::Outcome::LoggedIn);
        // A result of 2 marks a move to the new account set; the dialog test shows 1 after a
        // failed attempt and 0 when nothing was tried.
        QCOMPARE(sw.result(), 2);
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(f.openUnit(), QStringLiteral("乙单位"));
        const SessionState &s = Session();
        QCOMPARE(s.CurrentZTName, QStringLiteral("乙"));
        QCOMPARE(s.DBType, int(engine));
        QCOMPARE(s.OperatorCode, QStringLiteral("0103"));
        QCOMPARE(s.OperatorName, QStringLiteral("O'Neil"));
        QCOMPARE(s.LoginName, QStringLiteral("o'neil"));
        QCOMPARE(s.DefaultCK, QStringLiteral("02"));
        // The infix is "2" followed by the engine number, so on the postgres row, engine 1, it is
        // "21".
        QCOMPARE(s.BillNoInfix, QStringLiteral("2") + QString::number(int(engine)));
        QCOMPARE(s.WorkDate, workDate); // the switch reads no server time
    }

    // Four failure cases, each run on both engines, give eight rows tagged like "sqlite wrong
    // password".
    void aFailedAttemptLeavesTheProgramWhereItWas_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        const QList<std::tuple<const char *, QString, QString, QString>> cases = {
            {"wrong password", "zs", "nope", "[登录密码]不正确,请重新填写!"},
            {"employee code", "0101", "Ab12", "[登录名称]不存在,请重新填写!"},
            {"disabled", "ls", "x", "员工[李四]已停止使用!"},
            {"empty name", "", "", "[登录名称]还没有填写呢!"},
        };
        for (const auto &[tag, name, password, message] : cases)
            for (int e : {0, 1}) QTest::addRow("%s %s", e ? "postgres" : "sqlite", tag) << e << name << password << message;
    }
    // Each failure must return Stay and show its own message under the "提示" caption.
    void aFailedAttemptLeavesTheProgramWhereItWas()
    {
        KG_ENGINE(engine);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        SwitchFixture f(engine);
        // A copy, so the fields can be compared after the attempt.
        const SessionState before = Session();
        MsgRecorder msgs;
        AccountSetSwitch sw;
        QVERIFY(sw.openList());
        QCOMPARE(sw.login(1, name, password), AccountSetSwitch::Outcome::Stay);
        QCOMPARE(msgs.lastText(), message);
        QCOMPARE(msgs.lastCaption(), QStringLiteral("提示"));
        QCOMPARE(sw.result(), 1);
        // The switch keeps its connection to 乙 open after a rejected user, so the next attempt can
        // reuse it.
        QVERIFY(sw.connected());
        // The program still works on 甲 as zs.
        QCOMPARE(f.openUnit(), QStringLiteral("甲单位"));
        const SessionState &s = Session();
        QCOMPARE(s.CurrentZTName, before.CurrentZTName);
        QCOMPARE(s.CurrentDBName, before.CurrentDBName);
        QCOMPARE(s.DBType, before.DBType);
        QCOMPARE(s.OperatorCode, before.OperatorCode);
        QCOMPARE(s.LoginName, before.LoginName);
        QCOMPARE(s.BillNoInfix, before.BillNoInfix);
    }

    void theAdministratorHasOneName_data() { addEngineRows(); }
    // Logging in as Admin takes operator code 000 and the name 管理员, while MenuRights carries over
    // from the session before the switch.
    void theAdministratorHasOneName()
    {
        KG_ENGINE(engine);
        SwitchFixture f(engine);
        MsgRecorder msgs;
        AccountSetSwitch sw;
        sw.openList();
        QCOMPARE(sw.login(1, QStringLiteral("Admin"), QStringLiteral("917")), AccountSetSwitch::Outcome::LoggedIn);
        // The name documents are made under is the login's.
        QCOMPARE(Session().OperatorCode, QStringLiteral("000"));
        QCOMPARE(Session().OperatorName, QStringLiteral("管理员"));
        QCOMPARE(Session().MenuRights, QStringLiteral("'A'")); // kept from before
    }

    // Runs on SQLite only. The first three wrong passwords each return Stay with one message.
    void theFourthWrongPasswordEndsIt()
    {
        SwitchFixture f(DbEngine::SQLite);
        MsgRecorder msgs;
        AccountSetSwitch sw;
        sw.openList();
        for (int i = 0; i < 3; ++i) QCOMPARE(sw.login(1, QStringLiteral("zs"), QStringLiteral("bad")), AccountSetSwitch::Outcome::Stay);
        QCOMPARE(msgs.count(), 3);
        // The fourth attempt returns Ended and adds no message, so the count stays at 3 and the
        // program remains on 甲.
        QCOMPARE(sw.login(1, QStringLiteral("zs"), QStringLiteral("bad")), AccountSetSwitch::Outcome::Ended);
        QCOMPARE(msgs.count(), 3);
        QCOMPARE(sw.result(), 1);
        QCOMPARE(f.openUnit(), QStringLiteral("甲单位"));
    }

    // Marked by a later program (GG_XTBL.SoftVersion) or upgraded by one
    // (its schema version).
    void anAccountSetOfALaterProgramIsNotUsed_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("bySchema");
        for (int e : {0, 1})
            for (bool bySchema : {false, true})
                QTest::addRow("%s %s", e ? "postgres" : "sqlite", bySchema ? "schema version" : "program mark")
                    << e << bySchema;
    }
    // Makes 乙 newer in one of two ways: a GG_SCHEMA row one above kAccountSetSchemaVersion, or a
    // SoftVersion of Ver99.0101.
    void anAccountSetOfALaterProgramIsNotUsed()
    {
        KG_ENGINE(engine);
        QFETCH(bool, bySchema);
        SwitchFixture f(engine);
        if (bySchema)
            f.fx.accountSet().exec(QStringLiteral("insert into GG_SCHEMA(VERSION,SM) values(?,?)"),
                                   {kAccountSetSchemaVersion + 1, QStringLiteral("以后的步骤")});
        else
            f.fx.accountSet().exec(QStringLiteral("update GG_XTBL set SoftVersion=?"), {QStringLiteral("Ver99.0101")});
        QStringList started;
        // Records each path the shell would open instead of opening it; returning true reports the
        // open as done.
        SetShellOpenHook([&](const QString &path) {
            started << path;
            return true;
        });
        MsgRecorder msgs;
        AccountSetSwitch sw;
        sw.openList();
        // A schema that is too new only refuses this account set (Stay). A program mark ends the
        // switch (Ended) and starts exactly one path through the shell.
        QCOMPARE(sw.login(1, QStringLiteral("zs"), QStringLiteral("Ab12")),
                 bySchema ? AccountSetSwitch::Outcome::Stay : AccountSetSwitch::Outcome::Ended);
        // Cleared right after the login so later tests open nothing through the hook.
        SetShellOpenHook({});
        QCOMPARE(sw.result(), 1);
        QVERIFY(msgs.lastText().startsWith(bySchema ? QStringLiteral("当前帐套的数据结构版本(") : QStringLiteral("当前软件版本过低！")));
        QCOMPARE(started.size(), bySchema ? 0 : 1);
        QCOMPARE(f.openUnit(), QStringLiteral("甲单位"));
        QCOMPARE(Session().CurrentZTName, QStringLiteral("甲"));
        QCOMPARE(Session().OperatorCode, QStringLiteral("0101"));
    }

    // Appends a third entry, 丙, at index 2 whose database file does not exist, so the attempt
    // fails at connecting, before any user check.
    void aChoiceThatCannotConnectStays()
    {
        SwitchFixture f(DbEngine::SQLite);
        AccountSetEntry broken;
        broken.mc = QStringLiteral("丙");
        broken.dbName1 = QStringLiteral("missing");
        f.fx.addListRow(broken);
        MsgRecorder msgs;
        AccountSetSwitch sw;
        sw.openList();
        QCOMPARE(sw.login(2, QStringLiteral("zs"), QStringLiteral("Ab12")), AccountSetSwitch::Outcome::Stay);
        QVERIFY(msgs.lastText().startsWith(QStringLiteral("当前所选帐套配置的数据库文件[")));
        // Unlike a rejected user, a failed connect leaves the switch without a connection.
        QVERIFY(!sw.connected());
        QCOMPARE(Session().CurrentZTName, QStringLiteral("甲"));
        QCOMPARE(f.openUnit(), QStringLiteral("甲单位"));
        // Choosing another one and logging in works.
        sw.choiceChanged();
        QCOMPARE(sw.login(1, QStringLiteral("zs"), QStringLiteral("Ab12")), AccountSetSwitch::Outcome::LoggedIn);
        QCOMPARE(f.openUnit(), QStringLiteral("乙单位"));
    }

    // Three fresh dialogs in turn: one closed without trying, one with a failed attempt, and one
    // that succeeds.
    void theDialog()
    {
        SwitchFixture f(DbEngine::SQLite);
        MsgRecorder msgs;
        {
            // Closed without a login: result 0.
            TFormChangeZT dlg;
            // The dialog is prefilled with the current login and the current account set, 甲.
            QCOMPARE(dlg.windowTitle(), QStringLiteral("帐套切换(断网重连)"));
            QCOMPARE(child<QLineEdit>(&dlg, "Edit_LoginName")->text(), QStringLiteral("zs"));
            QCOMPARE(child<QLineEdit>(&dlg, "Edit_Password")->text(), QStringLiteral("Ab12"));
            QCOMPARE(child<QComboBox>(&dlg, "ComboBox_ZT")->currentText(), QStringLiteral("甲"));
            QTest::mouseClick(child<QPushButton>(&dlg, "btExit"), Qt::LeftButton);
            QCOMPARE(dlg.result(), 0);
            // Closing without a login leaves no switch connection open.
            QVERIFY(!FormDM->ZTConnection.isOpen());
        }
        {
            // The manager opened from here leaves the program's account set
            // alone; the list is read again afterwards.
            TFormChangeZT dlg;
            // A zero-delay timer fires once the account-set manager's modal loop is running; it
            // inserts an entry and closes the manager.
            QTimer::singleShot(0, [] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *m = qobject_cast<TFormZT_Setup *>(w); m && m->isVisible()) {
                        QTest::mouseClick(m->findChild<QToolButton *>(QStringLiteral("nbInsert")), Qt::LeftButton);
                        m->close();
                    }
            });
            QTest::mouseClick(child<QPushButton>(&dlg, "btAccount"), Qt::LeftButton);
            // The list is read again after the manager closes, so the new entry makes three.
            QCOMPARE(child<QComboBox>(&dlg, "ComboBox_ZT")->count(), 3);
            QCOMPARE(f.openUnit(), QStringLiteral("甲单位"));
            // A failed attempt, then 退出: result 1.
            child<QComboBox>(&dlg, "ComboBox_ZT")->setCurrentIndex(1);
            child<QLineEdit>(&dlg, "Edit_Password")->setText(QStringLiteral("bad"));
            QTest::mouseClick(child<QPushButton>(&dlg, "btLogin"), Qt::LeftButton);
            // After the failed attempt the progress label reads 100%.
            QCOMPARE(child<QLabel>(&dlg, "lbMsg")->text(), QStringLiteral("100%"));
            QTest::mouseClick(child<QPushButton>(&dlg, "btExit"), Qt::LeftButton);
            QCOMPARE(dlg.result(), 1);
            QCOMPARE(f.openUnit(), QStringLiteral("甲单位"));
        }
        {
            // The prefilled zs/Ab12 with index 1 is enough to move to 乙 with result 2.
            TFormChangeZT dlg;
            child<QComboBox>(&dlg, "ComboBox_ZT")->setCurrentIndex(1);
            QTest::mouseClick(child<QPushButton>(&dlg, "btLogin"), Qt::LeftButton);
            QCOMPARE(dlg.result(), 2);
            QCOMPARE(f.openUnit(), QStringLiteral("乙单位"));
        }
    }

    // Grants the menu right so MenuItemClick opens the switch dialog. The timer then drives that
    // modal dialog to log into 乙, and the status panel and window title must follow.
    void theMainWindowFollowsTheSwitch()
    {
        SwitchFixture f(DbEngine::SQLite);
        Session().MenuRights = QStringLiteral("'XT_ChangeZT','XT_Backup'");
        MsgRecorder msgs;
        TFormMain w;
        QCOMPARE(w.statusPanelText(0), QStringLiteral("帐套名称：甲"));
        QTimer::singleShot(0, [] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<TFormChangeZT *>(top); d && d->isVisible()) {
                    d->findChild<QComboBox *>(QStringLiteral("ComboBox_ZT"))->setCurrentIndex(1);
                    QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btLogin")), Qt::LeftButton);
                }
        });
        w.MenuItemClick(QStringLiteral("XT_ChangeZT"));
        QCOMPARE(w.statusPanelText(0), QStringLiteral("帐套名称：乙"));
        QVERIFY(w.windowTitle().contains(QStringLiteral("乙单位")));
    }
};

// Creates the application object and runs every private slot above as a test, once per data row
// where a _data slot exists.
QTEST_MAIN(TestAccountSetSwitch)
#include "test_account_set_switch.moc"
