// The account-set options on both engines: the re-creation of the custom
// columns keeps every value (types, widths and decimals changed, keys and
// indexes kept), refuses values that do not convert before anything
// changes, and leaves a table whose change fails as it was; a field name
// either engine would refuse or read as its own is refused in Chinese by
// the save and the re-creation alike; the options
// window saves the four tables and the workstation's keys, checks the
// decimals, follows the field type, finds the default supplier, and lets no
// typed text read the password or change another row.
#include "core/accountset/CustomColumns.h"
#include "core/db/TableShape.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/grid/GridView.h"
#include "core/ui/ProgressRunner.h"
#include "maintenance/TFormZT_Option.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {
// Gives each test its own account set on the chosen engine. The constructor runs in this order: it
// opens the config files, creates a fresh account set in the temporary directory, and writes a
// known AdminPassword so later checks can look for it. It then resets the session to a fixed work
// date and the admin operator, and only after that loads the system settings. Members are
// initialised in declaration order, so home, dir, dm and msgs all exist before the body runs.
struct Fixture {
    explicit Fixture(DbEngine e) : engine(e)
    {
        OpenConfigFiles();
        OpenFreshAccountSet(dm.MainConnection, engine, dir.path(), true);
        // "secret-9" is the marker that hostileTextsStayText and windowSavesEverything search for.
        // It must never appear in a box or grid, and it must never change.
        db().exec(QStringLiteral("update GG_XTBL set AdminPassword=?"), {QStringLiteral("secret-9")});
        ResetSession();
        Session().WorkDate = QDate(2024, 1, 5);
        Session().LoginName = QStringLiteral("admin");
        Session().OperatorCode = QStringLiteral("000");
        Session().OperatorName = QStringLiteral("管理员");
        LoadSystemSettings();
    }
    Db &db() { return dm.MainConnection; }
    QString text(const QString &sql, const QVariantList &p = {}) { return db().scalar(sql, p).toString(); }
    // Lower-cases the reported type and renames PostgreSQL's "character varying" so both engines
    // compare alike, for example "CHARACTER VARYING(80)" becomes "varchar(80)". The result is
    // empty when the column does not exist, which is what missingColumnIsAdded checks.
    QString type(const QString &table, const QString &column)
    {
        return ReadColumnType(db(), table, column).toLower().replace(QStringLiteral("character varying"),
                                                                       QStringLiteral("varchar"));
    }
    // One line per table, key ("A", n): DEF1..DEF5 as given.
    void line(const QString &table, int n, const QVariantList &defs)
    {
        // KC_KCDTB has its own key: the fixed CKBM "01" plus SPBM "G<n>", with n in KCSL. The
        // other tables are keyed by ID "A" and XH n, with SPBM "G<n>" and n in SL. defs must hold
        // exactly five values, which are appended as DEF1..DEF5.
        if (table == QLatin1String("KC_KCDTB"))
            db().exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,DEF1,DEF2,DEF3,DEF4,DEF5) values(?,?,?,?,?,?,?,?)"),
                      QVariantList{QStringLiteral("01"), QStringLiteral("G%1").arg(n), n} + defs);
        else
            db().exec(QStringLiteral("insert into %1(ID,XH,SPBM,SL,DEF1,DEF2,DEF3,DEF4,DEF5) values(?,?,?,?,?,?,?,?,?)").arg(table),
                      QVariantList{QStringLiteral("A"), n, QStringLiteral("G%1").arg(n), n} + defs);
    }
    // Reads one column of the row that line() wrote for n, using the same key scheme. For example,
    // def("RKD_MX", 2, "DEF1") runs "select DEF1 from RKD_MX where ID='A' and XH=?" with 2.
    QVariant def(const QString &table, int n, const QString &column)
    {
        const QString where = table == QLatin1String("KC_KCDTB") ? QStringLiteral("CKBM='01' and SPBM=?")
                                                                  : QStringLiteral("ID='A' and XH=?");
        // The KC_KCDTB key is the text "G<n>", while the other tables bind the integer n to XH.
        const QVariant key = table == QLatin1String("KC_KCDTB") ? QVariant(QStringLiteral("G%1").arg(n)) : QVariant(n);
        return db().scalar(QStringLiteral("select %1 from %2 where %3").arg(column, table, where), {key});
    }
    // Renders the catalogue row in GG_TB_MX as "LX(KD,XSW)", for example "numeric(12,2)". It
    // returns an empty string when the table has no catalogue row for that column.
    QString catalogue(const QString &table, const QString &column)
    {
        const auto r = db().firstRow(QStringLiteral("select LX,KD,XSW from GG_TB_MX where TableName=? and MC=?"), {table, column});
        return r ? QStringLiteral("%1(%2,%3)").arg(r->text(QStringLiteral("LX")), r->text(QStringLiteral("KD")),
                                                   r->text(QStringLiteral("XSW")))
                 : QString();
    }

    // Members follow the order in which the constructor needs them. home and dir hold the files,
    // dm owns MainConnection, and msgs records every message shown, for lastText(), count() and
    // clear().
    TempHome home;
    QTemporaryDir dir;
    TFormDM dm;
    DbEngine engine;
    MsgRecorder msgs;
};

// Aggregate order is name, type, width, decimals. decimals defaults to 0 so text fields can leave
// it out.
CustomColumnSpec field(const QString &name, const QString &type, int width, int decimals = 0)
{
    return {name, type, width, decimals};
}
// kText and kNumber are the only two type names a spec may carry; the "other type" row shows any
// other name is refused.
const QString kText = QStringLiteral("字符型");
const QString kNumber = QStringLiteral("数值型");

