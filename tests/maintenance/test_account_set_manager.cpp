// The account-set manager: its list rules, the creation of account sets on
// both engines through the one creation routine (with progress), the
// password that guards replacing an existing account set, database names,
// compaction and cleanup, and its window. The manager never touches the
// program's open account set.
#include "core/accountset/PgServer.h"
#include "core/files/IniFile.h"
#include "core/files/Paths.h"
#include "core/codes/BillNo.h"
#include "core/session/LoginController.h"
#include "core/session/SessionState.h"
#include "core/ui/FileDialogs.h"
#include "core/ui/ProgressRunner.h"
#include "core/ui/TFormInputQuery.h"
#include "app/FormLogin.h"
#include "maintenance/AccountSetRegistry.h"
#include "maintenance/AccountSetSetup.h"
#include "maintenance/TFormZT_Setup.h"
#include "support/AccountSetTools.h"
#include "support/LoginFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUuid>

namespace {
// Appends 10 hex digits of a random UUID, so each run gets file and database names no earlier run
// used.
QString uniqueName(const QString &prefix) { return prefix + QUuid::createUuid().toString(QUuid::Id128).left(10); }

// Looks a widget up by its object name and ends the whole run if it is missing, so a renamed
// widget fails loudly instead of crashing on a null pointer.
template <class T> T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w) qFatal("no child %s", name);
    return w;
}

// Counts the rows actually stored in the list table, as opposed to the registry's rows in memory.
int listCount(LoginFixture &fx) { return fx.listDb().scalar(QStringLiteral("select count(*) from GG_ZT")).toInt(); }

// A new list row for a database of the engine that does not exist yet.
int newRow(AccountSetRegistry &list, DbEngine engine, const QString &name)
{
    // The second argument shows up in the default database names, as newRowsNumbersAndTheDefault
    // checks.
    const int row = list.appendNew(QDateTime::currentDateTime(), QStringLiteral("20260105"));
    AccountSetEntry e = list.row(row);
    e.mc = name;
    // PostgreSQL rows keep the server as "host,port" and the database under dbName2; SQLite rows
    // use dbName1 as the file name.
    if (engine == DbEngine::PostgreSQL) {
        const PgParams p = TestPgParams(QString());
        e.dbType = 1;
        e.serverName = p.host + QLatin1Char(',') + QString::number(p.port);
        e.userId = p.user;
        e.dbName2 = uniqueName(QStringLiteral("KgSet_"));
    } else {
        e.dbName1 = uniqueName(QStringLiteral("set_"));
    }
    // Only the registry in memory changes here; the list table stays as it was until the row is
    // saved or a creation succeeds.
    list.setRow(row, e);
    return row;
}

// Opens a connection of the test's own on a row's database.
void openRow(Db &db, const AccountSetEntry &e)
{
    // dbType 0 is an SQLite file found through the manager's path rule; any other value is a
    // server database named by dbName2.
    if (e.dbType == 0) db.openSqlite(ManagerSqlitePath(e));
    else db.openPostgres(TestPgParams(e.dbName2));
}

bool databaseExists(const AccountSetEntry &e)
{
    if (e.dbType == 0) return QFileInfo::exists(ManagerSqlitePath(e));
    // The database counts as present only when the server lists exactly that one name.
    return TestPgDatabases(e.dbName2) == QStringList{e.dbName2};
}

// Answers the password box; records its prompts.
struct PasswordAnswer {
    QStringList prompts;
    QString answer;
    bool ok = true;
    PasswordAnswer()
    {
        SetInputQueryHook([this](TFormInputQuery &dlg) {
            prompts << dlg.findChild<QLabel *>(QStringLiteral("Label1"))->text();
            dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(answer);
            return ok;
        });
    }
    ~PasswordAnswer() { SetInputQueryHook({}); }
};

// Records the progress the windows show.
struct ProgressSeen {
    QList<QPair<int, int>> steps;
    ProgressSeen()
    {
        SetProgressHook([this](const QString &, int done, int total, const QString &) {
            if (done >= 0) steps << qMakePair(done, total);
        });
    }
    ~ProgressSeen() { SetProgressHook({}); }
};

