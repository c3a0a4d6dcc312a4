// Rights strings and the checks over them: tokens match only whole, the
// administrator passes everything, refusals say where the right is granted,
// warehouse limits travel as bound values.
#include "core/session/DataModule.h"
#include "core/db/Db.h"
#include "core/session/Rights.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuRights.h"
#include "core/ui/RightChecks.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {
// Starts from a fresh session and sets only the given rights strings, each of which defaults to
// empty.
void loginAs(const QString &login, const QString &bill = {}, const QString &warehouses = {},
             const QString &other = {}, const QString &menu = {})
{
    ResetSession();
    SessionState &s = Session();
    s.LoginName = login;
    s.BillRights = bill;
    s.WarehouseRights = warehouses;
    s.OtherRights = other;
    s.MenuRights = menu;
}
} // namespace

class TestRights : public QObject {
    Q_OBJECT
private slots:
    // Resets after every test so no login or rights string leaks into the next.
    void cleanup() { ResetSession(); }

    // Rights strings are comma-separated quoted tokens. A token is granted only by an equal whole
    // token in the same letter case, and a doubled quote stands for one quote.
    void tokenMatching_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("granted");
        QTest::newRow("listed") << "'RKD1','CKD2'" << "RKD1" << true;
        QTest::newRow("second listed") << "'RKD1','CKD2'" << "CKD2" << true;
        QTest::newRow("RKD1 not inside RKD10") << "'RKD10'" << "RKD1" << false;
        QTest::newRow("01 not inside 0102") << "'0102'" << "01" << false;
        QTest::newRow("01 beside 0102") << "'01','0102'" << "01" << true;
        // Neither an empty rights string nor an empty token grants anything.
        QTest::newRow("empty grants nothing") << "" << "RKD1" << false;
        QTest::newRow("empty token not granted") << "" << "" << false;
        QTest::newRow("embedded quote") << "'O''B'" << "O'B" << true;
        QTest::newRow("letter case counts") << "'rkd1'" << "RKD1" << false;
    }
    void tokenMatching()
    {
        QFETCH(QString, rights);
        QFETCH(QString, token);
        QFETCH(bool, granted);
        QCOMPARE(RightGranted(rights, token), granted);
    }

    // MakeRightsString quotes each token and doubles any quote inside it, and RightTokens reverses
    // that. The comma in 仓,库 stays part of its token because it lies inside quotes.
    void tokensRoundTrip()
    {
        const QStringList tokens = {QStringLiteral("01"), QStringLiteral("O'B"), QStringLiteral("仓,库")};
        const QString rights = MakeRightsString(tokens);
        QCOMPARE(rights, QStringLiteral("'01','O''B','仓,库'"));
        QCOMPARE(RightTokens(rights), tokens);
        QVERIFY(RightTokens(QString()).isEmpty());
    }

    // A bill right is the bill type up to its first underscore followed by the operation's digit.
    // As the rows show, See is 1, Delete 3, Print 5 and Not OK 7, so RKD_ZB with See needs RKD1.
    void billRight_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("denied");
        QTest::addColumn<QString>("message");
        // The refusal names the missing right in brackets; the two carriage returns set it apart
        // from where the right is granted.
        const QString refuse = QStringLiteral("对不起，您没有该单据的[%1]！\r\r请在[系统维护->权限设置->单据]中设置！");
        // The login Admin, in any letter case, passes every check without a message.
        QTest::newRow("admin any case") << "Admin" << "" << "RKD" << "OK" << false << "";
        QTest::newRow("admin upper") << "ADMIN" << "" << "DBD_ZB" << "Not OK" << false << "";
        QTest::newRow("table name cut at _") << "li" << "'RKD1'" << "RKD_ZB" << "See" << false << "";
        QTest::newRow("RKD10 is not RKD1") << "li" << "'RKD10'" << "RKD_ZB" << "See" << true << refuse.arg("查看权");
        QTest::newRow("add") << "li" << "'RKD1'" << "RKD" << "Add" << true << refuse.arg("新增权");
        QTest::newRow("delete") << "li" << "'CKD3'" << "CKD" << "Delete" << false << "";
        QTest::newRow("export") << "li" << "" << "CKD" << "Export" << true << refuse.arg("导出权");
        QTest::newRow("print") << "li" << "'PDD5'" << "PDD_MX" << "Print" << false << "";
        QTest::newRow("audit") << "li" << "'RKD7'" << "RKD" << "OK" << true << refuse.arg("审核权");
        QTest::newRow("cancel audit") << "li" << "'RKD6'" << "RKD" << "Not OK" << true << refuse.arg("反审权(取消审核权)");
        QTest::newRow("cancel audit granted") << "li" << "'RKD7'" << "RKD" << "Not OK" << false << "";
        const QString all = QStringLiteral("'RKD1','RKD2','RKD3','RKD4','RKD5','RKD6','RKD7'");
        // Operations match case-sensitively against a fixed set. Any other operation gets the
        // general error, even with all seven tokens held.
        QTest::newRow("unknown operation") << "li" << all << "RKD" << "Audit" << true << "权限错误！";
        QTest::newRow("operation case counts") << "li" << all << "RKD" << "see" << true << "权限错误！";
    }
    void billRight()
    {
        QFETCH(QString, login);
        QFETCH(QString, rights);
        QFETCH(QString, type);
        QFETCH(QString, operation);
        QFETCH(bool, denied);
        QFETCH(QString, message);
        loginAs(login, rights);
        MsgRecorder msgs;
        // The refusal itself shows nothing; the window's check shows it.
        QCOMPARE(BillRightRefusal(type, operation), message);
        QCOMPARE(msgs.count(), 0);
        // CheckBillRight returns true when it refuses, and shows the refusal once as a warning.
        QCOMPARE(CheckBillRight(type, operation), denied);
        if (message.isEmpty()) {
            QCOMPARE(msgs.count(), 0);
        } else {
            QCOMPARE(msgs.count(), 1);
            QCOMPARE(msgs.lastText(), message);
            QCOMPARE(msgs.lastCaption(), QStringLiteral("提示："));
            QCOMPARE(msgs.seen().last().icon, MsgIcon::Warning);
        }
    }

    // Runs once for each database engine that AddEngineColumn lists.
    void otherRight_data() { AddEngineColumn(); }
    void otherRight()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("qx"));
        OpenFreshAccountSet(db, engine, dir.path(), false); // GG_QX with its initial rows
        QWidget window;
        MsgRecorder msgs;

        loginAs(QStringLiteral("li"), {}, {}, QStringLiteral("'SPTZ'"));
        // CheckOtherRight returns true when it refuses; SPTZ is listed, so the check passes.
        QVERIFY(!CheckOtherRight(db, &window, QStringLiteral("SPTZ")));
        // Without a window the check is silent.
        QVERIFY(CheckOtherRight(db, nullptr, QStringLiteral("SEE_ALL_DJ")));
        QCOMPARE(msgs.count(), 0);
        // OtherRightDenied needs only the session, while OtherRightRefusal also reads the right's
        // name from the database.
        QVERIFY(OtherRightDenied(QStringLiteral("SEE_ALL_DJ")));
        QCOMPARE(OtherRightRefusal(db, QStringLiteral("SEE_ALL_DJ")),
                 QStringLiteral("对不起，您没有[查看所有员工单据权]！\r\r请在[系统维护->权限设置->其它]中设置！"));
        QVERIFY(!OtherRightDenied(QStringLiteral("SPTZ")));
        // A granted right has no refusal text.
        QCOMPARE(OtherRightRefusal(db, QStringLiteral("SPTZ")), QString());
        QCOMPARE(msgs.count(), 0);
        QVERIFY(CheckOtherRight(db, &window, QStringLiteral("SEE_ALL_DJ")));
        QCOMPARE(msgs.lastText(),
                 QStringLiteral("对不起，您没有[查看所有员工单据权]！\r\r请在[系统维护->权限设置->其它]中设置！"));
        QCOMPARE(msgs.lastCaption(), QStringLiteral("提示："));
        QCOMPARE(msgs.seen().last().icon, MsgIcon::Warning);
        QVERIFY(CheckOtherRight(db, &window, QStringLiteral("SetupBL")));
        QCOMPARE(msgs.lastText(), QStringLiteral("对不起，您没有[表栏设置权]！\r\r请在[系统维护->权限设置->其它]中设置！"));
        // A code without a row shows an empty name.
        QVERIFY(CheckOtherRight(db, &window, QStringLiteral("NO_SUCH_RIGHT")));
        QCOMPARE(msgs.lastText(), QStringLiteral("对不起，您没有[]！\r\r请在[系统维护->权限设置->其它]中设置！"));
        // A code is looked up as a value, quotes and all.
        QVERIFY(CheckOtherRight(db, &window, QStringLiteral("X' or '1'='1")));
        // The quoted text matches no row, so the name stays empty, as for an unknown code.
        QCOMPARE(msgs.lastText(), QStringLiteral("对不起，您没有[]！\r\r请在[系统维护->权限设置->其它]中设置！"));

        msgs.clear();
        loginAs(QStringLiteral("aDmIn"));
        // The administrator test ignores letter case; nothing is refused and no message is shown.
        QVERIFY(!CheckOtherRight(db, &window, QStringLiteral("SJQL")));
        QCOMPARE(msgs.count(), 0);
    }

    // The warehouse filter is empty for the administrator and binds the granted codes plus %. With
    // no rights it is a condition that is always false.
    void warehouseCondition()
    {
        loginAs(QStringLiteral("Admin"), {}, QStringLiteral("'01'"));
        QVERIFY(GetWarehouseRightSQL(QStringLiteral("BM"), QStringLiteral("and")).isEmpty());

        loginAs(QStringLiteral("li"), {}, QStringLiteral("'01','02'"));
        SqlCondition c = GetWarehouseRightSQL(QStringLiteral("BM"), QStringLiteral("and"));
        QCOMPARE(c.sql, QStringLiteral(" and BM in (?,?,?)"));
        // The % entry follows the granted codes, so two codes bind three values.
        QCOMPARE(c.params, (QVariantList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("%")}));

        loginAs(QStringLiteral("li"));
        c = GetWarehouseRightSQL(QStringLiteral("BM"), QStringLiteral("and"));
        // 1=2 keeps the query valid while selecting no row.
        QCOMPARE(c.sql, QStringLiteral(" and 1=2 "));
        QVERIFY(c.params.isEmpty());
    }

    // The condition selects exactly the permitted warehouses (and the "%"
    // entry for 全部); a code with a quote stays a value.
    void warehouseConditionInQuery_data() { AddEngineColumn(); }
    void warehouseConditionInQuery()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("ck"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table BM_CK (BM varchar(10) primary key, MC varchar(20))"));
        // 0102 sits beside 01, and one code holds a quote, so the matching is shown to be whole
        // and bound.
        for (const char *bm : {"%", "01", "0102", "02", "0'1"})
            db.exec(QStringLiteral("insert into BM_CK(BM) values(?)"), {QString::fromLatin1(bm)});
        auto visible = [&]() {
            const SqlCondition c = GetWarehouseRightSQL(QStringLiteral("BM"), QStringLiteral("and"));
            QStringList out;
            for (const DbRow &r : db.rows(QStringLiteral("select BM from BM_CK where 1=1") + c.sql + QStringLiteral(" order by BM"), c.params))
                out << r.text(QStringLiteral("BM"));
            return out;
        };
        loginAs(QStringLiteral("li"), {}, QStringLiteral("'01','0''1'"));
        // Ordered by BM as text: % sorts before the quote, which sorts before 1, so 0'1 precedes
        // 01. 02 and 0102 are left out.
        QCOMPARE(visible(), (QStringList{QStringLiteral("%"), QStringLiteral("0'1"), QStringLiteral("01")}));
        loginAs(QStringLiteral("li"), {}, QStringLiteral("'0102'"));
        // 0102 alone does not bring in 01, since the in list compares whole values.
        QCOMPARE(visible(), (QStringList{QStringLiteral("%"), QStringLiteral("0102")}));
        loginAs(QStringLiteral("li"));
        QVERIFY(visible().isEmpty());
        loginAs(QStringLiteral("admin"));
        // The empty condition leaves all five rows.
        QCOMPARE(visible().size(), 5);
    }

    // ApplyMenuRights enables a named action only when its name is a granted token and disables
    // the others, at every depth.
    void menuRights()
    {
        QMenu top;
        top.setObjectName(QStringLiteral("XT"));
        QAction *backup = top.addAction(QStringLiteral("备份"));
        backup->setObjectName(QStringLiteral("XT_Backup"));
        QAction *sep = top.addSeparator();
        sep->setEnabled(false);
        QMenu *carry = top.addMenu(QStringLiteral("结转"));
        carry->menuAction()->setObjectName(QStringLiteral("XT_QCJZ"));
        QAction *stock = carry->addAction(QStringLiteral("库存"));
        stock->setObjectName(QStringLiteral("ZT_SPKC"));
        QAction *other = carry->addAction(QStringLiteral("其它"));
        other->setObjectName(QStringLiteral("ZT_QT"));

        loginAs(QStringLiteral("li"));
        // Given the top menu's action; a listed action is enabled even under a disabled submenu.
        ApplyMenuRights(top.menuAction(), QStringLiteral("'ZT_SPKC'"));
        QVERIFY(!backup->isEnabled());
        QVERIFY(!carry->menuAction()->isEnabled());
        QVERIFY(stock->isEnabled()); // listed, whatever its parent
        QVERIFY(!other->isEnabled());
        QVERIFY(!sep->isEnabled()); // separators keep their state
        QVERIFY(top.menuAction()->isEnabled()); // the top-level menu itself stays

        // Also takes the QMenu itself. The new string re-enables what it lists and disables stock,
        // which it no longer lists.
        ApplyMenuRights(&top, QStringLiteral("'XT_Backup','XT_QCJZ'"));
        QVERIFY(backup->isEnabled());
        QVERIFY(carry->menuAction()->isEnabled());
        QVERIFY(!stock->isEnabled());

        // A submenu named only on its QMenu counts by that name.
        carry->menuAction()->setObjectName(QString());
        carry->setObjectName(QStringLiteral("XT_QCJZ"));
        ApplyMenuRights(&top, QStringLiteral("'XT_QCJZ'"));
        QVERIFY(carry->menuAction()->isEnabled());

        // For the administrator every action is enabled whatever the string, yet the separator
        // stays as it was.
        loginAs(QStringLiteral("ADMIN"));
        ApplyMenuRights(&top, QString());
        for (QAction *a : {backup, carry->menuAction(), stock, other}) QVERIFY(a->isEnabled());
        QVERIFY(!sep->isEnabled());
    }
};

QTEST_MAIN(TestRights)
#include "test_rights.moc"
