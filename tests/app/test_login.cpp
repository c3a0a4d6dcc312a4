// The login without its dialog, on both engines: the connection refusals,
// the user check with its messages and counting, the acceptance (login
// state, remembered logins, Default.ini, settings), the newer-data refusal,
// the user switch and the lock-screen test.
#include "core/accountset/SchemaVersion.h"
#include "core/session/DataModule.h"
#include "core/files/IniFile.h"
#include "core/session/LoginController.h"
#include "core/session/LoginText.h"
#include "core/files/Paths.h"
#include "core/session/SessionState.h"
#include "core/files/Shell.h"
#include "core/ui/AccountSetBoxes.h"
#include "core/session/UserSwitch.h"
#include "support/FakeRelayService.h"
#include "support/LoginFixture.h"
#include "support/OlderSchema.h"

#include <QFile>
#include <pwd.h>
#include <unistd.h>
#include <QTcpServer>

namespace {
// Appended to the two refusals about the account set's database file (not configured, and
// missing); it starts with two carriage returns, so the instruction sits below the refusal.
const QString kInstruction =
    QStringLiteral("\r\r请在当前窗口中点击[帐套]按钮，在弹出的[帐套管理]窗口中选中当前帐套，然后点击[浏览]按钮选择。");

// Gives each case two rows, one per engine, tagged "sqlite <tag>" and "postgres <tag>". The engine
// goes in as an int because the column is declared int.
void addCaseRows(const QList<std::tuple<const char *, QString, QString, QString>> &cases)
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    for (const auto &[tag, name, password, message] : cases) {
        QTest::addRow("sqlite %s", tag) << int(DbEngine::SQLite) << name << password << message;
        QTest::addRow("postgres %s", tag) << int(DbEngine::PostgreSQL) << name << password << message;
    }
}

// The server takes a free local port from port 0 and stops listening when it is destroyed on
// return. Nothing listens on the returned port just after, so a connection to it is refused.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Each GG_LOG row becomes a three-item list of BM, MC and CONTENT, ordered by LOGIN_TIME.
// userSwitch checks entries with contains(), so it does not depend on that order.
QList<QStringList> logRows(Db &db)
{
    QList<QStringList> out;
    for (const DbRow &r : db.rows(QStringLiteral("select BM, MC, CONTENT from GG_LOG order by LOGIN_TIME")))
        out << QStringList{r.text(QStringLiteral("BM")), r.text(QStringLiteral("MC")), r.text(QStringLiteral("CONTENT"))};
    return out;
}
} // namespace

