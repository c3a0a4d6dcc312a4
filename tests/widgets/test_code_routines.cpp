// Next codes, duplicate and used-code guards, and names by code, on both
// engines.
#include "core/codes/CodeRoutines.h"
#include "core/ui/CodeGuardBoxes.h"
#include "core/db/Db.h"
#include "support/TestSupport.h"

namespace {
// Creates a category tree table and a goods table whose LB, CK, LX and SSBM columns are the fields
// that the GetNewCode calls below name as their mode.
void makeTables(Db &db)
{
    db.exec(QStringLiteral("create table T_TREE (BM varchar(20) not null primary key, MC varchar(40), "
                           "FL varchar(20), CC int, QY_FLAG varchar(1))"));
    db.exec(QStringLiteral("create table T_GOODS (BM varchar(20) not null primary key, MC varchar(40), LB varchar(20), "
                           "CK varchar(10), LX int, SSBM varchar(20), TM varchar(20))"));
}

// Stores each code as its own name under the given parent in FL and enables it with 'T'; CC is
// left null.
void addTree(Db &db, const QStringList &codes, const QString &parent)
{
    for (const QString &c : codes)
        db.exec(QStringLiteral("insert into T_TREE(BM,MC,FL,QY_FLAG) values(?,?,?,'T')"), {c, c, parent});
}

// Copies the category into both LB and SSBM, so the "lb" and "ssbm" modes see the same parent for
// a goods row.
void addGoods(Db &db, const QString &code, const QString &lb, const QString &ck = {}, int lx = 0)
{
    db.exec(QStringLiteral("insert into T_GOODS(BM,MC,LB,CK,LX,SSBM) values(?,?,?,?,?,?)"),
            {code, code, lb, ck, lx, lb});
}
} // namespace

