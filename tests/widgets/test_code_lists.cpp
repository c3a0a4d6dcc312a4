// Code lists: warehouses by the user's rights with the default warehouse,
// departments, operators, names indented by level, and combo fillers.
#include "core/codes/CodeLists.h"
#include "core/ui/ComboBoxFill.h"
#include "core/db/Db.h"
#include "core/session/SessionState.h"
#include "support/TestSupport.h"

#include <QComboBox>

namespace {
// Fills BM_CK and BM_BM with the same rows. These form a three-level tree under 01: CC gives the
// level 0 to 2, FL holds the parent code, and top-level rows use '*'. There is also a second
// top-level row 02 and a disabled row 03 (QY_FLAG F), which none of the lists below is expected to
// show.
void makeTrees(Db &db)
{
    for (const char *t : {"BM_CK", "BM_BM"})
        db.exec(QStringLiteral("create table %1 (BM varchar(10) not null primary key, MC varchar(60), FL varchar(10), "
                               "CC int default 0, QY_FLAG varchar(1) default 'T')").arg(QLatin1String(t)));
    const QList<QStringList> rows = {{"01", "总库", "*", "0", "T"}, {"0101", "分库", "01", "1", "T"},
                                     {"010101", "货架", "0101", "2", "T"}, {"02", "二库", "*", "0", "T"},
                                     {"03", "停用库", "*", "0", "F"}};
    for (const QStringList &r : rows)
        for (const char *t : {"BM_CK", "BM_BM"})
            db.exec(QStringLiteral("insert into %1(BM,MC,FL,CC,QY_FLAG) values(?,?,?,?,?)").arg(QLatin1String(t)),
                    {r[0], r[1], r[2], r[3].toInt(), r[4]});
}
QStringList column(const QVector<DbRow> &rows, const char *name)
{
    QStringList out;
    for (const DbRow &r : rows) out << r.text(QLatin1String(name));
    return out;
}
// Resets the session before setting the login, so DefaultCK starts empty. IsAdminLogin chooses the
// operator code and name, and the tests below expect both "Admin" and "ADMIN" to count.
void loginAs(const QString &name, const QString &warehouses)
{
    ResetSession();
    Session().LoginName = name;
    Session().OperatorCode = IsAdminLogin(name) ? QStringLiteral("000") : QStringLiteral("0101");
    Session().OperatorName = IsAdminLogin(name) ? QStringLiteral("管理员") : QStringLiteral("张三");
    Session().WarehouseRights = warehouses;
}
} // namespace

class TestCodeLists : public QObject {
    Q_OBJECT
private slots:
    // Clears the session after each test so the login, the rights and DefaultCK do not carry over.
    void cleanup() { ResetSession(); }