// The fixture is only required to be alive; the login goes through the controller's own lists,
// which are closed again while the main connection stays open for the test.
void loginAs(LoginFixture &fx, int index, const QString &name, const QString &password)
{
    Q_UNUSED(fx);
    // Catches the message boxes the login would show, so no dialog waits for input.
    MsgRecorder msgs;
    LoginController c;
    QVERIFY(c.openLists());
    QCOMPARE(c.login(index, name, password, false), LoginOutcome::Accepted);
    c.closeLists();
}
} // namespace

class TestAccountSetManager : public QObject {
    Q_OBJECT
private slots:
    void newRowsNumbersAndTheDefault()
    {
        LoginFixture fx;
        for (const char *n : {"一", "二", "三"}) fx.addAccountSet(QString::fromUtf8(n), DbEngine::SQLite, 1);
        AccountSetRegistry list(fx.listDb());
        list.load();
        QCOMPARE(list.count(), 3);
        // A fixed date and time make the row's date checkable.
        const int row = list.appendNew(QDateTime(QDate(2026, 1, 5), QTime(9, 0)), QStringLiteral("20260105"));
        const AccountSetEntry &e = list.row(row);
        // The new row is numbered after the three stored rows, and its database names are built
        // from the second argument.
        QCOMPARE(e.xh, 4);
        QCOMPARE(e.rq.date(), QDate(2026, 1, 5));
        QCOMPARE(e.timeOut, 15);
        QCOMPARE(e.isDefault, 0);
        QCOMPARE(e.dbType, 0);
        QCOMPARE(e.serverName, QStringLiteral("127.0.0.1"));
        QCOMPARE(e.userId, QStringLiteral("postgres"));
        QCOMPARE(e.dbName1, QStringLiteral("MyDB20260105.db"));
        QCOMPARE(e.dbName2, QStringLiteral("MyDB20260105"));
        // Written only when the user leaves it.
        QCOMPARE(listCount(fx), 3);
        AccountSetEntry named = e;
        named.mc = QStringLiteral("四");
        list.setRow(row, named);
        list.saveRow(row);
        QCOMPARE(listCount(fx), 4);

        // The default flag: rows with another name lose it, one with the
        // same name keeps it.
        AccountSetEntry same = list.row(2);
        same.mc = QStringLiteral("四");
        list.setRow(2, same);
        list.saveRow(2);
        list.setDefault(3, 1);
        list.saveRow(3);
        // Reads XH and the default flag straight from the table, so the check sees what was
        // written, not the registry's memory.
        auto defaults = [&] {
            QStringList out;
            for (const DbRow &r : fx.listDb().rows(QStringLiteral("select XH, \"default\" from GG_ZT order by XH")))
                out << r.text(QStringLiteral("XH")) + QLatin1Char('=') + r.text(QStringLiteral("default"));
            return out;
        };
        // Setting row 4 as default left rows 1 and 2 without the flag, while row 3, with the same
        // name, kept it.
        QCOMPARE(defaults(), (QStringList{"1=0", "2=0", "3=1", "4=1"}));

        // Deleting the second of four keeps the numbers 1..3.
        list.removeRow(1);
        QStringList rows;
        for (const DbRow &r : fx.listDb().rows(QStringLiteral("select XH, MC from GG_ZT order by XH")))
            rows << r.text(QStringLiteral("XH")) + r.text(QStringLiteral("MC"));
        // The remaining names in order, with their new numbers.
        QCOMPARE(rows, (QStringList{QStringLiteral("1一"), QStringLiteral("2四"), QStringLiteral("3四")}));
        // The registry in memory is renumbered as well, not just the table.
        QCOMPARE(list.row(2).xh, 3);
    }

