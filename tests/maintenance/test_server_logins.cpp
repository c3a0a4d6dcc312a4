// The server logins of a PostgreSQL account set: the page checks, a new
// login that may use the account set's tables but not change them, its
// password bound as a quoted literal whatever it holds (the digest for an
// "MD5" login), no login left behind when its grants fail, the password
// change proved by the old password, and the window on an SQLite set.
#include "core/accountset/PgServer.h"
#include "core/db/StatementTrace.h"
#include "core/session/LoginText.h"
#include "maintenance/ServerLogins.h"
#include "maintenance/TFormUserManager.h"
#include "maintenance/TFormZT_Setup.h"
#include "support/LoginFixture.h"
#include "support/PickerFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>

namespace {
// A role name of its own per call: the server outlives a test.
QString freshName(const QString &suffix = {})
{
    return QStringLiteral("kgl") + QUuid::createUuid().toString(QUuid::Id128).left(8) + suffix;
}

bool roleExists(const Db &db, const QString &name)
{
    return db.scalar(QStringLiteral("select count(*) from pg_roles where rolname=?"), {name}).toInt() == 1;
}

// The server checks the login's password over TCP when it is a member of
// the group scripts/pg_test_cluster.sh names in pg_hba.conf.
bool checkPasswordsOf(const Db &admin, const QString &name)
{
    if (!roleExists(admin, QStringLiteral("kuguan_password_checked"))) return false;
    admin.exec(QStringLiteral("grant kuguan_password_checked to ") + QLatin1Char('"') + name + QLatin1Char('"'));
    return true;
}

// Connects as the login with the password the program would send for it.
QString connectAs(const Db &admin, const QString &name, const QString &typed, Db &into)
{
    PgParams p = ConnectionParams(admin);
    p.user = name;
    p.password = ServerLoginPassword(name, typed);
    try {
        into.openPostgres(p);
    } catch (const DbError &e) {
        return e.text();
    }
    return {};
}

struct PgAccountSet {
    QTemporaryDir dir;
    Db db{QStringLiteral("logins_admin")};
    PgAccountSet() { OpenFreshAccountSet(db, DbEngine::PostgreSQL, dir.path(), false); }
};
} // namespace