// Texts a user might type to reach the database through a box.
QStringList hostileTexts()
{
    // Each string tries to end a quote, a comment or a statement, or to call a function. The tests
    // require that every one is stored exactly as typed, cut only to the column's width.
    return {QStringLiteral("x'; update GG_XTBL set AdminPassword='hacked'; --"),
            QStringLiteral("'||(select AdminPassword from GG_XTBL)||'"),
            QStringLiteral("1); delete from BM_YG; /*"),
            QStringLiteral("*/ drop table GG_ZD --"),
            QStringLiteral("\"; select pg_sleep(1); --"),
            QStringLiteral("upper(AdminPassword)"),
            QStringLiteral("%' or '1'='1")};
}

// Text as an input method commits it (the way Chinese reaches a box).
void typeInto(QWidget *box, const QString &text)
{
    // The commit string is inserted at the cursor, or replaces the selection, just as typed input
    // would be. sendEvent delivers it synchronously, so the box already holds the text when this
    // returns.
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(box, &e);
}

// Reads a numeric value through Decimal so that whatever variant the engine returns can be
// compared as a double.
double number(const QVariant &v) { return Decimal::fromVariant(v).toDouble(); }
} // namespace

class TestAccountSetOptions : public QObject {
    Q_OBJECT

private slots:
    void fieldDefinitionsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("refusal");
        // The name must be letters, digits and underscores and start with a letter, so the
        // semicolon and the spaces fail this rule.
        QTest::newRow("no plain name") << "DEF1;drop table X" << kText << 10 << 0
                                       << "字段名[DEF1;drop table X]不是合法的字段名（只能由英文字母、数字和下划线组成，并以英文字母开头）！";
        QTest::newRow("row id") << "rowid" << kText << 10 << 0 << "字段名[rowid]是数据库自用的名称，不能作为字段名！";
        QTest::newRow("key word") << "Select" << kNumber << 12 << 2 << "字段名[Select]是数据库的保留字，不能作为字段名！";
        // The name is "DEF" plus 61 nines, which is 64 characters against a limit of 63. The
        // refusal quotes only the first 40 characters ("DEF" and 37 nines) followed by an
        // ellipsis.
        QTest::newRow("too long") << QString(QStringLiteral("DEF") + QString(61, u'9')) << kText << 10 << 0
                                  << QString(QStringLiteral("字段名[DEF") + QString(37, u'9') + QStringLiteral("…]太长（64个字符，最多63个）！"));
        // SL and SPBM are rejected because the tables already use them as their own columns, not
        // because of their type or width.
        QTest::newRow("own column") << "SL" << kNumber << 12 << 2 << "[SL]是数据表自用的字段，不能作为自定义字段！";
        QTest::newRow("key column") << "SPBM" << kText << 30 << 0 << "[SPBM]是数据表自用的字段，不能作为自定义字段！";
        QTest::newRow("other type") << "DEF1" << "日期型" << 10 << 0 << "字段[DEF1]的类型[日期型]只能是字符型或数值型！";
        // Text widths may be 1..250, so both 251 and 0 fall outside the range.
        QTest::newRow("text too wide") << "DEF1" << kText << 251 << 0 << "字段[DEF1]的宽度[251]超出允许范围[1 - 250]！";
        QTest::newRow("text width 0") << "DEF1" << kText << 0 << 0 << "字段[DEF1]的宽度[0]超出允许范围[1 - 250]！";
        QTest::newRow("number too wide") << "DEF4" << kNumber << 19 << 2 << "字段[DEF4]的宽度[19]超出允许范围[1 - 18]！";
        // The decimals range is 0..width: width 4 allows at most 4 decimals, so 5 is refused;
        // width 12 with -1 gives the range 0 - 12 in the message.
        QTest::newRow("decimals over width") << "DEF4" << kNumber << 4 << 5 << "字段[DEF4]的小数[5]超出允许范围[0 - 4]！";
        QTest::newRow("negative decimals") << "DEF4" << kNumber << 12 << -1 << "字段[DEF4]的小数[-1]超出允许范围[0 - 12]！";
        // DEF9 passes, so a custom field is not limited to DEF1..DEF5. An empty refusal means the
        // spec is accepted.
        QTest::newRow("fine") << "DEF9" << kNumber << 12 << 2 << "";
    }
    void fieldDefinitionsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(int, width);
        QFETCH(int, decimals);
        QFETCH(QString, refusal);
        QCOMPARE(CustomColumnSpecRefusal(field(name, type, width, decimals)), refusal);
    }

    // Every table's values come through a change of type, width and
    // decimals; keys, indexes, other columns and the catalogue follow.
    void recreationKeepsEveryValue_data() { AddEngineColumn(); }
    void recreationKeepsEveryValue()
    {
        KG_ENGINE(engine);
        Fixture f(engine);
        QHash<QString, int> rows;
        for (const QString &t : CustomColumnTables()) {
            // Expects the existing count plus the four rows written below, so the row count can be
            // checked after re-creation.
            rows[t] = f.db().scalar(QStringLiteral("select count(*) from ") + t).toInt() + 4;
            // Row 1 covers, per column: DEF1 text "12.5" that will become numeric, DEF2 Chinese
            // text, DEF3 text that stays text, DEF4 a numeric 1.2345 that will become text, and
            // DEF5 a numeric 7 that gains decimals.
            f.line(t, 1, {QStringLiteral("12.5"), QStringLiteral("甲乙丙"), QStringLiteral("keep"), Decimal::fromString(u"1.2345").toVariant(), Decimal(7).toVariant()});
            // The DEF1 text is padded with spaces and sits exactly on a rounding tie at 2
            // decimals. DEF4 holds a large negative value.
            f.line(t, 2, {QStringLiteral(" -0.005 "), QVariant(), QVariant(), Decimal::fromString(u"-99999.5").toVariant(), QVariant()});
            // The empty DEF1 string must become null, not 0. DEF5 holds 0.0001, which the old 4
            // decimals can carry into 6.
            f.line(t, 3, {QStringLiteral(""), QStringLiteral("x"), QVariant(), QVariant(), Decimal::fromString(u"0.0001").toVariant()});
            f.line(t, 4, {QVariant(), QVariant(), QVariant(), Decimal(0).toVariant(), QVariant()});
        }
        const QVector<CustomColumnSpec> fields = {field("DEF1", kNumber, 12, 2), field("DEF2", kText, 80),
                                                  field("DEF3", kText, 50), field("DEF4", kText, 30),
                                                  field("DEF5", kNumber, 18, 6)};
        // The progress callback records each (done, total) pair. The last pair must be (4, 4), one
        // per custom-column table.
        QVector<QPair<int, int>> steps;
        const CustomColumnsOutcome out =
            RecreateCustomColumns(f.db(), fields, [&](int done, int total) { steps.append({done, total}); });
        QCOMPARE(out.refusal, QString());
        // tablesDone lists the tables in the same order as CustomColumnTables(), and every table
        // is done.
        QCOMPARE(out.tablesDone, CustomColumnTables());
        QCOMPARE(steps.last(), qMakePair(4, 4));
        for (const QString &t : CustomColumnTables()) {
            QCOMPARE(f.type(t, "DEF1"), QStringLiteral("numeric(12,2)"));
            QCOMPARE(f.type(t, "DEF2"), QStringLiteral("varchar(80)"));
            QCOMPARE(f.type(t, "DEF3"), QStringLiteral("varchar(50)"));
            QCOMPARE(f.type(t, "DEF4"), QStringLiteral("varchar(30)"));
            QCOMPARE(f.type(t, "DEF5"), QStringLiteral("numeric(18,6)"));
            QCOMPARE(f.catalogue(t, "DEF1"), QStringLiteral("numeric(12,2)"));
            // For text columns only the type and width are pinned; the decimals part after the
            // comma is left free.
            QCOMPARE(f.catalogue(t, "DEF2").left(11), QStringLiteral("varchar(80,"));
            QCOMPARE(f.catalogue(t, "DEF4").left(11), QStringLiteral("varchar(30,"));
            QCOMPARE(f.catalogue(t, "DEF5"), QStringLiteral("numeric(18,6)"));
            // Numbers from text, rounded half away from zero; blanks are null.
            QCOMPARE(number(f.def(t, 1, "DEF1")), 12.5);
            // -0.005 becomes -0.01 when rounded half away from zero at 2 decimals; banker's
            // rounding would give 0.00.
            QCOMPARE(number(f.def(t, 2, "DEF1")), -0.01);
            QVERIFY(f.def(t, 3, "DEF1").isNull());
            QVERIFY(f.def(t, 4, "DEF1").isNull());
            QCOMPARE(f.def(t, 1, "DEF2").toString(), QStringLiteral("甲乙丙"));
            QCOMPARE(f.def(t, 3, "DEF2").toString(), QStringLiteral("x"));
            QCOMPARE(f.def(t, 1, "DEF3").toString(), QStringLiteral("keep"));
            // Text from numbers, at the decimals they had.
            QCOMPARE(f.def(t, 1, "DEF4").toString(), QStringLiteral("1.2345"));
            // The old DEF4 was numeric(18,4), so -99999.5 comes out as text with four decimals.
            QCOMPARE(f.def(t, 2, "DEF4").toString(), QStringLiteral("-99999.5000"));
            QCOMPARE(f.def(t, 4, "DEF4").toString(), QStringLiteral("0.0000"));
            QVERIFY(f.def(t, 3, "DEF4").isNull());
            QCOMPARE(number(f.def(t, 1, "DEF5")), 7.0);
            QCOMPARE(number(f.def(t, 3, "DEF5")), 0.0001);
            // The other columns, the rows and the key.
            const QString count = QStringLiteral("select count(*) from ") + t;
            QCOMPARE(f.db().scalar(count).toInt(), rows.value(t));
            // The count column (KCSL or SL) keeps n = 3, which shows that columns outside the spec
            // come through untouched.
            QCOMPARE(number(f.def(t, 3, t == QLatin1String("KC_KCDTB") ? QStringLiteral("KCSL") : QStringLiteral("SL"))), 3.0);
            // Writing key 1 a second time must throw DbError. That can only happen if the primary
            // key survived the re-creation.
            bool duplicateRefused = false;
            try {
                f.line(t, 1, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
            } catch (const DbError &) {
                duplicateRefused = true;
            }
            QVERIFY2(duplicateRefused, qPrintable(t));
        }
        // The catalogue's indexes are there again.
        const QString indexSql = engine == DbEngine::PostgreSQL
            ? QStringLiteral("select count(*) from pg_indexes where indexname in ('ix_rkd_mx_spbm','ix_kc_kcdtb_spbm')")
            : QStringLiteral("select count(*) from sqlite_master where type='index' and name in ('IX_RKD_MX_SPBM','IX_KC_KCDTB_SPBM')");
        QCOMPARE(f.db().scalar(indexSql).toInt(), 2);

        // Run again with the same fields: nothing to change, nothing lost.
        QCOMPARE(RecreateCustomColumns(f.db(), fields).refusal, QString());
        QCOMPARE(number(f.def(QStringLiteral("RKD_MX"), 1, "DEF1")), 12.5);
        // Back to text: the numbers as the new type keeps them.
        QCOMPARE(RecreateCustomColumns(f.db(), {field("DEF1", kText, 20)}).refusal, QString());
        QCOMPARE(f.def(QStringLiteral("CKD_MX"), 1, "DEF1").toString(), QStringLiteral("12.50"));
        QCOMPARE(f.type(QStringLiteral("CKD_MX"), "DEF1"), QStringLiteral("varchar(20)"));
    }

    // A table that lacks a field's column gets it; the catalogue follows.
    void missingColumnIsAdded_data() { AddEngineColumn(); }
    void missingColumnIsAdded()
    {
        KG_ENGINE(engine);
        Fixture f(engine);
        // The column is removed from one table and its catalogue row deleted, so only CKD_MX lacks
        // DEF5 and lacks its catalogue entry.
        f.db().exec(QStringLiteral("alter table CKD_MX drop column DEF5"));
        f.db().exec(QStringLiteral("delete from GG_TB_MX where TableName='CKD_MX' and MC='DEF5'"));
        QCOMPARE(f.type(QStringLiteral("CKD_MX"), "DEF5"), QString());
        const CustomColumnsOutcome out = RecreateCustomColumns(f.db(), {field("DEF5", kNumber, 12, 2)});
        QCOMPARE(out.refusal, QString());
        for (const QString &t : CustomColumnTables()) {
            QCOMPARE(f.type(t, "DEF5"), QStringLiteral("numeric(12,2)"));
            QCOMPARE(f.catalogue(t, "DEF5"), QStringLiteral("numeric(12,2)"));
        }
    }

    // A value that would not survive refuses the whole run before any table
    // changes; the refusal names it.
    void unconvertibleValueChangesNothing_data()
    {
        AddEngineColumn();
    }
    void unconvertibleValueChangesNothing()
    {
        KG_ENGINE(engine);
        // table holds the row with the bad value, defs are its DEF1..DEF5, to is the single spec
        // to apply, and refusal is the message expected before the fixed suffix.
        struct Case {
            const char *table;
            QVariantList defs;
            CustomColumnSpec to;
            const char *refusal;
        };
        // Worked limits: "1,5" has a comma rather than a decimal point. numeric(4,2) holds at most
        // 99.99, so 123.4 is too large, and 99.996 rounds up to 100.00. numeric(8,6) leaves two
        // integer digits, so -123.5 does not fit. 12345.5 at four decimals is "12345.5000", ten
        // characters against 8.
        const QVector<Case> cases = {
            {"CKD_MX", {QStringLiteral("abc"), QVariant(), QVariant(), QVariant(), QVariant()}, field("DEF1", kNumber, 12, 2),
             "数据表[CKD_MX]的字段[DEF1]中的值[abc]不是数值，不能改为数值型。"},
            {"KC_KCDTB", {QStringLiteral("1,5"), QVariant(), QVariant(), QVariant(), QVariant()}, field("DEF1", kNumber, 12, 2),
             "数据表[KC_KCDTB]的字段[DEF1]中的值[1,5]不是数值，不能改为数值型。"},
            {"RKD_MX", {QStringLiteral("123.4"), QVariant(), QVariant(), QVariant(), QVariant()}, field("DEF1", kNumber, 4, 2),
             "数据表[RKD_MX]的字段[DEF1]中的值[123.4]超出了数值型(4,2)的范围。"},
            {"CKD_MX", {QVariant(), QStringLiteral("abcd"), QVariant(), QVariant(), QVariant()}, field("DEF2", kText, 3),
             "数据表[CKD_MX]的字段[DEF2]中的值[abcd]超过了3个字符。"},
            {"KC_KCDTB", {QVariant(), QVariant(), QVariant(), Decimal::fromString(u"12345.5").toVariant(), QVariant()},
             field("DEF4", kText, 8), "数据表[KC_KCDTB]的字段[DEF4]中的值[12345.5000]超过了8个字符。"},
            {"DHD_MX", {QVariant(), QVariant(), QVariant(), Decimal::fromString(u"99.996").toVariant(), QVariant()},
             field("DEF4", kNumber, 4, 2), "数据表[DHD_MX]的字段[DEF4]中的值[99.9960]超出了数值型(4,2)的范围。"},
            {"RKD_MX", {QVariant(), QVariant(), QVariant(), QVariant(), Decimal::fromString(u"-123.5").toVariant()},
             field("DEF5", kNumber, 8, 6), "数据表[RKD_MX]的字段[DEF5]中的值[-123.5000]超出了数值型(8,6)的范围。"},
        };
        for (const Case &c : cases) {
            // A fresh account set per case, so no case sees changes or rows from another.
            Fixture f(engine);
            // Row 1 in every table holds values that would convert, so the refusal can come only
            // from the row 2 value added next.
            for (const QString &t : CustomColumnTables())
                f.line(t, 1, {QStringLiteral("5"), QStringLiteral("ab"), QVariant(), Decimal(3).toVariant(), QVariant()});
            f.line(QString::fromLatin1(c.table), 2, c.defs);
            const CustomColumnsOutcome out = RecreateCustomColumns(f.db(), {c.to});
            // The refusal is the case's message, a "\r", and a fixed sentence saying the account
            // data was not changed.
            QCOMPARE(out.refusal, QString::fromUtf8(c.refusal) + QStringLiteral("\r帐套数据没有改动。"));
            QVERIFY(out.tablesDone.isEmpty());
            for (const QString &t : CustomColumnTables()) {
                // Every table keeps the starting types: varchar(50) for DEF1 and DEF2, and
                // numeric(18,4) for DEF4 and DEF5.
                QCOMPARE(f.type(t, "DEF1"), QStringLiteral("varchar(50)"));
                QCOMPARE(f.type(t, "DEF2"), QStringLiteral("varchar(50)"));
                QCOMPARE(f.type(t, "DEF4"), QStringLiteral("numeric(18,4)"));
                QCOMPARE(f.type(t, "DEF5"), QStringLiteral("numeric(18,4)"));
                QCOMPARE(f.catalogue(t, "DEF1").left(11), QStringLiteral("varchar(50,"));
                QCOMPARE(f.def(t, 1, "DEF1").toString(), QStringLiteral("5"));
            }
            // The value refused is still there as it was.
            const QVariant kept = c.defs.at(c.to.name.right(1).toInt() - 1);
            const QVariant now = f.def(QString::fromLatin1(c.table), 2, c.to.name);
            // Text values are compared as strings; numbers are compared as Decimal at the 4
            // decimals the old column kept.
            if (kept.typeId() == QMetaType::QString) QCOMPARE(now.toString(), kept.toString());
            else QCOMPARE(Decimal::fromVariant(now, 4), Decimal::fromVariant(kept, 4));
        }
    }

    // A table whose change the database refuses is rolled back whole and
    // the tables after it are left alone; the refusal says which were done.
    void failingTableRollsBackWhole_data() { AddEngineColumn(); }
    void failingTableRollsBackWhole()
    {
        KG_ENGINE(engine);
        Fixture f(engine);
        QHash<QString, int> rows;
        for (const QString &t : CustomColumnTables()) {
            f.line(t, 1, {QStringLiteral("8.25"), QVariant(), QVariant(), QVariant(), QVariant()});
            rows[t] = f.db().scalar(QStringLiteral("select count(*) from ") + t).toInt();
        }
        // A view on the second table's column: neither engine changes the
        // column (or remakes the table) under it.
        f.db().exec(QStringLiteral("create view KG_TEST_V as select DEF1 from RKD_MX"));
        const CustomColumnsOutcome out = RecreateCustomColumns(f.db(), {field("DEF1", kNumber, 12, 2)});
        // The refusal ends with the list of tables already rebuilt and a note that the others are
        // unchanged.
        QVERIFY2(out.refusal.endsWith(QStringLiteral("\r已重新生成的数据表：DHD_MX；其余数据表没有改动。")), qPrintable(out.refusal));
        QCOMPARE(out.tablesDone, QStringList{QStringLiteral("DHD_MX")});
        QCOMPARE(f.type(QStringLiteral("DHD_MX"), "DEF1"), QStringLiteral("numeric(12,2)"));
        QCOMPARE(number(f.def(QStringLiteral("DHD_MX"), 1, "DEF1")), 8.25);
        // RKD_MX is rolled back in full, and CKD_MX and KC_KCDTB, which come after it, are never
        // touched: their type, value, catalogue and row count are all as before.
        for (const char *t : {"RKD_MX", "CKD_MX", "KC_KCDTB"}) {
            QCOMPARE(f.type(QString::fromLatin1(t), "DEF1"), QStringLiteral("varchar(50)"));
            QCOMPARE(f.def(QString::fromLatin1(t), 1, "DEF1").toString(), QStringLiteral("8.25"));
            QCOMPARE(f.catalogue(QString::fromLatin1(t), "DEF1").left(11), QStringLiteral("varchar(50,"));
            QCOMPARE(f.db().scalar(QStringLiteral("select count(*) from ") + t).toInt(), rows.value(QString::fromLatin1(t)));
        }
        QVERIFY(f.db().tableExists(QStringLiteral("RKD_MX")));
        // No KG_NEW_RKD_MX table is left behind after the rollback.
        QVERIFY(!f.db().tableExists(QStringLiteral("KG_NEW_RKD_MX")));
    }

    // The window: the four tables saved in one go, the workstation's keys,
    // the decimals' check, the field type's rule, and the re-creation.
    void windowSavesEverything_data() { AddEngineColumn(); }
    void windowSavesEverything()
    {
        KG_ENGINE(engine);
        Fixture f(engine);
        TFormZT_Option w;
        auto edit = [&](const char *name) { return w.findChild<QLineEdit *>(QString::fromLatin1(name)); };
        QVERIFY(edit("DBEdit_DWMC"));
        QVERIFY(w.findChild<QCheckBox *>(QStringLiteral("CheckBox_LJ"))->isChecked()); // no key: on, as the documents
        // The group title is built from the session's GoodsTerm, so the expected text is built the
        // same way.
        QCOMPARE(w.findChild<QGroupBox *>(QStringLiteral("RadioGroup_FS"))->title(),
                 Session().GoodsTerm + QStringLiteral("图例(片)存放方式"));
        typeInto(edit("DBEdit_DWMC"), QStringLiteral("新"));
        // The committed text lands at the cursor inside the existing name, so the expected value
        // is read back from the box rather than worked out.
        const QString full = edit("DBEdit_DWMC")->text();
        // Clearing the box first makes SX01 exactly the typed text.
        edit("DBEdit_SX01")->clear();
        typeInto(edit("DBEdit_SX01"), QStringLiteral("颜色"));
        w.findChild<QComboBox *>(QStringLiteral("DBComboBox_GoodsName"))->setCurrentText(QStringLiteral("材料"));
        w.findChild<QCheckBox *>(QStringLiteral("DBCheckBox_FKC"))->setChecked(true);
        w.findChild<QCheckBox *>(QStringLiteral("CheckBox_LJ"))->setChecked(false);
        w.findChild<QRadioButton *>(QStringLiteral("RadioButton_FS1"))->setChecked(true);

        // Decimals: 5 and "x" are refused and the old value stays.
        GridModel &xs = w.options().decimals();
        const QModelIndex cell = xs.index(0, xs.columnIndex(QStringLiteral("XSW")));
        const QVariant before = xs.data(cell, GridModel::RawValueRole);
        QVERIFY(!xs.setData(cell, QStringLiteral("5"), Qt::EditRole));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("[保留小数位位数]的值[5]超出允许范围[0 - 4]！"));
        QVERIFY(!xs.setData(cell, QStringLiteral("x"), Qt::EditRole));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("[保留小数位位数]的值[x]不是合法的整数！"));
        QCOMPARE(xs.data(cell, GridModel::RawValueRole), before);
        QVERIFY(xs.setData(cell, QStringLiteral("3"), Qt::EditRole));

        // The field type: 数值型 sets 12 and 2; 字符型 empties the decimals.
        GridModel &zd = w.options().fields();
        QCOMPARE(zd.value(0, QStringLiteral("MC")).toString(), QStringLiteral("DEF1"));
        // Switching to kNumber fills in a width of 12 and 2 decimals. Switching row 3 to kText
        // empties its decimals, after which the width is set to 20.
        QVERIFY(zd.setData(zd.index(0, zd.columnIndex(QStringLiteral("LX"))), kNumber, Qt::EditRole));
        QCOMPARE(zd.value(0, QStringLiteral("LX")).toString(), kNumber);
        QCOMPARE(zd.value(0, QStringLiteral("KD")).toInt(), 12);
        QCOMPARE(zd.value(0, QStringLiteral("XSW")).toInt(), 2);
        zd.setData(zd.index(3, zd.columnIndex(QStringLiteral("LX"))), kText, Qt::EditRole);
        QVERIFY(zd.value(3, QStringLiteral("XSW")).isNull());
        zd.setData(zd.index(3, zd.columnIndex(QStringLiteral("KD"))), 20, Qt::EditRole);

        f.msgs.clear();
        // Clicking save is meant to write GG_XTBL, GG_SX, GG_TB_XS and GG_ZD together and report
        // success once, so lastText() is that single outcome.
        w.findChild<QToolButton *>(QStringLiteral("tbSave"))->click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(f.text("select DWMC from GG_XTBL"), full);
        QCOMPARE(f.text("select GOODS_NAME from GG_XTBL"), QStringLiteral("材料"));
        QCOMPARE(f.text("select ALLOW_FKC from GG_XTBL"), QStringLiteral("T"));
        QCOMPARE(f.text("select SX01 from GG_SX"), QStringLiteral("颜色"));
        // The grid's row 0 XM value identifies which GG_TB_XS row must now hold 3.
        QCOMPARE(f.db().scalar(QStringLiteral("select XSW from GG_TB_XS where XM=?"), {xs.value(0, QStringLiteral("XM"))}).toInt(), 3);
        QCOMPARE(f.text("select LX from GG_ZD where MC='DEF1'"), kNumber);
        QCOMPARE(f.text("select KD from GG_ZD where MC='DEF1'"), QStringLiteral("12"));
        // The save writes other GG_XTBL columns, but AdminPassword must keep its value.
        QCOMPARE(f.text("select AdminPassword from GG_XTBL"), QStringLiteral("secret-9"));
        // The config files are reopened so the reads below see what the save put on disk.
        OpenConfigFiles();
        // LJ is "0" because CheckBox_LJ was unchecked, and FS is 1 because RadioButton_FS1 was
        // chosen.
        QCOMPARE(DefaultIni().readString(QStringLiteral("Public"), QStringLiteral("LJ")), QStringLiteral("0"));
        QCOMPARE(DefaultIni().readInteger(QStringLiteral("Public"), QStringLiteral("FS")), 1);

        // The columns follow the grid's fields at the button.
        f.line(QStringLiteral("RKD_MX"), 1, {QStringLiteral("4.5"), QVariant(), QVariant(), Decimal(9).toVariant(), QVariant()});
        f.line(QStringLiteral("RKD_MX"), 2, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        f.msgs.clear();
        // BitBtn51 rebuilds the columns from the grid's current fields. DEF1 becomes numeric(12,2)
        // and DEF4 becomes varchar(20) in every table.
        w.findChild<QPushButton *>(QStringLiteral("BitBtn51"))->click();
        QCOMPARE(f.msgs.lastText(), QStringLiteral("重新生成字段成功！"));
        QCOMPARE(f.type(QStringLiteral("RKD_MX"), "DEF1"), QStringLiteral("numeric(12,2)"));
        QCOMPARE(f.type(QStringLiteral("KC_KCDTB"), "DEF4"), QStringLiteral("varchar(20)"));
        QCOMPARE(number(f.def(QStringLiteral("RKD_MX"), 1, "DEF1")), 4.5);
        // DEF4 was numeric(18,4) when row 1 was written, so 9 becomes the text "9.0000".
        QCOMPARE(f.def(QStringLiteral("RKD_MX"), 1, "DEF4").toString(), QStringLiteral("9.0000"));

        // A value that does not convert: refused, no success claimed.
        f.db().exec(QStringLiteral("update RKD_MX set DEF4='abc' where XH=2"));
        // DEF4 is text at this point, and row 2 now holds "abc". Switching the field back to
        // kNumber (width 12, 2 decimals) makes the next re-creation meet a value it cannot
        // convert.
        zd.setData(zd.index(3, zd.columnIndex(QStringLiteral("LX"))), kNumber, Qt::EditRole);
        f.msgs.clear();
        w.findChild<QPushButton *>(QStringLiteral("BitBtn51"))->click();
        // Exactly one message: the failure, made of a prefix and the re-creation's refusal, with
        // no success message after it.
        QCOMPARE(f.msgs.count(), 1);
        QCOMPARE(f.msgs.lastText(), QStringLiteral("重新生成字段失败！原因：数据表[RKD_MX]的字段[DEF4]中的值[abc]不是数值，不能改为数值型。\r帐套数据没有改动。"));
        QCOMPARE(f.def(QStringLiteral("RKD_MX"), 2, "DEF4").toString(), QStringLiteral("abc"));
    }

    // A field name either engine would refuse or read as its own: the
    // options' save and the re-creation both refuse it in Chinese before
    // anything changes, on both engines alike.
    void hostileFieldNamesRefused_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        const QString longName = QStringLiteral("DEF") + QString(61, u'9');
        const QVector<std::pair<QString, QString>> cases{
            {QStringLiteral("rowid"), QStringLiteral("字段名[rowid]是数据库自用的名称，不能作为字段名！")},
            {QStringLiteral("oid"), QStringLiteral("字段名[oid]是数据库自用的名称，不能作为字段名！")},
            {QStringLiteral("CTID"), QStringLiteral("字段名[CTID]是数据库自用的名称，不能作为字段名！")},
            {QStringLiteral("xmin"), QStringLiteral("字段名[xmin]是数据库自用的名称，不能作为字段名！")},
            {QStringLiteral("main"), QStringLiteral("字段名[main]是数据库自用的名称，不能作为字段名！")},
            {QStringLiteral("select"), QStringLiteral("字段名[select]是数据库的保留字，不能作为字段名！")},
            {QStringLiteral("User"), QStringLiteral("字段名[User]是数据库的保留字，不能作为字段名！")},
            {QStringLiteral("_rowid_"),
             QStringLiteral("字段名[_rowid_]不是合法的字段名（只能由英文字母、数字和下划线组成，并以英文字母开头）！")},
            {longName, QStringLiteral("字段名[%1…]太长（64个字符，最多63个）！").arg(longName.left(40))},
        };
        // Every name is run on each engine. The row name joins the engine with the first 12
        // characters of the field name.
        for (const auto engine : {DbEngine::SQLite, DbEngine::PostgreSQL})
            for (const auto &[name, refusal] : cases)
                QTest::addRow("%s/%s", engine == DbEngine::SQLite ? "sqlite" : "postgres", qPrintable(name.left(12)))
                    << int(engine) << name << refusal;
    }
    void hostileFieldNamesRefused()
    {
        KG_ENGINE(engine);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        Fixture f(engine);
        // The stored name of the XH=5 field and the KC_KCDTB DEF5 type are kept as a baseline, to
        // show that nothing changes afterwards.
        const QString stored = f.text("select MC from GG_ZD where XH=5");
        const QString columns = ReadColumnType(f.db(), QStringLiteral("KC_KCDTB"), QStringLiteral("DEF5"));
        {
            // The window lives in its own scope, so it is destroyed before the re-creation runs on
            // the same connection.
            TFormZT_Option w;
            GridModel &zd = w.options().fields();
            QVERIFY(zd.setValue(4, QStringLiteral("MC"), name));
            // The description is changed as well. Because SM still reads its old value after the
            // refusal, the whole save is shown to be refused, not just the bad name.
            zd.setValue(4, QStringLiteral("SM"), QStringLiteral("改过"));
            f.msgs.clear();
            w.findChild<QToolButton *>(QStringLiteral("tbSave"))->click();
            QCOMPARE(f.msgs.lastText(), QStringLiteral("保存失败！原因：") + refusal);
            QCOMPARE(f.text("select MC from GG_ZD where XH=5"), stored);
            QCOMPARE(f.text("select SM from GG_ZD where XH=5"), QStringLiteral("自定义5"));
        }
        // The re-creation: refused before any table changes.
        const CustomColumnsOutcome out = RecreateCustomColumns(f.db(), {field(QStringLiteral("DEF1"), kText, 50),
                                                                         field(name, kNumber, 12, 2)});
        QCOMPARE(out.refusal, refusal);
        QVERIFY(out.tablesDone.isEmpty());
        // No table gains a column with the refused name, and DEF5 keeps its type.
        for (const QString &table : CustomColumnTables()) QCOMPARE(ReadColumnType(f.db(), table, name), QString());
        QCOMPARE(ReadColumnType(f.db(), QStringLiteral("KC_KCDTB"), QStringLiteral("DEF5")), columns);
    }

    // The workstation's keys are written even when the database refuses the
    // save; the window keeps its edits.
    void iniWrittenWhenDatabaseFails_data() { AddEngineColumn(); }
    void iniWrittenWhenDatabaseFails()
    {
        KG_ENGINE(engine);
        Fixture f(engine);
        TFormZT_Option w;
        auto *dwmc = w.findChild<QLineEdit *>(QStringLiteral("DBEdit_DWMC"));
        dwmc->setText(QString());
        typeInto(dwmc, QStringLiteral("甲单位"));
        w.findChild<QComboBox *>(QStringLiteral("ComboBox_SRF"))->setCurrentText(QStringLiteral("fcitx"));
        // Another workstation changes the row meanwhile.
        f.db().exec(QStringLiteral("update GG_XTBL set DWMC=?"), {QStringLiteral("乙单位")});
        w.findChild<QToolButton *>(QStringLiteral("tbSave"))->click();
        QVERIFY2(f.msgs.lastText().startsWith(QStringLiteral("保存失败！原因：")), qPrintable(f.msgs.lastText()));
        QCOMPARE(f.text("select DWMC from GG_XTBL"), QStringLiteral("乙单位"));
        // The window still holds its unsaved edits after the failure.
        QVERIFY(w.options().hasChanges());
        OpenConfigFiles();
        // The workstation keys were written despite the failed save. SRF holds the chosen text,
        // and LJ stays "1", the default of the checked box.
        QCOMPARE(DefaultIni().readString(QStringLiteral("Public"), QStringLiteral("SRF")), QStringLiteral("fcitx"));
        QCOMPARE(DefaultIni().readString(QStringLiteral("Public"), QStringLiteral("LJ")), QStringLiteral("1"));
    }

    // The default supplier by code or initials, case ignored; emptied:
    // cleared without a word; nothing found: said, and cleared.
    void defaultSupplierTyped_data() { AddEngineColumn(); }
    void defaultSupplierTyped()
    {
        KG_ENGINE(engine);
        Fixture f(engine);
        // This is the only supplier row the test adds, with code 9901 and initials WYQXGHS, so
        // each lookup below finds at most this one.
        f.db().exec(QStringLiteral("insert into BM_GHS(BM,MC,JP,QY_FLAG) values(?,?,?,?)"),
                    {QStringLiteral("9901"), QStringLiteral("唯一供货商"), QStringLiteral("WYQXGHS"), QStringLiteral("T")});
        TFormZT_Option w;
        auto *box = w.findChild<QLineEdit *>(QStringLiteral("DBEdit_GHS"));
        auto *name = w.findChild<QLabel *>(QStringLiteral("Label_GHSMC"));
        // The lambda clears the box with select-all and Backspace. It then commits the text unless
        // the text is empty, and calls the supplier handler directly so the lookup runs at once.
        auto type = [&](const QString &text) {
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            if (!text.isEmpty()) typeInto(box, text);
            w.SQL_XTBLDEFAULT_GHSSetText();
        };
        // "wyqx" is a lower-case part of the initials WYQXGHS. It resolves to the code 9901, the
        // name label shows the supplier, and no message appears.
        type(QStringLiteral("wyqx"));
        QCOMPARE(box->text(), QStringLiteral("9901"));
        QCOMPARE(name->text(), QStringLiteral("唯一供货商"));
        QCOMPARE(f.msgs.count(), 0);
        // An empty box clears both the code and the name without any message.
        type(QString());
        QCOMPARE(box->text(), QString());
        QCOMPARE(name->text(), QString());
        QCOMPARE(f.msgs.count(), 0);
        type(QStringLiteral("9901"));
        QCOMPARE(name->text(), QStringLiteral("唯一供货商"));
        // No match shows a message, empties the box, and leaves DEFAULT_GHS empty in the system
        // row.
        type(QStringLiteral("no-such"));
        QCOMPARE(f.msgs.lastText(), QStringLiteral("无符合条件的供货商！"));
        QCOMPARE(box->text(), QString());
        QCOMPARE(w.options().system().value(0, QStringLiteral("DEFAULT_GHS")).toString(), QString());
    }

    // A user who is not the administrator types SQL into every box: it is
    // stored as text, no other row changes and the password is never read.
    void hostileTextsStayText_data() { AddEngineColumn(); }
    void hostileTextsStayText()
    {
        KG_ENGINE(engine);
        Fixture f(engine);
        // The session now belongs to a non-admin operator before any window is opened.
        Session().LoginName = QStringLiteral("zs");
        Session().OperatorCode = QStringLiteral("0101");
        Session().OperatorName = QStringLiteral("张三");
        // The staff count and the joined max and min of MM are captured as baselines. The same
        // query is repeated after every save.
        const QString staff = f.text("select count(*) from BM_YG");
        const QString passwords = f.text(QStringLiteral("select ") + f.db().concat({QStringLiteral("coalesce(max(MM),'')"), QStringLiteral("coalesce(min(MM),'')")}) + QStringLiteral(" from BM_YG"));
        for (const QString &hostile : hostileTexts()) {
            TFormZT_Option w;
            // Nothing the window holds carries the password.
            for (QLineEdit *e : w.findChildren<QLineEdit *>()) QVERIFY(!e->text().contains(QStringLiteral("secret-9")));
            for (GridModel *m : {&w.options().system(), &w.options().attributes(), &w.options().decimals(), &w.options().fields()})
                for (int r = 0; r < m->rowCount(); ++r)
                    for (int c = 0; c < m->columnCount(); ++c)
                        QVERIFY(!m->value(r, c).toString().contains(QStringLiteral("secret-9")));
            // Every box is selected first, so the committed text replaces its contents.
            for (const char *name : {"DBEdit_DWMC", "DBEdit_DWJC", "DBEdit_DZ", "DBEdit_DH", "DBEdit_SX01", "DBEdit_SX02",
                                     "DBEdit_SX03", "DBEdit_SX04", "Edit_CodeBarStorage"}) {
                auto *e = w.findChild<QLineEdit *>(QString::fromLatin1(name));
                e->selectAll();
                typeInto(e, hostile);
            }
            w.findChild<QComboBox *>(QStringLiteral("DBComboBox_GoodsName"))->setCurrentText(hostile);
            w.findChild<QComboBox *>(QStringLiteral("ComboBox_SRF"))->setCurrentText(hostile);
            GridModel &zd = w.options().fields();
            zd.setData(zd.index(0, zd.columnIndex(QStringLiteral("SM"))), hostile, Qt::EditRole);
            auto *supplier = w.findChild<QLineEdit *>(QStringLiteral("DBEdit_GHS"));
            supplier->selectAll();
            typeInto(supplier, hostile);
            // The supplier lookup treats the text as a search value. It finds nothing and says so.
            w.SQL_XTBLDEFAULT_GHSSetText();
            QCOMPARE(f.msgs.lastText(), QStringLiteral("无符合条件的供货商！"));
            w.findChild<QToolButton *>(QStringLiteral("tbSave"))->click();
            QCOMPARE(f.msgs.lastText(), QStringLiteral("保存成功！"));
            // Each column keeps the text cut to its width with left(), which returns the whole
            // text when it is shorter: DWMC 60, DH 50, SX04 20, GOODS_NAME 30, SM 50.
            QCOMPARE(f.text("select DWMC from GG_XTBL"), hostile.left(60));
            QCOMPARE(f.text("select DH from GG_XTBL"), hostile.left(50));
            QCOMPARE(f.text("select SX04 from GG_SX"), hostile.left(20));
            QCOMPARE(f.text("select GOODS_NAME from GG_XTBL"), hostile.left(30));
            QCOMPARE(f.text("select SM from GG_ZD where MC='DEF1'"), hostile.left(50));
            QCOMPARE(f.text("select AdminPassword from GG_XTBL"), QStringLiteral("secret-9"));
            // GG_XTBL still has one row and GG_ZD five, the staff count and passwords are
            // unchanged, and AdminPassword keeps its value.
            QCOMPARE(f.text("select count(*) from GG_XTBL"), QStringLiteral("1"));
            QCOMPARE(f.text("select count(*) from GG_ZD"), QStringLiteral("5"));
            QCOMPARE(f.text("select count(*) from BM_YG"), staff);
            QCOMPARE(f.text(QStringLiteral("select ") + f.db().concat({QStringLiteral("coalesce(max(MM),'')"), QStringLiteral("coalesce(min(MM),'')")}) + QStringLiteral(" from BM_YG")), passwords);
            OpenConfigFiles();
            // The config file keeps the full SRF text, without cutting it to any width.
            QCOMPARE(DefaultIni().readString(QStringLiteral("Public"), QStringLiteral("SRF")), hostile);
        }
    }
};

// QTEST_MAIN creates the application and runs every private slot. Each slot that has a _data
// partner runs once per data row.
QTEST_MAIN(TestAccountSetOptions)
#include "test_account_set_options.moc"