// Drives LoginController, AccountSetConnector and UserSwitch directly, with no dialog. Each test
// builds its own home through LoginFixture or TempHome. MsgRecorder counts message boxes, so a
// test can tell a refusal that was shown apart from one left in refusal() for the dialog.
class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void listDatabaseUnreadable_data()
    {
        // exists=false writes no file; with exists=true the content is written as is, including
        // empty.
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << false << QByteArray();
        QTest::newRow("empty") << true << QByteArray();
        // Plain text repeated 200 times gives a file long enough to look like data but with no
        // database header.
        QTest::newRow("not a database") << true << QByteArray("this is no database file, just text ......").repeated(200);
    }
    // The list database is only read: a file that is missing, empty or no
    // database is reported and left exactly as it was.
    void listDatabaseUnreadable()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        TempHome home;
        TFormDM dm;
        // DataDir() may not exist in a fresh temporary home. It is created so the file can be
        // written and zt.db has a place.
        QDir().mkpath(DataDir());
        const QString path = DataDir() + QStringLiteral("zt.db");
        if (exists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // A -wal or -journal file beside zt.db would show that SQLite opened the file for writing.
        // The byte compare catches any rewrite of the file itself.
        const auto unchanged = [&] {
            QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
            QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
            QCOMPARE(QFileInfo::exists(path), exists);
            if (!exists) return;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        };
        MsgRecorder msgs;
        LoginController c;
        // The refusal is only recorded: msgs stays at 0. The text must be longer than the fixed
        // prefix, so a reason follows it.
        QVERIFY(!c.openLists());
        QCOMPARE(msgs.count(), 0);
        QVERIFY(c.refusal().text.startsWith(QStringLiteral("读取帐套配置信息失败！原因：")));
        QVERIFY(c.refusal().text.size() > QStringLiteral("读取帐套配置信息失败！原因：").size());
        QCOMPARE(c.refusal().caption, QStringLiteral("提示："));
        // With the list unreadable, no account sets are offered and remembered logins are not
        // opened either.
        QVERIFY(c.accountSets().isEmpty());
        QVERIFY(!c.loginsOpen());
        unchanged();
    }

    // Remembered logins that cannot be read leave the account sets usable;
    // the refusal is handed to the dialog, which shows it.
    void rememberedLoginsUnreadable()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), DbEngine::SQLite);
        // Dropping GG_DL makes only the remembered-login list unreadable; GG_ZT, the account-set
        // list, stays intact.
        fx.listDb().exec(QStringLiteral("drop table GG_DL"));
        MsgRecorder msgs;
        LoginController c;
        // openLists() still succeeds, because the account sets loaded; the GG_DL failure is only
        // kept in refusal().
        QVERIFY(c.openLists());
        QCOMPARE(c.accountSetNames(), QStringList{QStringLiteral("测试帐套")});
        QVERIFY(!c.loginsOpen());
        const QString start = QStringLiteral("读取登录名称列表失败！原因：");
        QVERIFY2(c.refusal().text.startsWith(start), qPrintable(c.refusal().text));
        QVERIFY(c.refusal().text.size() > start.size());
        QCOMPARE(c.refusal().caption, QStringLiteral("提示："));
        QCOMPARE(msgs.count(), 0);
        // The login itself goes on without remembering.
        QCOMPARE(c.login(0, QStringLiteral("zs"), QStringLiteral("Ab12"), true), LoginOutcome::Accepted);
        QVERIFY(c.refusal().isEmpty());
    }

    void connectionRefusals_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<QString>("dbName1");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("relayStatus");
        // '@' in a message is replaced by the fixture's home before comparing. In the server
        // column, CLOSED becomes a refused port and PORT becomes the test server's port.
        QTest::addColumn<QString>("message"); // "…" at the end: the text starts so
        QTest::newRow("file not configured") << false << "" << "" << ""
                                             << QStringLiteral("当前所选帐套没有配置数据库文件！") + kInstruction;
        QTest::newRow("file missing") << false << "nofile" << "" << ""
                                      << QStringLiteral("当前所选帐套配置的数据库文件[@data/nofile.db]不存在！")
                + kInstruction;
        QTest::newRow("file is no database") << false << "junk.db" << "" << "" << "数据库连接失败！原因：…";
        QTest::newRow("file is empty") << false << "empty.db" << "" << ""
                                       << QStringLiteral("数据库连接失败！原因：不是SQLite数据库文件：@data/empty.db");
        QTest::newRow("server refuses") << true << "" << "127.0.0.1,CLOSED" << "" << "数据库连接失败！原因：…";
        QTest::newRow("no such database") << true << "" << "127.0.0.1,PORT" << "" << "数据库连接失败！原因：…";
        // A relay status of "error|text" comes back as that text with "!" appended, as the
        // expected message shows.
        QTest::newRow("relay refuses") << true << "" << "db1.kgrelay.net,PORT" << "error|该账号已过期"
                                       << "该账号已过期!";
        // With an empty relay status the test points VendorWebHost at a closed port, so the relay
        // cannot be reached at all.
        QTest::newRow("relay unreachable") << true << "" << "db1.kgrelay.net,PORT" << "" << "读取服务器IP失败！";
    }
    void connectionRefusals()
    {
        QFETCH(bool, postgres);
        QFETCH(QString, dbName1);
        QFETCH(QString, server);
        QFETCH(QString, relayStatus);
        QFETCH(QString, message);
        // PostgreSQL rows need a live test server; without one they skip instead of failing.
        if (postgres && !PostgresAvailable()) QSKIP("no PostgreSQL test server");
        LoginFixture fx;
        FakeRelayService relay;
        relay.setAccount(QStringLiteral("db1.kgrelay.net"), relayStatus, QStringLiteral("127.0.0.1"));
        // The relay is only reachable when a status is set. Otherwise the host is a refused local
        // port, which gives the "relay unreachable" case.
        Session().VendorWebHost = relayStatus.isEmpty() ? QStringLiteral("http://127.0.0.1:%1").arg(closedPort())
                                                        : relay.host();
        QFile junk(DataDir() + QStringLiteral("junk.db"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray("not a database ").repeated(300));
        junk.close();
        QFile empty(DataDir() + QStringLiteral("empty.db"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();

        AccountSetEntry e;
        e.mc = QStringLiteral("坏帐套");
        // dbType 1 selects PostgreSQL and 0 SQLite. dbName2 names a PostgreSQL database that
        // should not exist, which gives the "no such database" row.
        e.isDefault = 1;
        e.dbType = postgres ? 1 : 0;
        e.dbName1 = dbName1;
        e.dbName2 = QStringLiteral("kg_no_such_db");
        e.userId = QStringLiteral("postgres");
        e.timeOut = 5;
        e.serverName = server;
        // closedPort() is called again here, so this port is separate from the one that may be in
        // VendorWebHost.
        e.serverName.replace(QLatin1String("CLOSED"), QString::number(closedPort()));
        e.serverName.replace(QLatin1String("PORT"), qEnvironmentVariable("KUGUAN_TEST_PGPORT"));
        fx.addListRow(e);

        MsgRecorder msgs;
        LoginController c;
        // Without this hookup the connector reports only through onNotice (see connectionDetails),
        // and msgs would stay at 0.
        ShowConnectorNoticesInBoxes(c.connector()); // as the login dialog does
        QVERIFY(c.openLists());
        QCOMPARE(c.login(0, QStringLiteral("admin"), QStringLiteral("917"), true), LoginOutcome::Stay);
        // Exactly one box per failed attempt. A connection refusal is shown at once with caption
        // "提示：" (with colon), unlike check refusals, which are left to the dialog with "提示".
        QCOMPARE(msgs.count(), 1);
        message.replace('@', fx.home());
        if (message.endsWith(QStringLiteral("…"))) {
            message.chop(1);
            QVERIFY2(msgs.lastText().startsWith(message), qPrintable(msgs.lastText()));
            QVERIFY(msgs.lastText().size() > message.size());
        } else {
            QCOMPARE(msgs.lastText(), message);
        }
        QCOMPARE(msgs.lastCaption(), QStringLiteral("提示："));
        QCOMPARE(msgs.seen().last().icon, MsgIcon::Warning);
        QVERIFY(!c.connected());
        // Nothing of the failed attempt stays: the main connection is closed, no login name is set
        // and no remembered row is written.
        QVERIFY(!FormDM->MainConnection.isOpen());
        QVERIFY(Session().LoginName.isEmpty());
        QCOMPARE(fx.listDb().scalar(QStringLiteral("select count(*) from GG_DL")).toInt(), 0);
        // Each further attempt connects again.
        QCOMPARE(c.login(0, QStringLiteral("admin"), QStringLiteral("917"), true), LoginOutcome::Stay);
        QCOMPARE(msgs.count(), 2);
        // A failed open leaves the files as they were: none made, none
        // turned into a database.
        QVERIFY(!QFileInfo::exists(DataDir() + QStringLiteral("nofile.db")));
        // empty.db stays at 0 bytes and is not turned into a database by opening it; junk.db keeps
        // its exact length.
        QCOMPARE(QFileInfo(DataDir() + QStringLiteral("empty.db")).size(), 0);
        QCOMPARE(QFileInfo(DataDir() + QStringLiteral("junk.db")).size(), 15 * 300);
    }

    void refusedLogins_data()
    {
        // Names are matched without regard to letter case ("Admin" finds the administrator) and by
        // employee code as well as login name. Passwords are compared case-sensitively: zs's
        // password is Ab12, so ab12 is refused.
        addCaseRows({
            {"empty name", QString(), QStringLiteral("917"), QStringLiteral("[登录名称]还没有填写呢!")},
            {"blank name", QStringLiteral("   "), QStringLiteral("917"), QStringLiteral("[登录名称]还没有填写呢!")},
            {"unknown name", QStringLiteral("nobody"), QStringLiteral("x"), QStringLiteral("[登录名称]不存在,请重新填写!")},
            {"quotes in the name", QStringLiteral("x' or '1'='1"), QStringLiteral("x"),
             QStringLiteral("[登录名称]不存在,请重新填写!")},
            {"disabled employee", QStringLiteral("ls"), QStringLiteral("x"), QStringLiteral("员工[李四]已停止使用!")},
            {"disabled employee by code", QStringLiteral("0102"), QStringLiteral("x"),
             QStringLiteral("员工[李四]已停止使用!")},
            {"password letter case", QStringLiteral("zs"), QStringLiteral("ab12"),
             QStringLiteral("[登录密码]不正确,请重新填写!")},
            {"admin wrong password", QStringLiteral("Admin"), QStringLiteral("9170"),
             QStringLiteral("[登录密码]不正确,请重新填写!")},
        });
    }
    void refusedLogins()
    {
        KG_ENGINE(engine);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), engine);
        Session().MenuRights = QStringLiteral("'before'");
        MsgRecorder msgs;
        LoginController c;
        QVERIFY(c.openLists());
        QCOMPARE(c.login(0, name, password, true), LoginOutcome::Stay);
        // The refusal is the dialog's to show.
        QCOMPARE(msgs.count(), 0);
        // The controller shows nothing; the text and the caption without a colon are returned for
        // the dialog to display.
        QCOMPARE(c.refusal().text, message);
        QCOMPARE(c.refusal().caption, QStringLiteral("提示"));
        QVERIFY(!c.softwareTooOld());
        // The check happens after a successful connection, which stays open after the refusal.
        QVERIFY(c.connected());
        const SessionState &s = Session();
        QVERIFY(s.LoginName.isEmpty());
        QVERIFY(s.LoginPassword.isEmpty());
        QVERIFY(s.OperatorCode.isEmpty());
        QCOMPARE(s.MenuRights, QStringLiteral("'before'"));
        QVERIFY(s.BillNoInfix.isEmpty());
        QCOMPARE(fx.listDb().scalar(QStringLiteral("select count(*) from GG_DL")).toInt(), 0);
        // A refused login writes no LoginName to Default.ini.
        QVERIFY(!DefaultIni().valueExists(QStringLiteral("Public"), QStringLiteral("LoginName")));
    }

    void acceptedLogins_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<QString>("menuRights");
        QTest::addColumn<QString>("defaultCK");
        // Columns: tag, name, password, operator code, operator name, expected MenuRights,
        // expected DefaultCK. The administrator keeps the preset 'before' rights and DefaultCK
        // "07". Employees get their own values; o'neil's rights are empty.
        const QList<QStringList> cases{
            {"ADMIN with the default password", "ADMIN", "917", "000", "管理员", "'before'", "07"},
            {"login name", "zs", "Ab12", "0101", "张三", "'A'", "01"},
            {"login name in other letter case", "ZS", "Ab12", "0101", "张三", "'A'", "01"},
            {"employee code", "0101", "Ab12", "0101", "张三", "'A'", "01"},
            {"quotes in name and password", "o'neil", "q'1", "0103", "O'Neil", "", "02"},
        };
        // The tag treats engine value 0 as sqlite and any other value as postgres.
        for (int engine : {int(DbEngine::SQLite), int(DbEngine::PostgreSQL)})
            for (const QStringList &c : cases)
                QTest::addRow("%s %s", engine ? "postgres" : "sqlite", qPrintable(c[0]))
                    << engine << c[1] << c[2] << c[3] << c[4] << c[5] << c[6];
    }
    void acceptedLogins()
    {
        KG_ENGINE(engine);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, code);
        QFETCH(QString, operatorName);
        QFETCH(QString, menuRights);
        QFETCH(QString, defaultCK);
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), engine);
        SessionState &s = Session();
        // Preset so the administrator rows can show that his login leaves these two fields as they
        // were.
        s.MenuRights = QStringLiteral("'before'");
        s.DefaultCK = QStringLiteral("07");
        MsgRecorder msgs;
        LoginController c;
        QVERIFY(c.openLists());
        // remember=false, so the remembered row below must hold no password.
        QCOMPARE(c.login(0, name, password, false), LoginOutcome::Accepted);
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(s.LoginName, name);
        QCOMPARE(s.LoginPassword, password);
        QCOMPARE(s.OperatorCode, code);
        QCOMPARE(s.OperatorName, operatorName);
        QCOMPARE(s.MenuRights, menuRights);
        QCOMPARE(s.DefaultCK, defaultCK);
        QCOMPARE(s.CurrentZTName, QStringLiteral("测试帐套"));
        QCOMPARE(s.DBType, int(engine));
        // The infix is the account set's position digit followed by the engine number. For
        // example, the first set on PostgreSQL gives "1" + "1" = "11"; secondAccountSetPosition
        // shows a "2" for the second set.
        QCOMPARE(s.BillNoInfix, QStringLiteral("1") + QString::number(int(engine)));
        QVERIFY(s.WorkDate.isValid());
        QCOMPARE(s.UnitFullName, QStringLiteral("测试单位")); // the settings are loaded
        QCOMPARE(s.QtyDecimals, 2);
        QVERIFY(FormDM->MainConnection.isOpen());
        // The accepted login name is written to Default.ini in the home, section Public.
        QCOMPARE(IniFile(fx.home() + QStringLiteral("Default.ini"))
                     .readString(QStringLiteral("Public"), QStringLiteral("LoginName")),
                 name);
        // Remembered: the operator's row, and the administrator's offered row
        // when someone else logged in first.
        const auto dl = RememberedLogins(fx.listDb()).load();
        // The administrator alone leaves one row. Any other operator leaves two: the offered
        // administrator row at index 0 and his own at index 1.
        QCOMPARE(dl.size(), code == QLatin1String("000") ? 1 : 2);
        const RememberedLogin &mine = dl[code == QLatin1String("000") ? 0 : 1];
        QCOMPARE(mine.BM, code);
        QCOMPARE(mine.MC, operatorName);
        QCOMPARE(mine.DLMC, name);
        QVERIFY(!mine.JZMM);
        QVERIFY(mine.MM.isEmpty());
        if (dl.size() == 2) {
            // The administrator row offered in an empty list is kept with its password, which
            // password() returns as 917.
            QCOMPARE(dl[0].DLMC, QStringLiteral("admin"));
            QCOMPARE(dl[0].password(), QStringLiteral("917"));
        }
    }

    void demoHome()
    {
        TempHome home;
        // ResetSession() runs before and after so session fields from other tests do not leak in
        // or out.
        PrepareDemoHome(home.path());
        ResetSession();
        TFormDM dm;
        MsgRecorder msgs;
        LoginController c;
        QVERIFY(c.openLists());
        QCOMPARE(c.accountSetNames(), QStringList{QStringLiteral("演示帐套")});
        QCOMPARE(c.defaultAccountSet(), 0);
        QCOMPARE(c.login(0, QStringLiteral("zw"), QStringLiteral("123"), true), LoginOutcome::Accepted);
        QCOMPARE(Session().OperatorName, QStringLiteral("张伟"));
        QCOMPARE(Session().CurrentDBName, home.path() + QStringLiteral("data/demo.db"));
        QCOMPARE(Session().BillNoInfix, QStringLiteral("10"));
        // The second controller must find no database open from the first login.
        CloseDatabase();
        LoginController again;
        QVERIFY(again.openLists());
        // "SL" is the disabled employee's name in other letter case; the refusal names her, which
        // shows the name was matched.
        QCOMPARE(again.login(0, QStringLiteral("SL"), QStringLiteral("123"), false), LoginOutcome::Stay);
        QCOMPARE(again.refusal().text, QStringLiteral("员工[孙丽]已停止使用!"));
        // The same controller accepts a later login and clears the earlier refusal.
        QCOMPARE(again.login(0, QStringLiteral("admin"), QStringLiteral("917"), false), LoginOutcome::Accepted);
        QVERIFY(again.refusal().isEmpty());
        QCOMPARE(Session().UnitFullName, QStringLiteral("华东精密机械有限公司"));
        ResetSession();
    }

    void administratorPassword_data() { AddEngineColumn(); }
    void administratorPassword()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), engine);
        // A non-empty AdminPassword in GG_XTBL replaces the default 917 for the administrator.
        fx.accountSet().exec(QStringLiteral("update GG_XTBL set AdminPassword=?"), {QStringLiteral("Boss")});
        MsgRecorder msgs;
        LoginController c;
        QVERIFY(c.openLists());
        // With a password set, 917 no longer opens the door.
        QCOMPARE(c.login(0, QStringLiteral("admin"), QStringLiteral("917"), false), LoginOutcome::Stay);
        QCOMPARE(c.refusal().text, QStringLiteral("[登录密码]不正确,请重新填写!"));
        QCOMPARE(c.login(0, QStringLiteral("admin"), QStringLiteral("Boss"), false), LoginOutcome::Accepted);
        QCOMPARE(Session().OperatorCode, QStringLiteral("000"));
    }

    void wrongPasswordCounting_data() { AddEngineColumn(); }
    void wrongPasswordCounting()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), engine);
        MsgRecorder msgs;
        LoginController c;
        QVERIFY(c.openLists());
        const QString wrong = QStringLiteral("[登录密码]不正确,请重新填写!");
        // First wrong password: count 1.
        QCOMPARE(c.login(0, QStringLiteral("zs"), QStringLiteral("no"), false), LoginOutcome::Stay);
        QCOMPARE(c.refusal().text, wrong);
        // A mistyped name, an empty name and a disabled employee do not count.
        QCOMPARE(c.login(0, QStringLiteral("zz"), QStringLiteral("no"), false), LoginOutcome::Stay);
        QVERIFY(!c.refusal().isEmpty());
        QCOMPARE(c.login(0, QString(), QStringLiteral("no"), false), LoginOutcome::Stay);
        QVERIFY(!c.refusal().isEmpty());
        QCOMPARE(c.login(0, QStringLiteral("ls"), QStringLiteral("no"), false), LoginOutcome::Stay);
        QVERIFY(!c.refusal().isEmpty());
        QCOMPARE(c.wrongPasswords(), 1);
        // A wrong password for a different name still counts: 2.
        QCOMPARE(c.login(0, QStringLiteral("admin"), QStringLiteral("no"), false), LoginOutcome::Stay);
        QCOMPARE(c.refusal().text, wrong);
        // The third wrong password gives up without a message.
        QCOMPARE(c.login(0, QStringLiteral("zs"), QStringLiteral("no"), false), LoginOutcome::Cancelled);
        QVERIFY(c.refusal().isEmpty());
        QCOMPARE(msgs.count(), 0);
        QVERIFY(Session().LoginName.isEmpty());
        QVERIFY(Session().OperatorCode.isEmpty());
    }

    void errorBeforeThePasswordRefuses_data() { AddEngineColumn(); }
    void errorBeforeThePasswordRefuses()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), engine);
        // Without BM_YG and GG_XTBL the lookup itself fails, for an employee and for the
        // administrator alike.
        fx.accountSet().exec(QStringLiteral("drop table BM_YG"));
        fx.accountSet().exec(QStringLiteral("drop table GG_XTBL"));
        MsgRecorder msgs;
        LoginController c;
        QVERIFY(c.openLists());
        for (const QString &name : {QStringLiteral("zs"), QStringLiteral("admin")}) {
            QCOMPARE(c.login(0, name, QStringLiteral("917"), true), LoginOutcome::Stay);
            // A failed check gives the "login check failed" prefix plus a reason. Even admin with
            // 917 is refused rather than accepted by default.
            QVERIFY2(c.refusal().text.startsWith(QStringLiteral("登录检查失败！原因：")), qPrintable(c.refusal().text));
            QCOMPARE(c.refusal().caption, QStringLiteral("提示"));
        }
        // Check failures are not wrong passwords and never add to the count.
        QCOMPARE(c.wrongPasswords(), 0);
        QVERIFY(Session().LoginName.isEmpty());
        QVERIFY(Session().OperatorCode.isEmpty());
        QCOMPARE(fx.listDb().scalar(QStringLiteral("select count(*) from GG_DL")).toInt(), 0);
    }

    void newerAccountSetIsRefused_data() { AddEngineColumn(); }
    void newerAccountSetIsRefused()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), engine);
        // The stored SoftVersion is set higher than the program's own, which makes the set count
        // as written by newer software.
        fx.accountSet().exec(QStringLiteral("update GG_XTBL set SoftVersion=?"), {QStringLiteral("Ver16.0101")});
        QStringList started;
        SetShellOpenHook([&](const QString &path) {
            started << path;
            return true;
        });
        MsgRecorder msgs;
        LoginController c;
        QVERIFY(c.openLists());
        QCOMPARE(c.login(0, QStringLiteral("admin"), QStringLiteral("917"), false), LoginOutcome::Cancelled);
        // The hook is reset right after the login so later tests use the normal shell open.
        SetShellOpenHook({});
        // The dialog says so and starts the updater (ShowSoftwareTooOld).
        QVERIFY(c.softwareTooOld());
        // Cancelled with an empty refusal and no box: the dialog is expected to read
        // softwareTooOld() and act on it.
        QVERIFY(c.refusal().isEmpty());
        QCOMPARE(msgs.count(), 0);
        QVERIFY(started.isEmpty());
        // The connection is closed again and LoginRefused is set in the session.
        QVERIFY(!FormDM->MainConnection.isOpen());
        QVERIFY(Session().LoginRefused);
    }

    void rememberedPasswords()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), DbEngine::SQLite);
        {
            LoginController c;
            QVERIFY(c.openLists());
            // An empty list offers the administrator with 917 remembered.
            QCOMPARE(c.logins().size(), 1);
            QCOMPARE(c.logins()[0].BM, QStringLiteral("000"));
            QCOMPARE(c.logins()[0].MM, QStringLiteral("834"));
            QCOMPARE(c.logins()[0].password(), QStringLiteral("917"));
            // Nothing is stored before a login is accepted.
            QCOMPARE(fx.listDb().scalar(QStringLiteral("select count(*) from GG_DL")).toInt(), 0);
            QCOMPARE(c.login(0, QStringLiteral("admin"), QStringLiteral("917"), true), LoginOutcome::Accepted);
            // closeLists() before CloseDatabase() ends this controller's use of the list before
            // the next one opens it.
            c.closeLists();
        }
        CloseDatabase();
        {
            LoginController c;
            QVERIFY(c.openLists());
            QCOMPARE(c.login(0, QStringLiteral("o'neil"), QStringLiteral("q'1"), true), LoginOutcome::Accepted);
            c.closeLists();
        }
        auto dl = RememberedLogins(fx.listDb()).load();
        QCOMPARE(dl.size(), 2);
        QCOMPARE(dl[1].BM, QStringLiteral("0103"));
        // Remembering stores the flag as 'T' in JZMM and MM in a form other than the plain
        // password; password() restores "q'1", quote included.
        QVERIFY(dl[1].JZMM);
        QVERIFY(dl[1].MM != QStringLiteral("q'1"));
        QCOMPARE(dl[1].password(), QStringLiteral("q'1"));
        QCOMPARE(fx.listDb().scalar(QStringLiteral("select JZMM from GG_DL where BM='0103'")).toString(),
                 QStringLiteral("T"));
        CloseDatabase();
        {
            // Logging in without 记住密码 forgets the password.
            LoginController c;
            QVERIFY(c.openLists());
            // findLogin matches the name without regard to letter case and returns the list index:
            // 1, after the administrator row.
            QCOMPARE(c.findLogin(QStringLiteral("O'NEIL")), 1);
            QCOMPARE(c.login(0, QStringLiteral("o'neil"), QStringLiteral("q'1"), false), LoginOutcome::Accepted);
            // clearLogins() empties the in-memory list and GG_DL alike, as the zero count after
            // the block shows.
            c.clearLogins(); // 清空列表
            QVERIFY(c.logins().isEmpty());
        }
        QCOMPARE(fx.listDb().scalar(QStringLiteral("select count(*) from GG_DL")).toInt(), 0);
    }

    void forgottenPassword()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), DbEngine::SQLite);
        LoginController c;
        QVERIFY(c.openLists());
        QCOMPARE(c.login(0, QStringLiteral("zs"), QStringLiteral("Ab12"), true), LoginOutcome::Accepted);
        CloseDatabase();
        LoginController again;
        QVERIFY(again.openLists());
        // A later login without remembering keeps the row but empties MM and sets JZMM to 'F'.
        QCOMPARE(again.login(0, QStringLiteral("zs"), QStringLiteral("Ab12"), false), LoginOutcome::Accepted);
        const auto row = fx.listDb().firstRow(QStringLiteral("select MM, JZMM from GG_DL where BM='0101'"));
        QVERIFY(row);
        QVERIFY(row->text(QStringLiteral("MM")).isEmpty());
        QCOMPARE(row->text(QStringLiteral("JZMM")), QStringLiteral("F"));
    }

    void secondAccountSetPosition_data() { AddEngineColumn(); }
    void secondAccountSetPosition()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        // The third argument marks the set that defaultAccountSet() returns, here the second one
        // (index 1).
        fx.addAccountSet(QStringLiteral("一号"), DbEngine::SQLite, 0);
        fx.addAccountSet(QStringLiteral("二号"), engine, 1);
        LoginController c;
        QVERIFY(c.openLists());
        QCOMPARE(c.accountSetNames(), (QStringList{QStringLiteral("一号"), QStringLiteral("二号")}));
        QCOMPARE(c.defaultAccountSet(), 1);
        MsgRecorder msgs;
        // The MsgRecorder exists only from here on, so only the login's boxes could be counted;
        // none are checked here.
        QCOMPARE(c.login(1, QStringLiteral("admin"), QStringLiteral("917"), false), LoginOutcome::Accepted);
        // The second set's infix starts with "2": on SQLite, "20".
        QCOMPARE(Session().BillNoInfix, QStringLiteral("2") + QString::number(int(engine)));
        QCOMPARE(Session().CurrentZTName, QStringLiteral("二号"));
    }

    void connectionDetails()
    {
        LoginFixture fx;
        AccountSetEntry e = fx.addAccountSet(QStringLiteral("测试帐套"), DbEngine::SQLite);
        // A timeout of 0 is replaced by 15 seconds. That value goes to onConnectStart and to
        // timeoutSeconds().
        e.timeOut = 0;
        int started = -1, ended = 0;
        AccountSetConnector conn(FormDM->MainConnection);
        // started begins at -1, so the compare shows the start callback ran. ended counts the end
        // callbacks.
        conn.onConnectStart = [&](int t) { started = t; };
        conn.onConnectEnd = [&] { ++ended; };
        QVERIFY(conn.connect(e));
        QCOMPARE(conn.timeoutSeconds(), 15);
        QCOMPARE(started, 15);
        QCOMPARE(ended, 1);
        // For SQLite the database path is the home's data directory, then dbName1, then ".db".
        QCOMPARE(Session().CurrentDBName, fx.home() + QStringLiteral("data/") + e.dbName1 + QStringLiteral(".db"));
        // An empty choice does nothing.
        e.mc.clear();
        // An entry with an empty name returns false without connecting; ended stays at 1, so no
        // start or end callbacks run.
        QVERIFY(!conn.connect(e));
        QCOMPARE(ended, 1);
        // A refusal goes to onNotice when it happens; the connector shows nothing.
        MsgRecorder msgs;
        QStringList notices;
        // With onNotice set and no boxes hooked up, the missing-file refusal arrives as exactly
        // one notice string and msgs stays at 0.
        conn.onNotice = [&](const QString &text) { notices << text; };
        e.mc = QStringLiteral("测试帐套");
        e.dbName1 = QStringLiteral("gone");
        QVERIFY(!conn.connect(e));
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0].startsWith(QStringLiteral("当前所选帐套配置的数据库文件[")), qPrintable(notices.value(0)));
        QCOMPARE(msgs.count(), 0);
    }

    // An account set written before a catalogue column existed gets it when
    // the login connects it, and its rows stay.
    // A demo set of an older program, opened by the login: it gains the
    // tables, columns and indexes it lacks and keeps every row; the SQLite
    // file is copied first; the next login finds nothing to do.
    void olderSetIsBroughtUp_data() { AddEngineColumn(); }
    void olderSetIsBroughtUp()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        // The fourth argument builds the set in its older form. Rows go in before
        // MakeVersionZeroSet so that they come from the older program.
        const AccountSetEntry e = fx.addAccountSet(QStringLiteral("旧帐套"), engine, 1, true);
        Db &old = fx.accountSet();
        old.exec(QStringLiteral("insert into TKD_ZB(ID) values('OLD1')"));
        old.exec(QStringLiteral("insert into PDD_FB(CKBM,XH,SPBM,SPMC,SPSL) values('01',1,'01001','螺栓',3.5)"));
        old.exec(QStringLiteral("insert into PDD_FB(CKBM,XH,SPBM,SPMC,SPSL) values('01',2,'01002','螺母',7)"));
        old.exec(QStringLiteral("insert into GG_LOG_BF(BF_FILE) values('a.bak')"));
        MakeVersionZeroSet(old);
        // Precondition: the catalogue column that the upgrade must add is absent.
        QVERIFY(!old.columnNames(QStringLiteral("TKD_ZB")).contains(QStringLiteral("ID_CKD"), Qt::CaseInsensitive));
        const SetContents before = ReadContents(old);
        const QDir data(DataDir());
        const QStringList bakFilter{QStringLiteral("*.bak")};
        QVERIFY(data.entryList(bakFilter, QDir::Files).isEmpty());

        MsgRecorder msgs;
        {
            LoginController c;
            QVERIFY(c.openLists());
            QCOMPARE(c.login(0, QStringLiteral("admin"), QStringLiteral("917"), false), LoginOutcome::Accepted);
        }
        QCOMPARE(msgs.count(), 0);
        Db &db = FormDM->MainConnection;
        QVERIFY(db.columnNames(QStringLiteral("TKD_ZB")).contains(QStringLiteral("ID_CKD"), Qt::CaseInsensitive));
        // The added column is NULL for the row that existed before it.
        QVERIFY(db.scalar(QStringLiteral("select ID_CKD from TKD_ZB where ID='OLD1'")).isNull());
        QCOMPARE(ReadSchemaVersion(db), kAccountSetSchemaVersion);
        // Every row is there as it was, and the set is what a new one is.
        QCOMPARE(RowsOver(db, before.columns), before.rows);
        // Two distinct IDs for the two PDD_FB rows: each old row gets its own ID.
        QCOMPARE(db.scalar(QStringLiteral("select count(distinct ID) from PDD_FB")).toInt(), 2);
        {
            QTemporaryDir dir;
            Db fresh(QStringLiteral("fresh"));
            // A fresh set built in a temporary directory is the reference: the upgraded set must
            // match its schema shape and its catalogue.
            OpenFreshAccountSet(fresh, engine, dir.path());
            QCOMPARE(SchemaShape(db), SchemaShape(fresh));
            QCOMPARE(CatalogueCopy(db), CatalogueCopy(fresh));
        }
        // The file as it was before, beside the set.
        const QStringList copies = data.entryList(bakFilter, QDir::Files);
        // Only SQLite gets a file copy; for PostgreSQL no .bak file appears.
        if (engine == DbEngine::SQLite) {
            QCOMPARE(copies.size(), 1);
            const QString setFile = AccountSetConnector::CompleteSqlitePath(e.dbName1);
            // The copy is named after the set file, followed by ".schema0-", and is readable by
            // the owner only (mode 0600).
            QVERIFY2(copies[0].startsWith(QFileInfo(setFile).fileName() + QStringLiteral(".schema0-")), qPrintable(copies[0]));
            QCOMPARE(FileModeBits(data.filePath(copies[0])), 0600);
            Db copy(QStringLiteral("copy"));
            // Opened read-only, the copy still has the old rows and schema version 0.
            copy.openSqliteReadOnly(data.filePath(copies[0]));
            QCOMPARE(ReadContents(copy).rows, before.rows);
            QCOMPARE(ReadSchemaVersion(copy), 0);
            copy.close();
        } else {
            QVERIFY(copies.isEmpty());
        }

        // A second login changes nothing.
        const SetContents upgraded = ReadContents(db);
        const QStringList shape = SchemaShape(db);
        const QStringList catalogue = CatalogueCopy(db);
        {
            LoginController c;
            QVERIFY(c.openLists());
            QCOMPARE(c.login(0, QStringLiteral("admin"), QStringLiteral("917"), false), LoginOutcome::Accepted);
        }
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(SchemaShape(db), shape);
        QCOMPARE(ReadContents(db).rows, upgraded.rows);
        QCOMPARE(CatalogueCopy(db), catalogue);
        QCOMPARE(data.entryList(bakFilter, QDir::Files), copies);
    }

    // A set that a newer program has upgraded is refused before anything of
    // it changes.
    void newerSchemaIsRefused_data() { AddEngineColumn(); }
    void newerSchemaIsRefused()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), engine);
        Db &set = fx.accountSet();
        set.exec(QStringLiteral("alter table TKD_ZB drop column ID_CKD"));
        // A schema version one above kAccountSetSchemaVersion marks the set as upgraded by newer
        // software.
        set.exec(QStringLiteral("insert into GG_SCHEMA(VERSION,SM) values(?,?)"),
                 {kAccountSetSchemaVersion + 1, QStringLiteral("以后的步骤")});
        const QStringList shape = SchemaShape(set);
        MsgRecorder msgs;
        LoginController c;
        ShowConnectorNoticesInBoxes(c.connector()); // as the login dialog does
        QVERIFY(c.openLists());
        QCOMPARE(c.login(0, QStringLiteral("zs"), QStringLiteral("Ab12"), false), LoginOutcome::Stay);
        // This refusal comes from the connector as a box. It states both versions, the set's
        // (newer) one first.
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("当前帐套的数据结构版本(%1)高于本软件所能使用的版本(%2)，它已由更新版本的"
                                                 "软件升级，本软件不能打开！\r为了保证数据的一致性，请您升级到最新版本。")
                                      .arg(kAccountSetSchemaVersion + 1)
                                      .arg(kAccountSetSchemaVersion));
        QCOMPARE(msgs.lastCaption(), QStringLiteral("提示："));
        // The refusal comes before anything is written: no open connection, no operator, the same
        // shape and no backup file.
        QVERIFY(!FormDM->MainConnection.isOpen());
        QVERIFY(Session().OperatorCode.isEmpty());
        QCOMPARE(SchemaShape(set), shape);
        QVERIFY(QDir(DataDir()).entryList({QStringLiteral("*.bak")}, QDir::Files).isEmpty());
    }

    void relayedServerWithPort()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server");
        LoginFixture fx;
        AccountSetEntry e = fx.addAccountSet(QStringLiteral("远程帐套"), DbEngine::PostgreSQL);
        // ServerName is "host,port". The host is resolved through the relay; the port after the
        // comma is kept.
        fx.listDb().exec(QStringLiteral("update GG_ZT set ServerName=?"),
                         {QStringLiteral("db1.kgrelay.net,") + qEnvironmentVariable("KUGUAN_TEST_PGPORT")});
        FakeRelayService relay;
        // Status "ok|" makes the relay answer with the address 127.0.0.1.
        relay.setAccount(QStringLiteral("db1.kgrelay.net"), QStringLiteral("ok|"), QStringLiteral("127.0.0.1"));
        Session().VendorWebHost = relay.host();
        MsgRecorder msgs;
        LoginController c;
        QVERIFY(c.openLists());
        QCOMPARE(c.login(0, QStringLiteral("zs"), QStringLiteral("Ab12"), false), LoginOutcome::Accepted);
        QCOMPARE(msgs.count(), 0);
        // The login makes exactly two requests to the relay.
        QCOMPARE(relay.requests().size(), 2);
        // The connection goes to the address the relay returned, on the port from ServerName.
        QCOMPARE(FormDM->MainConnection.handle().hostName(), QStringLiteral("127.0.0.1"));
        QCOMPARE(FormDM->MainConnection.handle().port(), qEnvironmentVariable("KUGUAN_TEST_PGPORT").toInt());
    }

    void operatingSystemUser()
    {
        const QString socket = qEnvironmentVariable("KUGUAN_TEST_PGSOCKET");
        if (!PostgresAvailable() || socket.isEmpty()) QSKIP("no PostgreSQL test server with a socket");
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("本机帐套"), DbEngine::PostgreSQL);
        // Empty UserID and UserPass with a socket directory as server: the connection goes through
        // the local socket.
        fx.listDb().exec(QStringLiteral("update GG_ZT set UserID='', UserPass='', ServerName=?"),
                         {socket + QLatin1Char(',') + qEnvironmentVariable("KUGUAN_TEST_PGPORT")});
        MsgRecorder msgs;
        LoginController c;
        QVERIFY(c.openLists());
        QCOMPARE(c.login(0, QStringLiteral("admin"), QStringLiteral("917"), false), LoginOutcome::Accepted);
        const QString user = FormDM->MainConnection.scalar(QStringLiteral("select current_user")).toString();
        // The database user is the effective operating-system user of this process.
        QCOMPARE(user, QString::fromLocal8Bit(getpwuid(geteuid())->pw_name));
    }

    void md5UserName()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server");
        LoginFixture fx;
        AccountSetEntry e = fx.addAccountSet(QStringLiteral("测试帐套"), DbEngine::PostgreSQL);
        // A role whose password is the digest of the one kept in GG_ZT.
        const QString role = QStringLiteral("kg_md5_%1").arg(QDateTime::currentMSecsSinceEpoch() % 100000000);
        Db admin(QStringLiteral("md5_admin"));
        admin.openPostgres(TestPgParams(e.dbName2));
        // The role's password is set to MD5Hex of the plain text with 'Q' as second argument,
        // while GG_ZT keeps the plain text.
        admin.exec(QStringLiteral("create role ") + role + QStringLiteral(" login superuser password ")
                   + MD5Hex(QStringLiteral("plain-pass"), 'Q'));
        admin.close();
        fx.listDb().exec(QStringLiteral("update GG_ZT set UserID=?, UserPass=?"),
                         {role, QStringLiteral("plain-pass")});
        MsgRecorder msgs;
        LoginController c;
        QVERIFY(c.openLists());
        // connectDB(0) connects the first set without checking a user.
        QVERIFY(c.connectDB(0));
        // The password the connection used is MD5Hex of the stored text, not the text itself;
        // current_user equal to the role shows that the connection succeeded.
        QCOMPARE(FormDM->MainConnection.handle().password(), MD5Hex(QStringLiteral("plain-pass")));
        QCOMPARE(FormDM->MainConnection.scalar(QStringLiteral("select current_user")).toString(), role);
    }

    void userSwitch_data() { AddEngineColumn(); }
    void userSwitch()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), engine);
        MsgRecorder msgs;
        {
            LoginController c;
            QVERIFY(c.openLists());
            QCOMPARE(c.login(0, QStringLiteral("zs"), QStringLiteral("Ab12"), false), LoginOutcome::Accepted);
        }
        // A copy of the session after zs logged in; unchanged() compares six of its fields with
        // the live session.
        const SessionState before = Session();
        auto unchanged = [&] {
            const SessionState &s = Session();
            return s.LoginName == before.LoginName && s.LoginPassword == before.LoginPassword
                && s.OperatorCode == before.OperatorCode && s.OperatorName == before.OperatorName
                && s.MenuRights == before.MenuRights && s.DefaultCK == before.DefaultCK;
        };
        UserSwitch sw;
        // Clears the boxes from the login so the count below covers only the switch attempts.
        msgs.clear();
        // UserSwitch reports like the login: refusal text and the caption without a colon, no box.
        QCOMPARE(sw.trySwitch(QString(), QStringLiteral("x")), LoginOutcome::Stay);
        QCOMPARE(sw.refusal().text, QStringLiteral("[登录名称]还没有填写呢!"));
        QCOMPARE(sw.refusal().caption, QStringLiteral("提示"));
        // A failed switch to the administrator keeps the current user.
        QCOMPARE(sw.trySwitch(QStringLiteral("admin"), QStringLiteral("918")), LoginOutcome::Stay);
        QCOMPARE(sw.refusal().text, QStringLiteral("[登录密码]不正确,请重新填写!"));
        QVERIFY(unchanged());
        QCOMPARE(Session().LoginName, QStringLiteral("zs"));
        QCOMPARE(sw.trySwitch(QStringLiteral("ls"), QStringLiteral("x")), LoginOutcome::Stay);
        QCOMPARE(sw.refusal().text, QStringLiteral("员工[李四]已停止使用!"));
        QVERIFY(unchanged());
        // Refused switches write nothing to GG_LOG.
        QCOMPARE(logRows(FormDM->MainConnection).size(), 0);
        QCOMPARE(msgs.count(), 0);

        QCOMPARE(sw.trySwitch(QStringLiteral("admin"), QStringLiteral("917")), LoginOutcome::Accepted);
        const SessionState &s = Session();
        QCOMPARE(s.LoginName, QStringLiteral("admin"));
        QCOMPARE(s.LoginPassword, QStringLiteral("917"));
        QCOMPARE(s.OperatorCode, QStringLiteral("000"));
        QCOMPARE(s.OperatorName, QStringLiteral("管理员"));
        // An accepted switch replaces name, password, code and operator name but keeps MenuRights
        // and BillNoInfix from before the switch.
        QCOMPARE(s.MenuRights, before.MenuRights); // the administrator keeps the rights loaded before him
        QCOMPARE(s.BillNoInfix, before.BillNoInfix);
        const auto log = logRows(FormDM->MainConnection);
        // One switch writes two log rows: the leaving operator's exit and the arriving one's
        // entry.
        QCOMPARE(log.size(), 2);
        QVERIFY(log.contains(QStringList{QStringLiteral("0101"), QStringLiteral("张三"), QStringLiteral("退出系统(后台)")}));
        QVERIFY(log.contains(QStringList{QStringLiteral("000"), QStringLiteral("管理员"), QStringLiteral("进入系统(后台)")}));
        // Only the new password unlocks the screen now.
        QVERIFY(IsCurrentPassword(QStringLiteral("917")));
        QVERIFY(!IsCurrentPassword(QStringLiteral("Ab12")));
        QVERIFY(!IsCurrentPassword(QStringLiteral(" 917")));
    }

    void userSwitchThirdWrongPassword()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("测试帐套"), DbEngine::SQLite);
        MsgRecorder msgs;
        LoginController c;
        QVERIFY(c.openLists());
        QCOMPARE(c.login(0, QStringLiteral("admin"), QStringLiteral("917"), false), LoginOutcome::Accepted);
        UserSwitch sw;
        // Wrong password for zs: count 1. The unknown name that follows does not count.
        QCOMPARE(sw.trySwitch(QStringLiteral("zs"), QStringLiteral("1")), LoginOutcome::Stay);
        QCOMPARE(sw.trySwitch(QStringLiteral("nobody"), QStringLiteral("1")), LoginOutcome::Stay);
        QCOMPARE(sw.trySwitch(QStringLiteral("zs"), QStringLiteral("2")), LoginOutcome::Stay);
        QVERIFY(!sw.refusal().isEmpty());
        // 0101 is zs's employee code. Its wrong password is the third counted one, so the switch
        // is Cancelled, silently, and the administrator stays logged in.
        QCOMPARE(sw.trySwitch(QStringLiteral("0101"), QStringLiteral("3")), LoginOutcome::Cancelled);
        QVERIFY(sw.refusal().isEmpty());
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(Session().LoginName, QStringLiteral("admin"));
        QCOMPARE(Session().OperatorCode, QStringLiteral("000"));
    }
};

// Creates main() for this test class; the moc include supplies the Q_OBJECT code for a class
// declared in this .cpp.
QTEST_MAIN(TestLogin)
#include "test_login.moc"