class TestServerLogins : public QObject {
    Q_OBJECT
private slots:
    void pageChecks_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no name") << QStringList{"", "a", "a"} << "[用户名]还没有填写呢！";
        QTest::newRow("no password") << QStringList{"u", "", "a"} << "[密码]还没有填写呢！";
        QTest::newRow("no confirmation") << QStringList{"u", "a", ""} << "[验证密码]还没有填写呢！";
        QTest::newRow("differ") << QStringList{"u", "a", "b"} << "[密码]与[验证密码]不一致，请重新填写！";
        QTest::newRow("fine") << QStringList{"u", "a", "a"} << "";
        QTest::newRow("change: no name") << QStringList{"", "o", "n", "n"} << "[用户名]还没有填写呢！";
        QTest::newRow("change: no old") << QStringList{"u", "", "n", "n"} << "[原密码]还没有填写呢！";
        QTest::newRow("change: no new") << QStringList{"u", "o", "", "n"} << "[新密码]还没有填写呢！";
        QTest::newRow("change: no confirmation") << QStringList{"u", "o", "n", ""} << "[验证密码]还没有填写呢！";
        QTest::newRow("change: differ") << QStringList{"u", "o", "n", "m"} << "[新密码]与[验证密码]不一致，请重新填写！";
        QTest::newRow("change: fine") << QStringList{"u", "o", "n", "n"} << "";
    }
    void pageChecks()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, refusal);
        if (values.size() == 3) QCOMPARE(NewLoginRefusal(values[0], values[1], values[2]), refusal);
        else QCOMPARE(PasswordChangeRefusal(values[0], values[1], values[2], values[3]), refusal);
    }

    // A new login, its password holding quotes, a backslash and a leading
    // digit (an "md5" login in lower case keeps the digest), reads and
    // writes the account set's rows and cannot change its tables.
    void newLoginUsesTheAccountSet_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("plain") << "";
        QTest::newRow("md5 login") << "_md5";
    }
    void newLoginUsesTheAccountSet()
    {
        QFETCH(QString, suffix);
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server");
        PgAccountSet set;
        const QString name = freshName(suffix), password = QStringLiteral("9'x\\\";--");
        QCOMPARE(CreateServerLogin(set.db, name, password), QString());
        QVERIFY(roleExists(set.db, name));
        const bool checked = checkPasswordsOf(set.db, name);
        Db login(QStringLiteral("logins_new"));
        QCOMPARE(connectAs(set.db, name, password, login), QString());
        QCOMPARE(login.scalar(QStringLiteral("select current_user")).toString(), name);
        // A row with its identity drawn from the table's sequence.
        login.exec(QStringLiteral("insert into GG_LOG(BM,MC,LOGIN_TIME,CONTENT) values(?,?,?,?)"),
                   {"000", "管理员", QDateTime(QDate(2026, 3, 1), QTime(8, 0)), "登录用户试写"});
        QCOMPARE(login.scalar(QStringLiteral("select count(*) from GG_LOG where CONTENT=?"), {"登录用户试写"}).toInt(), 1);
        login.exec(QStringLiteral("update BM_CK set MC=MC"));
        bool refused = false;
        try {
            login.exec(QStringLiteral("drop table GG_LOG"));
        } catch (const DbError &) {
            refused = true;
        }
        QVERIFY(refused);
        login.close();
        if (checked) {
            Db wrong(QStringLiteral("logins_wrong"));
            QVERIFY(!connectAs(set.db, name, QStringLiteral("9'x"), wrong).isEmpty());
            // The digest is what the server holds for an MD5 login.
            PgParams plain = ConnectionParams(set.db);
            plain.user = name;
            plain.password = password;
            Db direct(QStringLiteral("logins_direct"));
            bool plainWorks = true;
            try {
                direct.openPostgres(plain);
            } catch (const DbError &) {
                plainWorks = false;
            }
            QCOMPARE(plainWorks, suffix.isEmpty());
        }
        // The same name again: the server's refusal, nothing changed.
        QVERIFY(!CreateServerLogin(set.db, name, password).isEmpty());
    }

    // A login whose grants fail is not left behind: the creating login may
    // create roles but has no right to the account set's tables.
    void failedGrantLeavesNoLogin()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server");
        PgAccountSet set;
        const QString creator = freshName(QStringLiteral("_c"));
        set.db.exec(QStringLiteral("create role ") + creator + QStringLiteral(" login createrole"));
        Db asCreator(QStringLiteral("logins_creator"));
        QCOMPARE(connectAs(set.db, creator, QString(), asCreator), QString());
        const QString name = freshName();
        const QString failure = CreateServerLogin(asCreator, name, QStringLiteral("pw"));
        QVERIFY(!failure.isEmpty());
        QVERIFY(!roleExists(set.db, name));
        asCreator.close();
        set.db.exec(QStringLiteral("drop role ") + creator);
    }

    // The old password must be the login's; the new one then works and the
    // old one no longer. A login that is not there: the server's reason.
    void passwordChange()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server");
        PgAccountSet set;
        const QString name = freshName(QStringLiteral("_MD5"));
        QCOMPARE(CreateServerLogin(set.db, name, QStringLiteral("old'1")), QString());
        QVERIFY(!ChangeServerLoginPassword(set.db, freshName(), QStringLiteral("a"), QStringLiteral("b")).isEmpty());
        if (!checkPasswordsOf(set.db, name)) QSKIP("the test server does not check passwords (pg_test_cluster.sh)");
        QVERIFY(!ChangeServerLoginPassword(set.db, name, QStringLiteral("wrong"), QStringLiteral("new\\2")).isEmpty());
        Db still(QStringLiteral("logins_still"));
        QCOMPARE(connectAs(set.db, name, QStringLiteral("old'1"), still), QString());
        still.close();
        QCOMPARE(ChangeServerLoginPassword(set.db, name, QStringLiteral("old'1"), QStringLiteral("new\\2")), QString());
        Db fresh(QStringLiteral("logins_fresh"));
        QCOMPARE(connectAs(set.db, name, QStringLiteral("new\\2"), fresh), QString());
        fresh.close();
        Db stale(QStringLiteral("logins_stale"));
        QVERIFY(!connectAs(set.db, name, QStringLiteral("old'1"), stale).isEmpty());
    }

    // The password never travels as statement text (the server's log keeps
    // those): creating the login and changing its password send only its
    // SCRAM verifier, and the login works with the password all the same.
    void passwordsNeverInStatements_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("plain") << "";
        QTest::newRow("md5 login") << "_MD5";
    }
    void passwordsNeverInStatements()
    {
        QFETCH(QString, suffix);
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server");
        PgAccountSet set;
        const QString name = freshName(suffix);
        // Plain characters: a quoted literal would show them as typed.
        const QString first = QStringLiteral("Fst-9x"), second = QStringLiteral("Snd-7y");
        QStringList texts;
        SetStatementTrace([&texts](const QString &sql) { texts << sql; });
        const QString created = CreateServerLogin(set.db, name, first);
        const QString changed = ChangeServerLoginPassword(set.db, name, first, second);
        SetStatementTrace({});
        QCOMPARE(created, QString());
        QCOMPARE(changed, QString());
        int verifiers = 0;
        for (const QString &text : std::as_const(texts)) {
            for (const QString &secret : {first, second, ServerLoginPassword(name, first), ServerLoginPassword(name, second)})
                QVERIFY2(!text.contains(secret, Qt::CaseInsensitive), qPrintable(text));
            if (text.contains(QStringLiteral("'SCRAM-SHA-256$"))) ++verifiers;
        }
        QCOMPARE(verifiers, 2); // create role, alter role
        QVERIFY(set.db.scalar(QStringLiteral("select rolpassword from pg_authid where rolname=?"), {name})
                    .toString()
                    .startsWith(QStringLiteral("SCRAM-SHA-256$")));
        if (!checkPasswordsOf(set.db, name)) QSKIP("the test server does not check passwords (pg_test_cluster.sh)");
        Db login(QStringLiteral("logins_verified"));
        QCOMPARE(connectAs(set.db, name, second, login), QString());
        login.close();
        Db stale(QStringLiteral("logins_first"));
        QVERIFY(!connectAs(set.db, name, first, stale).isEmpty());
    }

    // The window: its messages, the login made through it.
    void windowOnPostgres()
    {
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server");
        PgAccountSet set;
        MsgRecorder msgs;
        TFormUserManager w(nullptr, set.db);
        QCOMPARE(w.windowTitle(), QStringLiteral("PostgreSQL数据库登录用户维护"));
        QVERIFY(w.note()->text().contains(QStringLiteral("MD5")));
        const auto edit = [&w](const char *name) { return w.findChild<QLineEdit *>(QLatin1String(name)); };
        QCOMPARE(edit("LabeledEdit_P1")->echoMode(), QLineEdit::Password);
        QCOMPARE(edit("LabeledEdit_N1")->maxLength(), 12);
        const QString name = freshName();
        edit("LabeledEdit_N1")->setText(name);
        edit("LabeledEdit_P1")->setText(QStringLiteral("a1"));
        edit("LabeledEdit_V1")->setText(QStringLiteral("a2"));
        w.BitBtn11Click();
        QCOMPARE(msgs.lastText(), QStringLiteral("[密码]与[验证密码]不一致，请重新填写！"));
        QCOMPARE(msgs.lastCaption(), QStringLiteral("提示："));
        QVERIFY(!roleExists(set.db, name));
        edit("LabeledEdit_V1")->setText(QStringLiteral("a1"));
        w.BitBtn11Click();
        QCOMPARE(msgs.lastText(), QStringLiteral("新建用户成功！"));
        QVERIFY(roleExists(set.db, name));
        w.BitBtn11Click();
        QVERIFY(msgs.lastText().startsWith(QStringLiteral("新建用户失败！原因：")));
        edit("LabeledEdit_N2")->setText(freshName());
        edit("LabeledEdit_O")->setText(QStringLiteral("a"));
        edit("LabeledEdit_N")->setText(QStringLiteral("b"));
        edit("LabeledEdit_V2")->setText(QStringLiteral("b"));
        w.BitBtn21Click();
        QVERIFY(msgs.lastText().startsWith(QStringLiteral("修改密码失败！原因：")));
    }

    // On an SQLite account set the window says that logins are the
    // server's and offers nothing to do.
    void windowOnSqlite()
    {
        Db closed(QStringLiteral("logins_closed"));
        TFormUserManager w(nullptr, closed);
        QVERIFY(w.note()->text().contains(QStringLiteral("PostgreSQL数据库服务器")));
        QVERIFY(w.note()->text().contains(QStringLiteral("SQLite帐套没有登录用户")));
        for (const char *name : {"BitBtn11", "BitBtn21"})
            QVERIFY(!w.findChild<QPushButton *>(QLatin1String(name))->isEnabled());
        QVERIFY(!w.findChild<QLineEdit *>(QStringLiteral("LabeledEdit_N1"))->isEnabled());
        QVERIFY(w.findChild<QPushButton *>(QStringLiteral("BitBtn12"))->isEnabled());
    }

    // The account-set manager opens the window for the current row: on an
    // SQLite row with nothing to connect to, on a PostgreSQL row on its own
    // connection to that database.
    void theManagerOpensIt_data() { AddEngineColumn(); }
    void theManagerOpensIt()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        const AccountSetEntry e = fx.addAccountSet(QStringLiteral("一号"), engine);
        MsgRecorder msgs;
        TFormZT_Setup manager;
        QString note, database;
        WhenShown<TFormUserManager>([&](TFormUserManager *w) {
            note = w->note()->text();
            database = manager.setup().connection().isOpen()
                           ? manager.setup().connection().scalar(QStringLiteral("select current_database()")).toString()
                           : QString();
        });
        manager.btUserManagerClick();
        QCOMPARE(msgs.count(), 0);
        if (engine == DbEngine::SQLite) {
            QVERIFY(note.contains(QStringLiteral("SQLite帐套没有登录用户")));
            QVERIFY(database.isEmpty());
        } else {
            QVERIFY(note.contains(QStringLiteral("MD5")));
            QCOMPARE(database, e.dbName2);
        }
        QVERIFY(!manager.setup().connection().isOpen());
    }
};

QTEST_MAIN(TestServerLogins)
#include "test_server_logins.moc"
