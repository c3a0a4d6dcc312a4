// The table import and export window (数据导入导出) on both engines: the
// group boxes tick their groups, the folder, right and question come
// before anything is written, an export and a replacing import of the
// chosen tables through the start button, and the folder kept.
#include "core/files/IniFile.h"
#include "core/session/LoginController.h"
#include "maintenance/CatalogTableTicks.h"
#include "maintenance/TFormZT_InOut.h"
#include "support/LoginFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace {
// Looks up a named child of the given type and aborts the whole test run with qFatal when it is
// absent, so a renamed widget stops the tests at once instead of failing later on a null pointer.
template <class T> T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w) qFatal("no child %s", name);
    return w;
}

// Adds one account set on the chosen engine, then logs in through LoginController as a user of the
// program would, so that FormDM->MainConnection is the session connection the window reads and
// writes.
struct InOutFixture {
    LoginFixture fx;
    explicit InOutFixture(DbEngine engine, const QString &login = QStringLiteral("admin"),
                          const QString &password = QStringLiteral("917"))
    {
        fx.addAccountSet(QStringLiteral("主帐套"), engine);
        fx.accountSet().close();
        // Any message box shown during the fixture's login is caught by this recorder, which ends
        // with the constructor, so the tests' own recorders start empty.
        MsgRecorder quiet;
        LoginController c;
        c.openLists();
        // A refused login aborts the run, since every test after it relies on a logged-in session.
        if (c.login(0, login, password, false) != LoginOutcome::Accepted) qFatal("fixture login failed");
        c.closeLists();
    }
    Db &db() { return FormDM->MainConnection; }
};

// Ticks every catalog row whose table name equals the given name; a name that is not in the list
// ticks nothing and raises no error.
void tick(TFormZT_InOut &dlg, const QString &table)
{
    CatalogTableTicks *t = dlg.tables();
    for (int i = 0; i < t->rowCount(); ++i)
        if (t->tableName(i) == table) t->setTicked(i, true);
}

// Renders each warehouse as code=name in code order, e.g. "01=总仓". The tab inside "分仓\t二" is kept,
// so a comparison after an import also checks that a tab inside a field survives the file.
QStringList warehouses(const Db &db)
{
    QStringList rows;
    for (const DbRow &r : db.rows(QStringLiteral("select BM,MC from BM_CK order by BM")))
        rows << r.text(QStringLiteral("BM")) + QLatin1Char('=') + r.text(QStringLiteral("MC"));
    return rows;
}
} // namespace