    void createsAnAccountSetThatTakesLoginsAndDocuments_data() { AddEngineColumn(); }
    void createsAnAccountSetThatTakesLoginsAndDocuments()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        MsgRecorder msgs;
        ProgressSeen progress;
        AccountSetRegistry list(fx.listDb());
        list.load();
        const int row = newRow(list, engine, QStringLiteral("新帐套"));
        const AccountSetEntry e = list.row(row);
        // Only a server creation asks first whether to create the database, so only then is a Yes
        // queued.
        if (engine == DbEngine::PostgreSQL) msgs.answer(MB_Yes); // 您确信要新建数据库吗?
        AccountSetSetup setup;
        // true gives demo data; the success message is the given title followed by a fixed ending.
        QVERIFY(setup.create(list, row, true, QStringLiteral("创建演示数据库")));
        QCOMPARE(msgs.lastText(), QStringLiteral("创建演示数据库成功！"));
        if (engine == DbEngine::PostgreSQL) QCOMPARE(msgs.seen().first().text, QStringLiteral("您确信要新建数据库吗?"));
        QVERIFY(databaseExists(e));
        // A successful creation writes its list row.
        QCOMPARE(listCount(fx), 1);
        // The progress went up to its end.
        QVERIFY(progress.steps.size() > 10);
        QCOMPARE(progress.steps.last().first, progress.steps.last().second);

