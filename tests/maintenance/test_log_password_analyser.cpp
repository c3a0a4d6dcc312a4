// The system log viewer, the own-password change and the mini analyser on
// the demo account set, both engines: the log's whole-day range, its filter
// and its emptying by the administrator only; the password checks and the
// stored value whatever characters it holds; the analyser's statements for
// the administrator only, and expressions of other users computed without
// the database, so that no typed text reads a password or changes a row.
#include "core/db/SingleStatement.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "maintenance/ArithmeticExpression.h"
#include "maintenance/PasswordChange.h"
#include "maintenance/SqlAnalyser.h"
#include "maintenance/SystemLog.h"
#include "maintenance/TFormChangePass.h"
#include "maintenance/TFormFxq.h"
#include "maintenance/TFormSystemLog.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>

namespace {
// Builds a fresh demo account set on the chosen engine for one test: an empty log, employee 901
// with a known password, a known administrator password, a work date and an administrator session.
// The members are built in declaration order before this body runs, so dir's path and dm's
// connection are ready here; engine is already set, since dm does not use it.
struct Fixture {
    explicit Fixture(DbEngine e) : engine(e)
    {
        OpenConfigFiles();
        OpenFreshAccountSet(dm.MainConnection, engine, dir.path(), true);
        // Emptying the log makes the counts exact: after this only rows a test writes through
        // log() exist, so a count of 1 means that one row and nothing else.
        db().exec(QStringLiteral("delete from GG_LOG"));
        // The employee row that asEmployee stands for, with the same code and name; the password
        // tests start from its MM of abc and check it again after every refusal.
        db().exec(QStringLiteral("insert into BM_YG(BM,MC,MM,QY_FLAG) values(?,?,?,?)"),
                  {QStringLiteral("901"), QStringLiteral("测试员"), QStringLiteral("abc"), QStringLiteral("T")});
        // The administrator's password lives in GG_XTBL, apart from BM_YG; the tests check that
        // employee changes and analyser texts leave it as set here.
        db().exec(QStringLiteral("update GG_XTBL set AdminPassword=?"), {QStringLiteral("secret-9")});
        // Clears what an earlier test left in the session before new values are set; cleanup
        // resets it again after each test.
        ResetSession();
        // The log rows the window tests write fall on this day.
        Session().WorkDate = QDate(2024, 1, 5);
        // Every test starts as the administrator; a test that needs an ordinary user calls
        // asEmployee.
        asAdmin();
    }
    // ClearSystemLog and ChangeOwnPassword are given only the connection, so they take the user
    // from these session fields; the tests switch them to get each function's two behaviours.
    void asAdmin()
    {
        Session().LoginName = QStringLiteral("Admin");
        Session().OperatorCode = QStringLiteral("000");
        Session().OperatorName = QStringLiteral("管理员");
    }
    // The code 901 ties the session to the BM_YG row added in the constructor, so
    // ChangeOwnPassword checks and writes that row's MM, and the operator name appears in the
    // password dialog's title.
    void asEmployee()
    {
        Session().LoginName = QStringLiteral("zhang");
        Session().OperatorCode = QStringLiteral("901");
        Session().OperatorName = QStringLiteral("测试员");
    }
    // The one connection of the fixture is the data module's main one; windows built with no
    // connection still list the rows written through it.
    Db &db() { return dm.MainConnection; }
    // The first column of the first row as text.
    QString text(const QString &sql) { return db().scalar(sql).toString(); }
    int count(const QString &table) { return db().scalar(QStringLiteral("select count(*) from ") + table).toInt(); }
    // The time text must fit yyyy-MM-dd HH:mm:ss and is bound as a QDateTime, so both engines
    // store a timestamp rather than text; a text in another form gives an invalid QDateTime.
    void log(const QString &bm, const QString &mc, const QString &when, const QString &content, const QString &pc,
             const QString &ip)
    {
        db().exec(QStringLiteral("insert into GG_LOG(BM,MC,LOGIN_TIME,CONTENT,COMPUTER_NAME,COMPUTER_IP) values(?,?,?,?,?,?)"),
                  {bm, mc, QDateTime::fromString(when, QStringLiteral("yyyy-MM-dd HH:mm:ss")), content, pc, ip});
    }