class TestCodeRoutines : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the highest stored code, the parent ("*" for the top level, empty for a flat
    // list), the first code of a new level, and the expected result; an empty expected result
    // means no code could be made.
    void nextCode_data()
    {
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("code");
        QTest::newRow("first top level") << "" << "*" << "01" << "01";
        QTest::newRow("first flat") << "" << "" << "01" << "01";
        QTest::newRow("first child") << "" << "01" << "01" << "0101";
        QTest::newRow("first goods") << "" << "0102" << "0001" << "01020001";
        QTest::newRow("top level") << "02" << "*" << "01" << "03";
        // The rest after the parent, 09, steps to 10 and keeps two digits, giving 0110; on the
        // next row 99 steps to 100 and is appended whole, giving 01100.
        QTest::newRow("carry keeps width") << "0109" << "01" << "01" << "0110";
        QTest::newRow("width grows") << "0199" << "01" << "01" << "01100";
        QTest::newRow("goods serial") << "01020999" << "0102" << "0001" << "01021000";
        QTest::newRow("flat nines") << "99" << "" << "01" << "100";
        QTest::newRow("flat zeros") << "099" << "" << "01" << "100";
        // 0205 does not begin with the parent 01, so the whole code steps: 0205 to 0206.
        QTest::newRow("other prefix whole") << "0205" << "01" << "01" << "0206";
        // The maximum equals the parent, so nothing is left to step and no code results.
        QTest::newRow("rest empty") << "01" << "01" << "01" << "";
        QTest::newRow("not numeric") << "0A9" << "" << "01" << "";
        QTest::newRow("rest not numeric") << "01X" << "01" << "01" << "";
        // Twenty nines plus one needs twenty-one digits, more than any 64-bit integer holds, and
        // the expected text shows the carry still runs through.
        QTest::newRow("long number") << "99999999999999999999" << "" << "01" << "100000000000000000000";
    }
    void nextCode()
    {
        QFETCH(QString, maximum);
        QFETCH(QString, parent);
        QFETCH(QString, first);
        QFETCH(QString, code);
        // NextCode needs no database; it works from the three texts alone.
        QCOMPARE(NextCode(maximum, parent, first), code);
    }

    void getNewCodeModes_data() { AddEngineColumn(); }
    void getNewCodeModes()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("codes"));
        OpenFreshDb(db, engine, dir.path());
        makeTables(db);
        const QString tree = QStringLiteral("T_TREE"), goods = QStringLiteral("T_GOODS");
        // Tree tables, two digits per level.
        QCOMPARE(GetNewCode(db, {}, "*", "01", "fl", tree), QStringLiteral("01"));
        addTree(db, {"01", "02"}, "*");
        // With 01 and 02 stored at the top level the next code is 03. Under 01 nothing is stored
        // yet, so the parent and the first code join into 0101.
        QCOMPARE(GetNewCode(db, {}, "*", "01", "fl", tree), QStringLiteral("03"));
        QCOMPARE(GetNewCode(db, {}, "01", "01", "fl", tree), QStringLiteral("0101"));
        addTree(db, {"0101", "0102", "0103", "0104", "0105", "0106", "0107", "0108", "0109"}, "01");
        // The mode is given in upper case here and gives the same result as "fl".
        QCOMPARE(GetNewCode(db, {}, "01", "01", "FL", tree), QStringLiteral("0110"));
        QStringList many;
        for (int i = 10; i <= 99; ++i) many << QStringLiteral("01%1").arg(i);
        addTree(db, many, "01");
        // Once 0110 to 0199 exist, the maximum 0199 steps past two digits to 01100.
        QCOMPARE(GetNewCode(db, {}, "01", "01", "fl", tree), QStringLiteral("01100"));
        // The unsaved last row counts: several new rows get consecutive codes.
        QCOMPARE(GetNewCode(db, "03", "*", "01", "fl", tree), QStringLiteral("04"));
        QCOMPARE(GetNewCode(db, "01", "*", "01", "fl", tree), QStringLiteral("03")); // an older seed does not
        QCOMPARE(GetNewCode(db, "011000", "01", "01", "fl", tree), QStringLiteral("011001")); // a longer one does

        // Goods: category code and a four-digit serial.
        QCOMPARE(GetNewCode(db, {}, "0102", "0001", "lb", goods), QStringLiteral("01020001"));
        // The table holds no goods yet, so the unsaved seed 01020001 alone decides the result,
        // 01020002.
        QCOMPARE(GetNewCode(db, "01020001", "0102", "0001", "lb", goods), QStringLiteral("01020002"));
        addGoods(db, "01020001", "0102", "01", 1);
        addGoods(db, "01020002", "0102", "02", 2);
        QCOMPARE(GetNewCode(db, {}, "0102", "0001", "lb", goods), QStringLiteral("01020003"));
        // A seed left from another category does not carry its prefix over.
        QCOMPARE(GetNewCode(db, "01020007", "0103", "0001", "lb", goods), QStringLiteral("01030001"));
        // The result is the stored maximum 01020002 plus one, not 01 followed by 001.
        QCOMPARE(GetNewCode(db, {}, "01", "001", "ssbm", goods), QStringLiteral("01020003"));
        // Modes whose codes do not begin with the parent step the whole code.
        QCOMPARE(GetNewCode(db, {}, "02", "01", "ck", goods), QStringLiteral("01020003"));
        QCOMPARE(GetNewCode(db, {}, "03", "01", "ck", goods), QStringLiteral("0301")); // no row of that warehouse
        // The only goods with LX 1 is 01020001, whose next code is 01020002.
        QCOMPARE(GetNewCode(db, {}, "1", "01", "lx", goods), QString()); // 01020002 exists: no code
        QCOMPARE(GetNewCode(db, {}, "x", "01", "lx", goods), QString());
        // Flat lists: the highest code plus one at its width.
        QCOMPARE(GetNewCode(db, {}, {}, "01", {}, goods), QStringLiteral("01020003"));
        // A result that exists already gives no code.
        db.exec(QStringLiteral("insert into T_TREE(BM,MC,FL,QY_FLAG) values('03','x','99','T')"));
        // Row 03 sits under FL 99, so the top-level maximum is still 02. Its next code, 03,
        // already exists in the table, and no code is given.
        QCOMPARE(GetNewCode(db, {}, "*", "01", "fl", tree), QString());
    }

    void codeExistsAndNames_data() { AddEngineColumn(); }
    void codeExistsAndNames()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("exists"));
        OpenFreshDb(db, engine, dir.path());
        makeTables(db);
        db.exec(QStringLiteral("insert into T_TREE(BM,MC,FL,QY_FLAG) values('A01','甲类','*','T')"));
        // Records each message box shown while it lives, so the tests can read its text, caption
        // and icon without a window.
        MsgRecorder rec;
        // No parent widget is passed; the message is still recorded.
        QVERIFY(CodeExists(nullptr, db, QStringLiteral("T_TREE"), QStringLiteral("a01"))); // letter case ignored
        QCOMPARE(rec.lastText(), QStringLiteral("该编码已存在!"));
        QCOMPARE(rec.lastCaption(), QStringLiteral("提示："));
        QCOMPARE(rec.seen().last().icon, MsgIcon::Warning);
        QVERIFY(!CodeExists(nullptr, db, QStringLiteral("T_TREE"), QStringLiteral("A02")));
        // The count stays at 1, so a code that is not found shows no message.
        QCOMPARE(rec.count(), 1);
        // A quote in a code is data.
        QVERIFY(!CodeExists(nullptr, db, QStringLiteral("T_TREE"), QStringLiteral("x' or '1'='1")));
        // Below the windows the same test says nothing.
        QVERIFY(CodeInTable(db, QStringLiteral("T_TREE"), QStringLiteral("a01")));
        // Unlike CodeExists, CodeInTable shows no box, as the unchanged count on the next line
        // proves.
        QVERIFY(!CodeInTable(db, QStringLiteral("T_TREE"), QStringLiteral("A02")));
        QCOMPARE(rec.count(), 1);

        QCOMPARE(GetNameByCode(db, QStringLiteral("T_TREE"), QStringLiteral("a01")), QStringLiteral("甲类"));
        // An empty code and an unknown code both give an empty name.
        QCOMPARE(GetNameByCode(db, QStringLiteral("T_TREE"), QString()), QString());
        QCOMPARE(GetNameByCode(db, QStringLiteral("T_TREE"), QStringLiteral("zz")), QString());
        // An unknown table also returns an empty name instead of throwing, which would fail the
        // test.
        QCOMPARE(GetNameByCode(db, QStringLiteral("NO_SUCH_TABLE"), QStringLiteral("01")), QString());
    }
};

QTEST_MAIN(TestCodeRoutines)
#include "test_code_routines.moc"