        // The new account set takes a login and a document.
        msgs.clear();
        loginAs(fx, 0, QStringLiteral("admin"), QStringLiteral("917"));
        // loginAs left the program's main connection open on the new set.
        Db &db = FormDM->MainConnection;
        QVERIFY(db.scalar(QStringLiteral("select count(*) from BM_SP")).toInt() > 0); // demo goods
        // The next entry number for RKD in the new set, before anything is saved.
        const QString number = GetNewBillNo(db, QStringLiteral("RKD"));
        {
            // The saved number and the document rows are committed together or not at all.
            DbTransaction tx(db);
            const SavedBillNo saved = SaveBillNo(db, QStringLiteral("RKD"), number);
            db.exec(QStringLiteral("insert into RKD_ZB(ID,RQ,CKBM,ZDR,ZSL,ZJE) values(?,?,?,?,?,?)"),
                    {saved.number, QDateTime::currentDateTime(), QStringLiteral("01"), Session().OperatorName, 2, 3});
            db.exec(QStringLiteral("insert into RKD_MX(ID,XH,SPBM,SL,DJ,JE) values(?,1,?,2,1.5,3)"),
                    {saved.number, QStringLiteral("01010001")});
            tx.commit();
        }
        // The entry's ZDR came from the session's operator name, which after this login reads as
        // the administrator.
        QCOMPARE(db.scalar(QStringLiteral("select ZDR from RKD_ZB")).toString(), QStringLiteral("管理员"));
        // The number ends in 1, the row's dbType and 0001: 100001 for SQLite, 110001 for
        // PostgreSQL.
        QVERIFY(number.endsWith(QStringLiteral("1") + QString::number(e.dbType) + QStringLiteral("0001")));
    }

    void replacingAnAccountSetNeedsItsAdministrator_data() { AddEngineColumn(); }
    void replacingAnAccountSetNeedsItsAdministrator()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        AccountSetEntry e = fx.addAccountSet(QStringLiteral("在用"), engine);
        Db &old = fx.accountSet();
        // Sets a known administrator password in the old set, the one the password box must match.
        old.exec(QStringLiteral("update GG_XTBL set AdminPassword=?"), {QStringLiteral("s3cret")});
        WriteTestDocument(old, QStringLiteral("KEEP"), 2);
        // Closed so that the test's own connection does not block the replacement.
        old.close();
        Session().LoginName.clear(); // at the login screen nobody is logged in
        AccountSetRegistry list(fx.listDb());
        list.load();
        const int yesCount = engine == DbEngine::PostgreSQL ? 2 : 1; // 新建? then 已存在?
        // Opens a fresh connection for each count and closes it on return, so no connection stays
        // open to block the next creation.
        auto documents = [&] {
            Db db(QStringLiteral("peek"));
            openRow(db, e);
            return DocumentCount(db);
        };

        // password is what the box gets, typed whether it is confirmed, answer the reply to the
        // replace question, and replaced the expected result.
        struct Case {
            const char *tag;
            QString password;
            bool typed;
            bool admin;
            int answer;
            bool replaced;
        };
        const Case cases[] = {
            {"no to the question", QString(), false, false, MB_No, false},
            {"password box cancelled", QString(), false, false, MB_Yes, false},
            {"wrong password", QStringLiteral("917"), true, false, MB_Yes, false},
            {"right password", QStringLiteral("s3cret"), true, false, MB_Yes, true},
        };
        for (const Case &c : cases) {
            MsgRecorder msgs;
            // Yes to every question but the last, which is the replace question and gets the
            // case's answer.
            for (int i = 0; i < yesCount - 1; ++i) msgs.answer(MB_Yes);
            msgs.answer(c.answer);
            PasswordAnswer pw;
            pw.answer = c.password;
            pw.ok = c.typed;
            AccountSetSetup setup;
            // Row 0 is the existing set; false asks for the formal set, and the result says
            // whether it was replaced.
            QCOMPARE(setup.create(list, 0, false, QStringLiteral("创建正式数据库")), c.replaced);
            QVERIFY2(msgs.sawText(QStringLiteral("已存在，您确信要重新创建吗?")), c.tag);
            // The replace question is the last one asked and offers No as its default.
            QCOMPARE(msgs.seen()[yesCount - 1].defaultButton, int(MB_No));
            // The password box appears only after a Yes to the replace question.
            QCOMPARE(pw.prompts.size(), c.answer == MB_Yes ? 1 : 0);
            if (!pw.prompts.isEmpty()) QCOMPARE(pw.prompts.first(), QStringLiteral("请输入原帐套的管理员密码："));
            if (QByteArray(c.tag) == "wrong password")
                QCOMPARE(msgs.lastText(), QStringLiteral("[管理员密码]不正确，不能重新创建数据库！"));
            // Only the right password empties the set; every other case keeps its one document.
            QCOMPARE(documents(), c.replaced ? 0 : 1);
        }

        // The administrator logged in is not asked.
        {
            // After the last case the set is a new one, so a fresh document makes the next
            // replacement visible.
            Db db(QStringLiteral("again"));
            openRow(db, e);
            WriteTestDocument(db, QStringLiteral("AGAIN"), 1);
        }
        // With ADMIN logged in the password box is skipped, as pw.prompts stays empty.
        Session().LoginName = QStringLiteral("ADMIN");
        MsgRecorder msgs;
        // Here every question, the replace question included, is answered Yes.
        for (int i = 0; i < yesCount; ++i) msgs.answer(MB_Yes);
        PasswordAnswer pw;
        AccountSetSetup setup;
        QVERIFY(setup.create(list, 0, false, QStringLiteral("创建正式数据库")));
        QCOMPARE(pw.prompts.size(), 0);
        QCOMPARE(documents(), 0);
        Session().LoginName.clear();
    }

    void aDatabaseThatIsNoAccountSetIsNotReplaced()
    {
        LoginFixture fx;
        AccountSetRegistry list(fx.listDb());
        list.load();
        const int row = newRow(list, DbEngine::SQLite, QStringLiteral("别的"));
        const QString path = ManagerSqlitePath(list.row(row));
        {
            Db other(QStringLiteral("other"));
            // A file at the row's path that is an SQLite database but not an account set.
            other.openSqlite(path, true);
            other.exec(QStringLiteral("create table NOTES(T varchar(10))"));
        }
        MsgRecorder msgs;
        msgs.answer(MB_Yes);
        PasswordAnswer pw;
        AccountSetSetup setup;
        // The refusal comes before any password box, and the file keeps its table.
        QVERIFY(!setup.create(list, row, false, QStringLiteral("创建正式数据库")));
        QVERIFY(msgs.lastText().contains(QStringLiteral("不是帐套数据库")));
        QCOMPARE(pw.prompts.size(), 0);
        Db check(QStringLiteral("check"));
        check.openSqlite(path);
        QVERIFY(check.tableExists(QStringLiteral("NOTES")));
        // No list row is written for the refused creation.
        QCOMPARE(listCount(fx), 0);
    }

    void aFailedCreationLeavesNoDatabaseAndNoListRow_data() { AddEngineColumn(); }
    void aFailedCreationLeavesNoDatabaseAndNoListRow()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        // More size columns than a table may have: the creation fails after
        // every table was made and filled.
        DefaultIni().writeInteger(QStringLiteral("Public"), QStringLiteral("CM_MAX"), 2100);
        AccountSetRegistry list(fx.listDb());
        list.load();
        const int row = newRow(list, engine, QStringLiteral("失败"));
        const AccountSetEntry e = list.row(row);
        MsgRecorder msgs;
        msgs.answer(MB_Yes);
        AccountSetSetup setup;
        QCOMPARE(setup.sizeColumns(), 2100);
        QVERIFY(!setup.create(list, row, false, QStringLiteral("创建正式数据库")));
        QVERIFY(msgs.lastText().startsWith(QStringLiteral("创建数据库失败！原因：")));
        // For SQLite the list database's own files, whose names start with zt.db, are left out;
        // nothing else may remain in the data folder.
        QVERIFY(!databaseExists(e));
        if (engine == DbEngine::SQLite) {
            QStringList left = QDir(DataDir()).entryList(QDir::Files);
            left.removeIf([](const QString &f) { return f.startsWith(QLatin1String("zt.db")); });
            QCOMPARE(left, QStringList());
        }
        else QCOMPARE(TestPgDatabases(e.dbName2), QStringList());
        QCOMPARE(listCount(fx), 0);
        // The row stays unsaved in memory, so the user can still keep or delete it.
        QVERIFY(list.isDirty(row)); // still the user's to keep or delete
    }

    void serverConnectionRules()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server (scripts/test.sh starts one)");
        LoginFixture fx;
        AccountSetRegistry list(fx.listDb());
        list.load();
        const int row = newRow(list, DbEngine::PostgreSQL, QStringLiteral("服务器"));
        const AccountSetEntry base = list.row(row);
        struct Case {
            QString server, user, database, message;
        };
        const QString server = base.serverName;
        const Case cases[] = {
            {QString(), QString(), QString(), QStringLiteral("[服务器]没有填写！")},
            {QString(), QStringLiteral("postgres"), QStringLiteral("x"), QStringLiteral("[服务器]没有填写！")},
            {server, QString(), QString(), QStringLiteral("[用户名]没有填写！")},
            {server, QStringLiteral("postgres"), QString(), QStringLiteral("[数据库]没有填写！")},
        };
        // Each case blanks a different field, and the first blank one in the order server, user,
        // database is reported.
        for (const Case &c : cases) {
            AccountSetEntry e = base;
            e.serverName = c.server;
            e.userId = c.user;
            e.dbName2 = c.database;
            MsgRecorder msgs;
            AccountSetSetup setup;
            // Every case is refused before connecting, with the message for the missing field.
            QVERIFY(!setup.connectPg(e, 2));
            QCOMPARE(msgs.lastText(), c.message);
        }

        // A login that may not create databases may connect, not create.
        {
            Db admin(QStringLiteral("admin"));
            admin.openPostgres(TestPgParams(QStringLiteral("postgres")));
            // Creates the role only if missing, so reruns on the same server do not fail.
            admin.exec(QStringLiteral("do $$ begin if not exists (select 1 from pg_roles where rolname='kg_plain') then "
                                      "create role kg_plain login; end if; end $$"));
        }
        AccountSetEntry plain = base;
        plain.userId = QStringLiteral("kg_plain");
        plain.dbName2 = QStringLiteral("postgres");
        MsgRecorder msgs;
        AccountSetSetup setup;
        // With 2 a login without database-creation rights gets through, with 0 it is refused with
        // the rights message.
        QVERIFY(setup.connectPg(plain, 2));
        QVERIFY(!setup.connectPg(plain, 0));
        QCOMPARE(msgs.lastText(), QStringLiteral("[用户名]必须是[超级用户或有创建数据库权限的用户]！"));
        // The refused connection is not left open.
        QVERIFY(!setup.connection().isOpen());

        // A typed name that is no plain identifier never reaches the server.
        AccountSetEntry bad = base;
        // A name holding a quote and statement text, which is no plain identifier.
        bad.dbName2 = QStringLiteral("kg\"; drop database postgres; --");
        list.setRow(row, bad);
        msgs.clear();
        QVERIFY(!setup.create(list, row, false, QStringLiteral("创建正式数据库")));
        // The single message is the failure: no question was asked and no statement was sent
        // before the refusal.
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.lastText().startsWith(QStringLiteral("创建数据库失败！原因：数据库名称[")));
        QCOMPARE(listCount(fx), 0);
    }

    void theOpenAccountSetIsNeverTouched_data() { AddEngineColumn(); }
    void theOpenAccountSetIsNeverTouched()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        // The open set is always SQLite; only the row created below varies with the engine.
        fx.addAccountSet(QStringLiteral("当前"), DbEngine::SQLite);
        fx.accountSet().close();
        loginAs(fx, 0, QStringLiteral("zs"), QStringLiteral("Ab12"));
        Db &main = FormDM->MainConnection;
        // The main connection's database name, compared after the manager has worked on another
        // row.
        const QString mainDb = main.handle().databaseName();
        AccountSetRegistry list(fx.listDb());
        list.load();
        const int row = newRow(list, engine, QStringLiteral("另一个"));
        MsgRecorder msgs;
        msgs.answer(MB_Yes);
        {
            AccountSetSetup setup;
            QVERIFY(setup.create(list, row, false, QStringLiteral("创建正式数据库")));
            // Testing a connection to the new row's database leaves the main connection as it was.
            QVERIFY(setup.testConnection(list.row(row)));
            QCOMPARE(msgs.lastText(), QStringLiteral("数据库连接成功！"));
        }
        QVERIFY(main.isOpen());
        QCOMPARE(main.handle().databaseName(), mainDb);
        QCOMPARE(Session().CurrentZTName, QStringLiteral("当前"));
        // The main connection still reads its own set's data.
        QCOMPARE(main.scalar(QStringLiteral("select DWMC from GG_XTBL")).toString(), QStringLiteral("测试单位"));

        // The open account set cannot be compacted or replaced under it.
        AccountSetRegistry again(fx.listDb());
        again.load();
        msgs.clear();
        msgs.answer(MB_Yes);
        AccountSetSetup setup;
        // The row's file is open through the main connection, so compaction fails with its reason
        // and the connection stays open.
        QVERIFY(!setup.compact(again.row(0)));
        QVERIFY(msgs.lastText().startsWith(QStringLiteral("压缩修复数据库失败，原因：")));
        QVERIFY(main.isOpen());
        main.close();
        msgs.clear();
        msgs.answer(MB_Yes);
        // Once closed, the same row compacts after the confirming question.
        QVERIFY(setup.compact(again.row(0)));
        QCOMPARE(msgs.lastText(), QStringLiteral("压缩修复数据库成功！"));
        QCOMPARE(msgs.seen().first().text, QStringLiteral("您确信要压缩修复数据库吗？"));
    }

    void serverCleanupWaitsForTheOthers()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server (scripts/test.sh starts one)");
        LoginFixture fx;
        const AccountSetEntry e = fx.addAccountSet(QStringLiteral("服务器"), DbEngine::PostgreSQL);
        MsgRecorder msgs;
        msgs.answer(MB_Yes);
        AccountSetSetup setup;
        // The fixture's connection still holds the server database, so cleanup fails with its
        // reason.
        QVERIFY(!setup.clearLog(e)); // the fixture's own connection is still there
        QVERIFY(msgs.lastText().startsWith(QStringLiteral("清除数据库日志失败！原因：")));
        fx.accountSet().close();
        msgs.clear();
        msgs.answer(MB_Yes);
        // With it closed, cleanup runs after asking whether all clients have left.
        QVERIFY(setup.clearLog(e));
        QCOMPARE(msgs.seen().first().text, QStringLiteral("您确信客户端已经全部退出了吗?"));
        QCOMPARE(msgs.lastText(), QStringLiteral("清除数据库日志成功！"));
    }

    void theWindow()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("一号"), DbEngine::SQLite, 0);
        AccountSetEntry pg;
        pg.mc = QStringLiteral("网络");
        pg.dbType = 1;
        pg.dbName2 = QStringLiteral("kgnet");
        pg.serverName = QStringLiteral("127.0.0.1");
        pg.userId = QStringLiteral("postgres");
        fx.addListRow(pg);
        MsgRecorder msgs;
        ProgressSeen progress;
        TFormZT_Setup w;
        w.show();
        auto *grid = child<QTableView>(&w, "DBGridEh1");
        auto *pc = child<QTabWidget>(&w, "Pc");
        auto *btPublic = child<QPushButton>(&w, "btPublic");
        QCOMPARE(w.windowTitle(), QStringLiteral("帐套管理(配置)"));
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(w.currentRow(), 0);
        QCOMPARE(pc->tabText(0), QStringLiteral("请配置[一号]数据库"));
        QVERIFY(pc->isTabVisible(0) && !pc->isTabVisible(1));
        QCOMPARE(btPublic->text(), QStringLiteral("压缩修复数据库"));
        QVERIFY(child<QWidget>(&w, "TabAccess")->isAncestorOf(child<QWidget>(&w, "Panel_Button")));
        // The database upgrade is registered, the server logins are not.
        QVERIFY(child<QPushButton>(&w, "btUpdate")->isVisible());
        QVERIFY(!child<QPushButton>(&w, "btUserManager")->isVisible());

        // An edit in another row makes that row current; leaving it writes it.
        grid->model()->setData(grid->model()->index(1, 6), QStringLiteral("网络说明"));
        QCOMPARE(w.currentRow(), 1);
        // Leaving row 1 writes its description to the list table.
        w.setCurrentRow(0);
        QCOMPARE(fx.listDb().scalar(QStringLiteral("select Detail from GG_ZT where XH=2")).toString(),
                 QStringLiteral("网络说明"));

        w.setCurrentRow(1);
        QCOMPARE(pc->tabText(1), QStringLiteral("请配置[网络]数据库"));
        QVERIFY(!pc->isTabVisible(0) && pc->isTabVisible(1));
        // The shared button's text follows the engine of the current row.
        QCOMPARE(btPublic->text(), QStringLiteral("清除数据库日志"));
        QCOMPARE(child<QLineEdit>(&w, "DBEdit_DBName2")->text(), QStringLiteral("kgnet"));
        // The server's login maintenance is registered and shows on its page.
        QVERIFY(child<QPushButton>(&w, "btUserManager")->isVisible());
        QVERIFY(child<QWidget>(&w, "TabSQLServer")->isAncestorOf(child<QWidget>(&w, "Panel_Button")));
        // Ticking SQLite turns the row to the file engine.
        grid->model()->setData(grid->model()->index(1, 3), Qt::Checked, Qt::CheckStateRole);
        QCOMPARE(grid->model()->index(1, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(pc->isTabVisible(0) && !pc->isTabVisible(1));

        // A new row, its file typed and created with progress.
        QTest::mouseClick(child<QToolButton>(&w, "nbInsert"), Qt::LeftButton);
        QCOMPARE(w.currentRow(), 2);
        QCOMPARE(grid->model()->index(2, 0).data().toInt(), 3);
        grid->model()->setData(grid->model()->index(2, 1), QStringLiteral("三号"));
        auto *file = child<QLineEdit>(&w, "DBEdit_DBName1");
        file->clear();
        // The name is typed without an extension; the file is created as three.db in the data
        // folder, while the list keeps the name as typed.
        QTest::keyClicks(file, QStringLiteral("three"));
        QCOMPARE(listCount(fx), 2);
        QTest::mouseClick(child<QPushButton>(&w, "btCreate"), Qt::LeftButton);
        QCOMPARE(msgs.lastText(), QStringLiteral("创建正式数据库成功！"));
        QVERIFY(QFileInfo::exists(DataDir() + QStringLiteral("three.db")));
        QVERIFY(!progress.steps.isEmpty());
        QCOMPARE(listCount(fx), 3);
        QCOMPARE(fx.listDb().scalar(QStringLiteral("select DBName1 from GG_ZT where XH=3")).toString(),
                 QStringLiteral("three"));

        // The browse button fills the file; leaving the row writes it.
        SetFileDialogHook([](const FileDialogRequest &r) {
            return r.title == QStringLiteral("选择数据库") ? DataDir() + QStringLiteral("three.db") : QString();
        });
        w.setCurrentRow(0);
        // Browsing fills row 0's file with the full path, written when the row is left.
        QTest::mouseClick(child<QPushButton>(&w, "spBrowse"), Qt::LeftButton);
        SetFileDialogHook({});
        w.setCurrentRow(2);
        QCOMPARE(fx.listDb().scalar(QStringLiteral("select DBName1 from GG_ZT where XH=1")).toString(),
                 DataDir() + QStringLiteral("three.db"));
        // The engine change of row 2 was written when it was left.
        QCOMPARE(fx.listDb().scalar(QStringLiteral("select DBType from GG_ZT where XH=2")).toInt(), 0);

        // Deleting the first row renumbers the rest.
        w.setCurrentRow(0);
        msgs.answer(MB_Yes);
        // With Yes queued the first row goes, and the rest are renumbered from 1.
        QTest::mouseClick(child<QToolButton>(&w, "nbDelete"), Qt::LeftButton);
        QCOMPARE(fx.listDb().scalar(QStringLiteral("select min(XH) || '-' || max(XH) from GG_ZT")).toString(),
                 QStringLiteral("1-2"));
        // Closing writes the row being edited.
        grid->model()->setData(grid->model()->index(0, 6), QStringLiteral("说明文字"));
        w.close();
        QCOMPARE(fx.listDb().scalar(QStringLiteral("select Detail from GG_ZT where XH=1")).toString(),
                 QStringLiteral("说明文字"));
    }

    // A row goes only after the question naming its account set is
    // answered with Yes.
    void deletingAsksFirst()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("一号"), DbEngine::SQLite, 0);
        fx.addAccountSet(QStringLiteral("二号"), DbEngine::SQLite, 0);
        MsgRecorder msgs;
        TFormZT_Setup w;
        w.setCurrentRow(1);
        auto *del = child<QToolButton>(&w, "nbDelete");
        // No to the question keeps both the table row and the grid row.
        msgs.answer(MB_No);
        QTest::mouseClick(del, Qt::LeftButton);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.lastText(), QStringLiteral("确定要删除帐套[二号]吗？"));
        QCOMPARE(msgs.seen().last().defaultButton, int(MB_No));
        QCOMPARE(listCount(fx), 2);
        QCOMPARE(child<QTableView>(&w, "DBGridEh1")->model()->rowCount(), 2);

        // The same question answered Yes removes only the current row, the second one.
        msgs.answer(MB_Yes);
        QTest::mouseClick(del, Qt::LeftButton);
        QCOMPARE(msgs.lastText(), QStringLiteral("确定要删除帐套[二号]吗？"));
        QCOMPARE(listCount(fx), 1);
        QCOMPARE(fx.listDb().scalar(QStringLiteral("select MC from GG_ZT")).toString(), QStringLiteral("一号"));
    }

    void theLoginDialogOpensTheManager()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("一号"), DbEngine::SQLite);
        MsgRecorder msgs;
        TFormLogin dlg;
        QString seen;
        // The call runs inside the event loop that the button click below starts, while the
        // manager is shown.
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *m = qobject_cast<TFormZT_Setup *>(w); m && m->isVisible()) {
                    seen = m->windowTitle();
                    // A row added in the manager is in the login's list afterwards.
                    QTest::mouseClick(m->findChild<QToolButton *>(QStringLiteral("nbInsert")), Qt::LeftButton);
                    m->close();
                }
        });
        QTest::mouseClick(child<QPushButton>(&dlg, "btAccount"), Qt::LeftButton);
        QCOMPARE(seen, QStringLiteral("帐套管理(配置)"));
        // The login dialog reloads its list after the manager closes.
        QCOMPARE(child<QComboBox>(&dlg, "ComboBox_ZT")->count(), 2);
    }
};

// QTEST_MAIN creates the application needed for the widgets and runs every private slot; the moc
// include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestAccountSetManager)
#include "test_account_set_manager.moc"