    // Destroyed in reverse order, so dm's connection goes before the temporary directory it uses.
    TempHome home;
    QTemporaryDir dir;
    TFormDM dm;
    DbEngine engine;
    // Gives message boxes the answer set by answer() and keeps their texts; lastText returns the
    // most recent one, as the log clearing and password dialog tests read it.
    MsgRecorder msgs;
};

// Texts a user might type to get at the database through an expression.
QStringList hostileTexts()
{
    // Each text either names a stored column or table, stacks a second statement, hides text in a
    // comment, breaks out of a literal, calls a function or starts with a statement word after
    // blanks; analyserForOtherUsers expects every one refused with a message and no output.
    return {QStringLiteral("AdminPassword from GG_XTBL"),
            QStringLiteral("MM from BM_YG"),
            QStringLiteral("(select MM from BM_YG where BM='901')"),
            QStringLiteral("1; delete from BM_YG"),
            QStringLiteral("1; update BM_YG set MM='x'"),
            QStringLiteral("1 -- comment"),
            QStringLiteral("1 /* comment */ + 1"),
            QStringLiteral("'a' || (select AdminPassword from GG_XTBL)"),
            QStringLiteral("upper(AdminPassword) from GG_XTBL"),
            QStringLiteral("lower('x')"),
            QStringLiteral("1' or '1'='1"),
            QStringLiteral("pg_sleep(1)"),
            QStringLiteral("1 union select MM from BM_YG"),
            QStringLiteral(" select MM from BM_YG"),
            QStringLiteral("\tUPDATE BM_YG set MM='x'"),
            QStringLiteral("drop table BM_YG"),
            QStringLiteral("Insert into GG_LOG(BM) values('1')")};
}
} // namespace