class TestTableInOutWindow : public QObject {
    Q_OBJECT
private slots:
    // A fresh window ticks nothing. CheckBox5 ticks exactly the tables that GG_TB_ZB marks with
    // IsType=9, and a second click clears them again.
    void groupBoxesTickTheirGroups()
    {
        InOutFixture f(DbEngine::SQLite);
        TFormZT_InOut dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("数据导入导出"));
        QVERIFY(dlg.tables()->tickedTables().isEmpty());
        QStringList system;
        for (const DbRow &r : f.db().rows(QStringLiteral("select TableName from GG_TB_ZB where IsType=9 order by ID")))
            system << r.text(QStringLiteral("TableName"));
        QVERIFY(system.contains(QStringLiteral("GG_IMPORT")));
        child<QCheckBox>(&dlg, "CheckBox5")->click();
        // QStringList comparison is ordered, so the ticked tables must come back in GG_TB_ZB's ID
        // order.
        QCOMPARE(dlg.tables()->tickedTables(), system);
        child<QCheckBox>(&dlg, "CheckBox5")->click();
        QVERIFY(dlg.tables()->tickedTables().isEmpty());
        QVERIFY(child<QRadioButton>(&dlg, "RadioButton_Export")->isChecked());
        QVERIFY(child<QRadioButton>(&dlg, "RadioButton_Dat")->isChecked());
    }

    void exportThenReplace_data() { AddEngineColumn(); }
    // One window carries an export through its refusals to a written BM_CK.dat. A second window,
    // opened after the rows were changed, replaces the table from that file and then tries to add
    // the same rows again.
    void exportThenReplace()
    {
        KG_ENGINE(engine);
        InOutFixture f(engine);
        QTemporaryDir folder;
        f.db().exec(QStringLiteral("insert into BM_CK(BM,MC,FL,CC) values('01','总仓','*',0),('02','分仓\t二','*',0)"));
        const QStringList before = warehouses(f.db());
        QVERIFY(!before.isEmpty());
        {
            TFormZT_InOut dlg;
            // A folder that is not there: refused before any question.
            child<QLineEdit>(&dlg, "LabeledEdit1")->setText(folder.path() + QStringLiteral("/missing"));
            tick(dlg, QStringLiteral("BM_CK"));
            MsgRecorder msgs;
            child<QToolButton>(&dlg, "tbStart")->click();
            // A single message shows that the missing folder stops the run before the export
            // question is asked.
            QCOMPARE(msgs.count(), 1);
            QCOMPARE(msgs.lastText(), QStringLiteral("文件存放位置[") + folder.path() + QStringLiteral("/missing]不存在。请重新设置！"));

            child<QLineEdit>(&dlg, "LabeledEdit1")->setText(folder.path());
            msgs.clear();
            // Answering No to the question must leave the folder without a file.
            msgs.answer(MB_No);
            child<QToolButton>(&dlg, "tbStart")->click();
            QCOMPARE(msgs.seen().first().text, QStringLiteral("您确信要导出吗?"));
            QVERIFY(!QFile::exists(folder.path() + QStringLiteral("/BM_CK.dat")));
            msgs.clear();
            msgs.answer(MB_Yes);
            child<QToolButton>(&dlg, "tbStart")->click();
            QCOMPARE(msgs.lastText(), QStringLiteral("导出成功！"));
            QVERIFY(QFile::exists(folder.path() + QStringLiteral("/BM_CK.dat")));

            // XLS from the server engine is refused before anything is written.
            if (engine == DbEngine::PostgreSQL) {
                child<QRadioButton>(&dlg, "RadioButton_Xls")->setChecked(true);
                msgs.clear();
                child<QToolButton>(&dlg, "tbStart")->click();
                QCOMPARE(msgs.lastText(), QStringLiteral("使用PostgreSQL数据库时，不能导出XLS格式的文件！"));
                QVERIFY(!QFile::exists(folder.path() + QStringLiteral("/BM_CK.xlsx")));
                child<QRadioButton>(&dlg, "RadioButton_Dat")->setChecked(true);
            }
            // The dialog is rejected rather than accepted, yet the folder it used is expected in
            // the ini under Public/InOutPath.
            dlg.reject();
        }
        QCOMPARE(DefaultIni().readString(QStringLiteral("Public"), QStringLiteral("InOutPath")), folder.path());

        // Renaming every warehouse and adding row 77 makes the replacing import observable: it
        // must drop 77 and bring back each name exactly as it was in the before list.
        f.db().exec(QStringLiteral("update BM_CK set MC=?"), {QStringLiteral("改过")});
        f.db().exec(QStringLiteral("insert into BM_CK(BM,MC) values('77','多出')"));
        TFormZT_InOut dlg;
        // A new window starts with the folder the first one stored.
        QCOMPARE(child<QLineEdit>(&dlg, "LabeledEdit1")->text(), folder.path());
        tick(dlg, QStringLiteral("BM_CK"));
        child<QRadioButton>(&dlg, "RadioButton_Replace")->setChecked(true);
        MsgRecorder msgs;
        msgs.answer(MB_Yes);
        child<QToolButton>(&dlg, "tbStart")->click();
        QCOMPARE(msgs.seen().first().text, QStringLiteral("您确信要导入吗?"));
        QCOMPARE(msgs.lastText(), QStringLiteral("导入成功！"));
        QCOMPARE(warehouses(f.db()), before);

        // 导入(添加) of the same file fails at the first key and adds nothing.
        child<QRadioButton>(&dlg, "RadioButton_Add")->setChecked(true);
        msgs.clear();
        msgs.answer(MB_Yes);
        child<QToolButton>(&dlg, "tbStart")->click();
        QVERIFY2(msgs.lastText().startsWith(QStringLiteral("导入失败！原因：")), qPrintable(msgs.lastText()));
        QCOMPARE(warehouses(f.db()), before);
        // After the failed import the window must be usable again.
        QVERIFY(dlg.isEnabled());
    }

    // Without the rights the run stops after the refusal.
    void rightsAreAsked()
    {
        // zs logs in without the export and import rights. sawText searches every message seen, so
        // both refusals are found even when other messages follow them.
        InOutFixture f(DbEngine::SQLite, QStringLiteral("zs"), QStringLiteral("Ab12"));
        QTemporaryDir folder;
        TFormZT_InOut dlg;
        child<QLineEdit>(&dlg, "LabeledEdit1")->setText(folder.path());
        tick(dlg, QStringLiteral("BM_CK"));
        MsgRecorder msgs;
        child<QToolButton>(&dlg, "tbStart")->click();
        QVERIFY2(msgs.sawText(QStringLiteral("数据导出权")), qPrintable(msgs.lastText()));
        child<QRadioButton>(&dlg, "RadioButton_Replace")->setChecked(true);
        child<QToolButton>(&dlg, "tbStart")->click();
        QVERIFY2(msgs.sawText(QStringLiteral("数据导入权")), qPrintable(msgs.lastText()));
        // Neither refused run may write the export file.
        QVERIFY(!QFile::exists(folder.path() + QStringLiteral("/BM_CK.dat")));
        dlg.reject();
    }
};

QTEST_MAIN(TestTableInOutWindow)
#include "test_table_inout_window.moc"