    void warehouses_data() { AddEngineColumn(); }
    void warehouses()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("ck"));
        OpenFreshDb(db, engine, dir.path());
        makeTrees(db);

        // Rights are a string of quoted codes. Only 0101 and 02 come back; 01 and 010101 are left
        // out although they belong to the same tree.
        loginAs(QStringLiteral("zhang"), QStringLiteral("'0101','02'"));
        QVector<DbRow> rows = OpenWarehouseList(db);
        QCOMPARE(column(rows, "BM"), (QStringList{"0101", "02"}));
        // MC is indented by four blanks per CC level, so 0101 at level 1 gets four and 010101 at
        // level 2 gets eight. MZ keeps the plain name.
        QCOMPARE(column(rows, "MC"), (QStringList{"    分库", "二库"}));
        QCOMPARE(column(rows, "MZ"), (QStringList{"分库", "二库"}));
        QCOMPARE(Session().DefaultCK, QStringLiteral("0101")); // the first warehouse he may see

        Session().DefaultCK = QStringLiteral("02");
        // "ALL" puts a % row named 全部 first. A DefaultCK that is already set is left as it is.
        rows = OpenWarehouseList(db, QStringLiteral("ALL"));
        QCOMPARE(column(rows, "BM"), (QStringList{"%", "0101", "02"}));
        QCOMPARE(rows.first().text("MC"), QStringLiteral("全部"));
        QCOMPARE(Session().DefaultCK, QStringLiteral("02")); // kept when set

        // "QX": every enabled warehouse whatever the rights.
        rows = OpenWarehouseList(db, QStringLiteral("QX"));
        QCOMPARE(column(rows, "BM"), (QStringList{"01", "0101", "010101", "02"}));
        QCOMPARE(rows[2].text("MC"), QStringLiteral("        货架"));

        // No warehouse at all: only the 全部 row, and no default.
        loginAs(QStringLiteral("li"), QString());
        rows = OpenWarehouseList(db, QStringLiteral("ALL"));
        QCOMPARE(column(rows, "BM"), QStringList{"%"});
        QVERIFY(Session().DefaultCK.isEmpty());

        // A rights string is data, never SQL: only the quoted code it names
        // (01) is granted, the rest never reaches the statement.
        loginAs(QStringLiteral("wang"), QStringLiteral("'01') or ('1'='1"));
        QCOMPARE(column(OpenWarehouseList(db), "BM"), QStringList{"01"});

        // An admin login sees every enabled warehouse without any rights string, and DefaultCK
        // becomes the first of them, 01.
        loginAs(QStringLiteral("Admin"), QString());
        QCOMPARE(column(OpenWarehouseList(db), "BM"), (QStringList{"01", "0101", "010101", "02"}));
        QCOMPARE(Session().DefaultCK, QStringLiteral("01"));
    }

    void departmentsAndOperators_data() { AddEngineColumn(); }
    void departmentsAndOperators()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("bm"));
        OpenFreshDb(db, engine, dir.path());
        makeTrees(db);
        QVector<DbRow> rows = OpenDeptList(db, QStringLiteral("ALL"));
        QCOMPARE(column(rows, "BM"), (QStringList{"%", "01", "0101", "010101", "02"}));
        // Departments follow the same indentation. mid(1, 3) skips the leading % row.
        QCOMPARE(column(rows, "MC").mid(1, 3), (QStringList{"总库", "    分库", "        货架"}));
        // The parent code is bound to the ? parameter, so only the children of 01 return, indented
        // for level 1.
        rows = IndentTreeList(db, QStringLiteral("select BM,MC,CC from BM_BM where FL = ? order by BM"), QString(),
                              {QStringLiteral("01")});
        QCOMPARE(column(rows, "MC"), QStringList{"    分库"});

        db.exec(QStringLiteral("create table BM_YG (BM varchar(10) not null primary key, MC varchar(20))"));
        db.exec(QStringLiteral("insert into BM_YG values('0101','张三')"));
        const QString sql = QStringLiteral("select BM,MC from BM_YG order by BM");
        loginAs(QStringLiteral("zhang"), QString());
        QCOMPARE(column(OpenOperatorList(db, sql), "BM"), QStringList{"0101"});
        loginAs(QStringLiteral("ADMIN"), QString());
        // For an admin, a 000 row named 管理员 is appended after the query's rows. The count below
        // shows it exists only in the list and never in BM_YG.
        rows = OpenOperatorList(db, sql);
        QCOMPARE(column(rows, "BM"), (QStringList{"0101", "000"}));
        QCOMPARE(rows.last().text("MC"), QStringLiteral("管理员"));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from BM_YG")).toInt(), 1); // never saved
    }

    void comboFillers_data() { AddEngineColumn(); }
    void comboFillers()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("combo"));
        OpenFreshDb(db, engine, dir.path());
        db.exec(QStringLiteral("create table T_V (BM varchar(5) not null primary key, MC varchar(20))"));
        db.exec(QStringLiteral("insert into T_V values('1','个'),('2',''),('3',null),('4','箱')"));
        QComboBox combo;
        combo.addItem(QStringLiteral("old"));
        // The old item is expected to be gone, and the empty and null names skipped, which leaves
        // 个 and 箱.
        FillComboBox(db, QStringLiteral("select MC from T_V order by BM"), &combo);
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.itemText(0), QStringLiteral("个"));
        // The bound '1' keeps BM 2, 3 and 4 in descending order; after the blank names are
        // skipped, only 箱 remains.
        FillDBComboBox(db, QStringLiteral("select MC from T_V where BM > ? order by BM desc"), &combo, {QStringLiteral("1")});
        QCOMPARE(combo.count(), 1);
        QCOMPARE(combo.itemText(0), QStringLiteral("箱"));
        QStringList pick{QStringLiteral("old")};
        // The pick list is expected to be replaced in the same way: old is dropped and the blank
        // names are skipped.
        FillPickList(db, QStringLiteral("select MC from T_V order by BM"), pick);
        QCOMPARE(pick, (QStringList{"个", "箱"}));
    }
};

QTEST_MAIN(TestCodeLists)
#include "test_code_lists.moc"