// Each test whose data function calls AddEngineColumn runs once per engine, read back by
// CurrentEngine; every test builds its own Fixture, so only the session carries over between
// tests.
class TestLogPasswordAnalyser : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function, so a test that ends as the employee leaves nothing for the
    // next.
    void cleanup() { ResetSession(); }

    // Each of the three menu items must map to a window the menu can open.
    void menuItemsHaveWindows()
    {
        for (const char *item : {"FZ_SystemLog", "XT_ChangePass", "FZ_FXQ"}) QVERIFY2(HasMenuWindow(QLatin1String(item)), item);
    }

    // ---- system log -------------------------------------------------------

    void logRangeCoversWholeDays_data() { AddEngineColumn(); }
    // A range from one day to the same day covers 00:00:00 through 23:59:59 of it: of the four
    // rows, the ones a second before and a second after are left out, and the two left come newest
    // first.
    void logRangeCoversWholeDays()
    {
        Fixture f(CurrentEngine());
        f.log("001", "张三", "2024-01-04 23:59:59", "登录", "PC1", "10.0.0.1");
        f.log("001", "张三", "2024-01-05 00:00:00", "登录", "PC1", "10.0.0.1");
        f.log("002", "李四", "2024-01-05 23:59:59", "退出", "PC2", "10.0.0.2");
        f.log("002", "李四", "2024-01-06 00:00:00", "登录", "PC2", "10.0.0.2");
        const QVector<DbRow> rows = ReadSystemLog(f.db(), QDate(2024, 1, 5), QDate(2024, 1, 5));
        QCOMPARE(rows.size(), 2);
        // ParseDbDateTime then DateTimeText bring either engine's stored value to the same text
        // before it is compared.
        QCOMPARE(DateTimeText(ParseDbDateTime(rows[0].value(QStringLiteral("LOGIN_TIME")))), QStringLiteral("2024-01-05 23:59:59"));
        QCOMPARE(DateTimeText(ParseDbDateTime(rows[1].value(QStringLiteral("LOGIN_TIME")))), QStringLiteral("2024-01-05 00:00:00"));
    }

    // Field 0 searches every field and fields 1 to 5 search one each; with 00 the code field
    // passes only 001, as 100 holds 00 but does not start with it, while field 0 passes 100 by its
    // name and A04, A05 by computer name and address.
    void logFilter_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // codes of the rows passing, in order
        QTest::newRow("all by 00") << 0 << "00" << "001,100,A04,A05";
        QTest::newRow("code is a prefix") << 1 << "00" << "001";
        QTest::newRow("name anywhere") << 2 << "00" << "100";
        QTest::newRow("content anywhere, any case") << 3 << "ab" << "A03";
        QTest::newRow("computer name") << 4 << "00" << "A04";
        QTest::newRow("address") << 5 << "00" << "A05";
        QTest::newRow("empty passes all") << 3 << "" << "001,100,A03,A04,A05,A06";
        QTest::newRow("quote is plain text") << 0 << "'" << "A06";
    }
    // Matching works on rows built in memory, so this test needs no database and no engine column.
    void logFilter()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // Only the five matched columns are set; LOGIN_TIME plays no part in matching.
        auto row = [](const char *bm, const char *mc, const char *content, const char *pc, const char *ip) {
            DbRow r;
            r.append(QStringLiteral("BM"), QString::fromUtf8(bm));
            r.append(QStringLiteral("MC"), QString::fromUtf8(mc));
            r.append(QStringLiteral("CONTENT"), QString::fromUtf8(content));
            r.append(QStringLiteral("COMPUTER_NAME"), QString::fromUtf8(pc));
            r.append(QStringLiteral("COMPUTER_IP"), QString::fromUtf8(ip));
            return r;
        };
        const QVector<DbRow> rows{row("001", "张三", "登录", "PC", "1.1"), row("100", "李00", "登录", "PC", "1.1"),
                                  row("A03", "王", "xABy", "PC", "1.1"), row("A04", "赵", "登录", "PC00", "1.1"),
                                  row("A05", "钱", "登录", "PC", "10.100.0.5"), row("A06", "孙", "it's", "PC", "1.1")};
        QStringList passed;
        // Codes are collected in row order, so the comparison checks the order as well as the set.
        for (const DbRow &r : rows)
            if (SystemLogRowMatches(r, field, text)) passed << r.text(QStringLiteral("BM"));
        QCOMPARE(passed.join(u','), shown);
    }

    void logWindowListsAndFilters_data() { AddEngineColumn(); }
    // Clicking tbHZ fills the grid, newest first, so 002 at 09:00 leads and column 2 shows its
    // time as text; typing the filter narrows the grid with no second click, and 张 matches only
    // the first row's name.
    void logWindowListsAndFilters()
    {
        Fixture f(CurrentEngine());
        f.log("001", "张三", "2024-01-05 08:00:00", "登录", "PC1", "10.0.0.1");
        f.log("002", "李四", "2024-01-05 09:00:00", "退出", "PC2", "10.0.0.2");
        TFormSystemLog w;
        w.findChild<QToolButton *>(QStringLiteral("tbHZ"))->click();
        QCOMPARE(w.grid()->model()->rowCount(), 2);
        QCOMPARE(w.grid()->model()->index(0, 0).data().toString(), QStringLiteral("002"));
        QCOMPARE(w.grid()->model()->index(0, 2).data().toString(), QStringLiteral("2024-01-05 09:00:00"));
        auto *filter = w.findChild<QLineEdit *>(QStringLiteral("Edit_FilterContent"));
        filter->setText(QStringLiteral("张"));
        QCOMPARE(w.grid()->model()->rowCount(), 1);
        QCOMPARE(w.grid()->model()->index(0, 1).data().toString(), QStringLiteral("张三"));
        // Another field empties the text and shows every row again.
        w.findChild<QComboBox *>(QStringLiteral("ComboBox_FilterItems"))->setCurrentIndex(3);
        QVERIFY(filter->text().isEmpty());
        QCOMPARE(w.grid()->model()->rowCount(), 2);
    }

    // Only the administrator empties the log; the button is off for others
    // and the routine refuses them even when called.
    void logClearedByAdministratorOnly_data() { AddEngineColumn(); }
    void logClearedByAdministratorOnly()
    {
        Fixture f(CurrentEngine());
        f.log("001", "张三", "2024-01-05 08:00:00", "登录", "PC1", "10.0.0.1");
        f.asEmployee();
        {
            TFormSystemLog w;
            // The employee's window lives in its own scope, so it is destroyed before the
            // administrator's is built.
            QVERIFY(!w.findChild<QToolButton *>(QStringLiteral("tbClear"))->isEnabled());
        }
        // For anyone but the administrator the routine returns the refusal text, and the unchanged
        // count shows it deleted nothing.
        QCOMPARE(ClearSystemLog(f.db()), QStringLiteral("您不是[系统管理员]，不能执行此项操作！"));
        QCOMPARE(f.count(QStringLiteral("GG_LOG")), 1);

        f.asAdmin();
        TFormSystemLog w;
        auto *clear = w.findChild<QToolButton *>(QStringLiteral("tbClear"));
        QVERIFY(clear->isEnabled());
        // The answer is set before the click that shows the box; No leaves the one row in place.
        f.msgs.answer(MB_No);
        clear->click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("您确信要清空日志吗?\n\n日志被清空后将不能再恢复！"));
        QCOMPARE(f.count(QStringLiteral("GG_LOG")), 1);
        f.msgs.answer(MB_Yes);
        clear->click();
        QCOMPARE(f.count(QStringLiteral("GG_LOG")), 0);
    }

    // ---- password change -------------------------------------------------

    void passwordChecks_data() { AddEngineColumn(); }
    // The old password is checked first, so a wrong one is refused though the new pair matches;
    // then an empty new password, then a mismatched pair; after all three refusals MM is still
    // abc.
    void passwordChecks()
    {
        Fixture f(CurrentEngine());
        f.asEmployee();
        QCOMPARE(ChangeOwnPassword(f.db(), "abd", "n", "n"), QStringLiteral("[原密码]错，请重新填写！"));
        QCOMPARE(ChangeOwnPassword(f.db(), "abc", "", ""), QStringLiteral("[新密码]还没有填写呢！"));
        QCOMPARE(ChangeOwnPassword(f.db(), "abc", "n1", "n2"), QStringLiteral("[新密码]与[验证密码]不一致！，请重新填写！"));
        QCOMPARE(f.text(QStringLiteral("select MM from BM_YG where BM='901'")), QStringLiteral("abc"));
    }

    // Whatever the new password holds is stored as typed, for the employee
    // himself only; the administrator's goes to GG_XTBL.
    void passwordStoredAsTyped_data() { AddEngineColumn(); }
    // Each new password becomes the old one for the next change, so every check of the old one
    // must match the stored text exactly, quotes, semicolons and comment marks included.
    void passwordStoredAsTyped()
    {
        Fixture f(CurrentEngine());
        const QStringList typed{QStringLiteral("a'b"), QStringLiteral("1';--"), QStringLiteral("x' or '1'='1"),
                                QStringLiteral("/*c*/;d")};
        f.asEmployee();
        QString old = QStringLiteral("abc");
        for (const QString &p : typed) {
            QCOMPARE(ChangeOwnPassword(f.db(), old, p, p), QString());
            QCOMPARE(f.text(QStringLiteral("select MM from BM_YG where BM='901'")), p);
            old = p;
        }
        // Exactly one employee row holds the last password, so no other row was written, and
        // GG_XTBL is untouched by the employee's changes.
        QCOMPARE(f.db().scalar(QStringLiteral("select count(*) from BM_YG where MM=?"), {old}).toInt(), 1);
        QCOMPARE(f.text(QStringLiteral("select AdminPassword from GG_XTBL")), QStringLiteral("secret-9"));

        f.asAdmin();
        QCOMPARE(ChangeOwnPassword(f.db(), "secret-9", "o'k;", "o'k;"), QString());
        QCOMPARE(f.text(QStringLiteral("select AdminPassword from GG_XTBL")), QStringLiteral("o'k;"));
    }

    // An empty administrator's password is the built-in default.
    void adminDefaultPassword_data() { AddEngineColumn(); }
    // With the stored password emptied, an empty old password is refused and the built-in default
    // is accepted, and the new one is then stored in GG_XTBL.
    void adminDefaultPassword()
    {
        Fixture f(CurrentEngine());
        f.db().exec(QStringLiteral("update GG_XTBL set AdminPassword=?"), {QString()});
        QCOMPARE(ChangeOwnPassword(f.db(), "", "n", "n"), QStringLiteral("[原密码]错，请重新填写！"));
        QCOMPARE(ChangeOwnPassword(f.db(), "917", "n", "n"), QString());
        QCOMPARE(f.text(QStringLiteral("select AdminPassword from GG_XTBL")), QStringLiteral("n"));
    }

    void passwordDialog_data() { AddEngineColumn(); }
    // The title ends with the operator's name, the new password box takes at most 12 characters,
    // and BitBtn1 applies the change, storing the quote as typed.
    void passwordDialog()
    {
        Fixture f(CurrentEngine());
        f.asEmployee();
        TFormChangePass d;
        QCOMPARE(d.windowTitle(), QStringLiteral("登录密码修改 - 测试员"));
        d.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("abc"));
        d.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("new'1"));
        d.findChild<QLineEdit *>(QStringLiteral("Edit3"))->setText(QStringLiteral("new'1"));
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("Edit2"))->maxLength(), 12);
        d.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("密码更改成功！"));
        QCOMPARE(f.text(QStringLiteral("select MM from BM_YG where BM='901'")), QStringLiteral("new'1"));
    }

    // ---- analyser --------------------------------------------------------

    void sqlCommands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("command");
        QTest::addColumn<bool>("withSelect");
        QTest::newRow("update") << "update x set a=1" << true << true;
        QTest::newRow("leading blanks") << "   \n Delete from x" << true << true;
        QTest::newRow("alter") << "ALTER table x" << true << true;
        QTest::newRow("select") << " select 1" << false << true;
        QTest::newRow("expression") << "1+2" << false << false;
        QTest::newRow("word inside") << "x update" << false << false;
    }
    // The second argument makes select count as a command; leading blanks, line breaks and case do
    // not matter, and a statement word anywhere but first does not count.
    void sqlCommands()
    {
        QFETCH(QString, text);
        QFETCH(bool, command);
        QFETCH(bool, withSelect);
        QCOMPARE(IsSqlCommand(text, false), command);
        QCOMPARE(IsSqlCommand(text, true), withSelect);
    }

    // Text is padded to the width and then given one blank: ab at 4 becomes five characters; each
    // wide character counts as two, so 名称 fills 4 and gets one blank; abcdef, wider than 4, comes
    // back unchanged with no blank. 仓库A is 2 plus 2 plus 1, which makes 5.
    void padding()
    {
        QCOMPARE(PadText(QStringLiteral("ab"), 4), QStringLiteral("ab   "));
        QCOMPARE(PadText(QStringLiteral("名称"), 4), QStringLiteral("名称 "));
        QCOMPARE(PadText(QStringLiteral("abcdef"), 4), QStringLiteral("abcdef"));
        QCOMPARE(DisplayWidth(QStringLiteral("仓库A")), 5);
    }

    void arithmetic_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value"); // empty: not an expression
        QTest::newRow("sum") << "1+2" << "3";
        QTest::newRow("precedence") << "2+3*4" << "14";
        QTest::newRow("parentheses") << "(2+3)*4" << "20";
        QTest::newRow("whole division") << "7/2" << "3";
        QTest::newRow("decimal division") << "7.0/2" << "3.5";
        QTest::newRow("exact decimals") << "0.1+0.2" << "0.3";
        QTest::newRow("unary") << "-(3-5)" << "2";
        QTest::newRow("blanks") << " 1 +  2 " << "3";
        QTest::newRow("by zero") << "1/0" << "";
        QTest::newRow("name") << "MM" << "";
        QTest::newRow("quote") << "'a'" << "";
        QTest::newRow("semicolon") << "1;2" << "";
        QTest::newRow("comment") << "1 -- x" << "";
        QTest::newRow("block comment") << "1/*x*/" << "";
        QTest::newRow("function") << "abs(1)" << "";
        QTest::newRow("unbalanced") << "(1+2" << "";
        QTest::newRow("deep nesting") << QString(200, u'(') + "1" + QString(200, u')') << "";
    }
    // An empty optional means the text is not an expression. Division of whole numbers truncates,
    // 7/2 giving 3, while 7.0/2 gives 3.5; 0.1+0.2 giving exactly 0.3 shows decimals are not
    // summed as binary floats. Division by zero, names, quotes, semicolons, comments, functions,
    // unbalanced brackets and 200 levels of nesting all give nothing.
    void arithmetic()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QCOMPARE(EvaluateArithmetic(text).value_or(QString()), value);
    }

    // Another user's expression is computed without the database; every
    // statement is refused; nothing typed reads a password or changes a row.
    void analyserForOtherUsers_data() { AddEngineColumn(); }
    // With false for the administrator flag an expression is shown as text=value, and a statement
    // gets the administrator refusal. Every text of hostileTexts must give a message and no
    // output, and neither stored password may appear in that message; the counts and values read
    // afterwards show no row was deleted or changed.
    void analyserForOtherUsers()
    {
        Fixture f(CurrentEngine());
        const AnalyserOutcome sum = RunAnalyser(f.db(), QStringLiteral("1+2"), false);
        QCOMPARE(sum.output, QStringLiteral("1+2=3"));
        QVERIFY(sum.message.isEmpty());
        QCOMPARE(RunAnalyser(f.db(), QStringLiteral("select * from BM_CK"), false).message,
                 QStringLiteral("您不是[系统管理员]，不能执行此项操作！"));
        const int employees = f.count(QStringLiteral("BM_YG"));
        for (const QString &t : hostileTexts()) {
            const AnalyserOutcome o = RunAnalyser(f.db(), t, false);
            QVERIFY2(o.output.isEmpty(), qPrintable(t + " -> " + o.output));
            QVERIFY2(!o.message.isEmpty(), qPrintable(t));
            QVERIFY2(!o.message.contains(QStringLiteral("secret")) && !o.message.contains(QStringLiteral("abc")),
                     qPrintable(t));
        }
        QCOMPARE(f.count(QStringLiteral("BM_YG")), employees);
        QCOMPARE(f.text(QStringLiteral("select MM from BM_YG where BM='901'")), QStringLiteral("abc"));
        QCOMPARE(f.text(QStringLiteral("select AdminPassword from GG_XTBL")), QStringLiteral("secret-9"));
    }

    // The administrator's statements run, one at a time: a second statement
    // after a semicolon in an expression is an error and never runs.
    void analyserForAdministrator_data() { AddEngineColumn(); }
    // The administrator's expressions work as before, and a semicolon after one is refused with
    // nothing run.
    void analyserForAdministrator()
    {
        Fixture f(CurrentEngine());
        QCOMPARE(RunAnalyser(f.db(), QStringLiteral("1+2"), true).output, QStringLiteral("1+2=3"));
        const int employees = f.count(QStringLiteral("BM_YG"));
        const AnalyserOutcome stacked = RunAnalyser(f.db(), QStringLiteral("1; delete from BM_YG"), true);
        QCOMPARE(stacked.message, QStringLiteral("一次只能执行一条SQL语句！"));
        QCOMPARE(f.count(QStringLiteral("BM_YG")), employees);

        // A query with no rows gives a message instead of output.
        const AnalyserOutcome none = RunAnalyser(f.db(), QStringLiteral("select BM from BM_YG where BM='none'"), true);
        QCOMPARE(none.message, QStringLiteral("无符合条件的数据！"));

        const AnalyserOutcome rows =
            RunAnalyser(f.db(), QStringLiteral("select BM, MC from BM_YG where BM='901'"), true);
        const QStringList lines = rows.output.split(u'\n');
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0], QString(lines[1].size(), u'-'));
        // PostgreSQL folds unquoted column names to lower case, so the header may start with bm or
        // with BM.
        QVERIFY(lines[1].startsWith(QStringLiteral("bm  ")) || lines[1].startsWith(QStringLiteral("BM  ")));
        // Each value is padded as PadText pads it, so 901 and 测试员 each end in a blank; the last
        // line gives the time taken and the row count.
        QCOMPARE(lines[3], QStringLiteral("901 测试员 "));
        QVERIFY(lines[5].startsWith(QStringLiteral("本次查询耗时")));
        QVERIFY(lines[5].endsWith(QStringLiteral("秒,共1条记录")));

        const AnalyserOutcome update =
            RunAnalyser(f.db(), QStringLiteral("  update BM_YG set MC='改名' where BM='901'"), true);
        QVERIFY(update.message.startsWith(QStringLiteral("操作成功(耗时")));
        QCOMPARE(f.text(QStringLiteral("select MC from BM_YG where BM='901'")), QStringLiteral("改名"));
        // A statement the engine rejects gives the general error message.
        QCOMPARE(RunAnalyser(f.db(), QStringLiteral("update nosuchtable set a=1"), true).message,
                 QStringLiteral("命令有误！"));
    }

    // Every route of the administrator runs one statement on both engines:
    // a text of several is refused whole and nothing of it runs, however
    // its second statement hides; a single one runs though a semicolon
    // stands in a literal, a name or a comment, or ends it.
    void analyserRunsOneStatement_data() { AddEngineColumn(); }
    void analyserRunsOneStatement()
    {
        Fixture f(CurrentEngine());
        const bool pg = f.engine == DbEngine::PostgreSQL;
        // With one row in the log a hidden delete from GG_LOG would show: the count must stay 1
        // after every text.
        f.log("000", "管理员", "2024-01-05 08:00:00", "登录", "PC1", "10.0.0.1");
        const QString several = QStringLiteral("一次只能执行一条SQL语句！");
        // Each text hides its second statement in another way: after a semicolon in a literal,
        // after a line or block comment, after doubled quotes, after a dollar quote; the last one
        // puts the delete first, so the refusal has to come before anything runs.
        const QString severalTexts[] = {
            QStringLiteral("update BM_YG set MC='x' where BM='901'; delete from GG_LOG"),
            QStringLiteral("update BM_YG set MC='x' where BM='901'\n;delete from GG_LOG;"),
            QStringLiteral("select BM from BM_YG; delete from GG_LOG"),
            QStringLiteral("1; delete from GG_LOG"),
            QStringLiteral("update BM_YG set MC='a;b' where BM='901';delete from GG_LOG"),
            QStringLiteral("update BM_YG set MC=\"MC\" where BM='901' -- ;\n; delete from GG_LOG"),
            QStringLiteral("update BM_YG set MC='x' /* ; */ where BM='901'; drop table GG_LOG"),
            QStringLiteral("select \"BM\" from BM_YG where MC='''; '''; delete from GG_LOG"),
            QStringLiteral("select $$a;b$$; delete from GG_LOG"),
            QStringLiteral("delete from GG_LOG where CONTENT='x'; select 1"),
        };
        // Both the log row and the employee's name are checked after each refusal, so neither the
        // first statement nor the second may have run.
        for (const QString &text : severalTexts) {
            const AnalyserOutcome o = RunAnalyser(f.db(), text, true);
            QVERIFY2(o.message == several, qPrintable(text + " -> " + o.message));
            QVERIFY2(o.output.isEmpty(), qPrintable(text));
            QCOMPARE(f.count(QStringLiteral("GG_LOG")), 1);
            QCOMPARE(f.text(QStringLiteral("select MC from BM_YG where BM='901'")), QStringLiteral("测试员"));
        }

        struct Single {
            QString text;
            QString message; // the start of the box's text, empty: none
            QString output;  // a part of the output, empty: none
            bool pgOnly;
        };
        // A trailing semicolon with blanks after it still makes one statement; the rows marked
        // true use syntax only PostgreSQL reads: dollar quotes, E strings and nested block
        // comments.
        const Single singles[] = {
            {QStringLiteral("update BM_YG set MC='甲;乙' where BM='901';"), QStringLiteral("操作成功"), {}, false},
            {QStringLiteral("select MC from BM_YG where MC='甲;乙';"), {}, QStringLiteral("甲;乙"), false},
            {QStringLiteral("select BM as \";\" from BM_YG where BM='901'"), {}, QStringLiteral("901"), false},
            {QStringLiteral("update BM_YG set MC='丙' where BM='901' -- ; delete from GG_LOG"), QStringLiteral("操作成功"),
             {}, false},
            {QStringLiteral("update BM_YG set MC='丁' /* ; delete from GG_LOG */ where BM='901' ;  "),
             QStringLiteral("操作成功"), {}, false},
            {QStringLiteral("'x;y' || 'z'"), {}, QStringLiteral("=x;yz"), false},
            {QStringLiteral("select $q$a;b$q$ as v"), {}, QStringLiteral("a;b"), true},
            {QStringLiteral("select E'\\';' as v"), {}, QStringLiteral("';"), true},
            {QStringLiteral("select 1 as v /* /* ; */ ; */"), {}, QStringLiteral("1"), true},
        };
        for (const Single &c : singles) {
            if (c.pgOnly && !pg) continue;
            const AnalyserOutcome o = RunAnalyser(f.db(), c.text, true);
            QVERIFY2(c.message.isEmpty() ? o.message.isEmpty() : o.message.startsWith(c.message),
                     qPrintable(c.text + " -> " + o.message));
            QVERIFY2(o.output.contains(c.output), qPrintable(c.text + " -> " + o.output));
        }
        // The name 丁 shows that the last update ran and the count shows that no commented-out
        // delete did.
        QCOMPARE(f.text(QStringLiteral("select MC from BM_YG where BM='901'")), QStringLiteral("丁"));
        QCOMPARE(f.count(QStringLiteral("GG_LOG")), 1);
    }

    // The statements of a text as each engine splits them.
    void statementCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sqlite");
        QTest::addColumn<int>("postgres");
        QTest::newRow("one") << "select 1" << 1 << 1;
        QTest::newRow("trailing semicolons and blanks") << "select 1 ; ;\n " << 1 << 1;
        QTest::newRow("nothing but comments") << " -- x;\n/* ; */" << 0 << 0;
        QTest::newRow("two") << "select 1;select 2" << 2 << 2;
        QTest::newRow("in a literal") << "select 'a;''b;'" << 1 << 1;
        QTest::newRow("in a quoted name") << "select 1 as \"a;\"\"b\"" << 1 << 1;
        QTest::newRow("after a line comment") << "select 1 -- ;\n; select 2" << 2 << 2;
        QTest::newRow("nested block comment") << "select 1 /* /* */ ; select 2 */" << 2 << 1;
        QTest::newRow("escaped quote") << "select E'\\'; select 2 --'" << 2 << 1;
        QTest::newRow("dollar quoted") << "select $$;$$" << 2 << 1;
        QTest::newRow("tagged dollar quote") << "select $a$ $$; $a$; select 2" << 3 << 2;
        QTest::newRow("parameter is no quote") << "select $1; select $2" << 2 << 2;
        QTest::newRow("bracketed name") << "select 1 as [a;b]" << 1 << 2;
        QTest::newRow("backquoted name") << "select 1 as `a;b`" << 1 << 2;
        QTest::newRow("unclosed literal") << "select 'a; select 2" << 1 << 1;
    }
    void statementCount()
    {
        QFETCH(QString, text);
        QFETCH(int, sqlite);
        QFETCH(int, postgres);
        QCOMPARE(StatementCount(DbEngine::SQLite, text), sqlite);
        QCOMPARE(StatementCount(DbEngine::PostgreSQL, text), postgres);
    }

    void analyserWindow_data() { AddEngineColumn(); }
    // As the employee, each result is added to the output after a blank line; a refused text shows
    // the error box and leaves the output as it was.
    void analyserWindow()
    {
        Fixture f(CurrentEngine());
        f.asEmployee();
        TFormFxq w;
        w.statementBox()->setPlainText(QStringLiteral("1+2"));
        w.findChild<QToolButton *>(QStringLiteral("tbJS"))->click();
        w.statementBox()->setPlainText(QStringLiteral("2*3"));
        w.findChild<QToolButton *>(QStringLiteral("tbJS"))->click();
        QCOMPARE(w.outputBox()->toPlainText(), QStringLiteral("1+2=3\n\n2*3=6"));
        w.statementBox()->setPlainText(QStringLiteral("MM from BM_YG"));
        w.findChild<QToolButton *>(QStringLiteral("tbJS"))->click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("命令有误！"));
        QCOMPARE(w.outputBox()->toPlainText(), QStringLiteral("1+2=3\n\n2*3=6"));
    }
};

// QTEST_MAIN builds a main that runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLogPasswordAnalyser)
#include "test_log_password_analyser.moc"
