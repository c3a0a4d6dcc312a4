// 帐套升级 on both engines: the version mark (an empty one is marked, a
// later one is never lowered and refuses the whole upgrade), the script's
// sections (the list database only from the account-set manager, lines of
// the other engine left out, a failing line undone alone and the rest
// committed), the decimal groups, the print templates moved without loss,
// the schema steps of an older set, and the window (the script read-only
// for others than the administrator).
#include "core/accountset/AccountSetUpgrade.h"
#include "core/accountset/SchemaVersion.h"
#include "core/files/Paths.h"
#include "core/session/SessionState.h"
#include "core/ui/MenuWindows.h"
#include "maintenance/DatabaseUpgrade.h"
#include "maintenance/TFormZT_Setup.h"
#include "maintenance/TFormZT_UpdateDB.h"
#include "maintenance/TemplateFolders.h"
#include "maintenance/UpgradeScript.h"
#include "support/LoginFixture.h"
#include "support/OlderSchema.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {
const QString kMark = QStringLiteral("Ver15.0613");

QString markOf(const Db &db) { return db.scalar(QStringLiteral("select SoftVersion from GG_XTBL")).toString(); }
QString fwOf(const Db &db, const QString &xm)
{
    return db.scalar(QStringLiteral("select FW from GG_TB_XS where XM=?"), {xm}).toString();
}

void touch(const QString &file, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(file));
    f.write(content);
}
// The fixture's sets hold no warehouse; the script tests change one.
void addWarehouse(Db &db)
{
    db.exec(QStringLiteral("insert into BM_CK(BM,MC,FL,CC,QY_FLAG) values('01','总仓','*',0,'T')"));
}

// "<null>" stands for NULL, "" for the empty text.
void setMark(Db &db, const QString &mark)
{
    if (mark == QLatin1String("<null>")) db.exec(QStringLiteral("update GG_XTBL set SoftVersion=null"));
    else if (mark.isEmpty()) db.exec(QStringLiteral("update GG_XTBL set SoftVersion=''"));
    else db.exec(QStringLiteral("update GG_XTBL set SoftVersion=?"), {mark});
}

QByteArray contentOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestDatabaseUpgrade : public QObject {
    Q_OBJECT
private slots:
    // The mark: empty (null or "") and earlier Ver marks become the
    // program's; a later mark stays and refuses the upgrade before anything
    // changes; a mark not of the Ver form stays.
    void theMarkIsWrittenButNeverLowered_data()
    {
        QTest::addColumn<DbEngine>("engine");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("refused");
        const struct {
            const char *name;
            const char *before;
            const char *after;
            bool refused;
        } cases[] = {
            {"null", "<null>", "Ver15.0613", false},
            {"empty", "", "Ver15.0613", false},
            {"earlier", "Ver14.1231", "Ver15.0613", false},
            {"same", "Ver15.0613", "Ver15.0613", false},
            {"later", "Ver16.0101", "Ver16.0101", true},
            {"not-a-ver-mark", "15.9999", "15.9999", false},
        };
        for (DbEngine e : {DbEngine::SQLite, DbEngine::PostgreSQL})
            for (const auto &c : cases)
                QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(e == DbEngine::SQLite ? "sqlite" : "postgres", c.name)))
                    << e << QString::fromLatin1(c.before) << QString::fromLatin1(c.after) << c.refused;
    }
    void theMarkIsWrittenButNeverLowered()
    {
        QFETCH(DbEngine, engine);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, refused);
        if (engine == DbEngine::PostgreSQL && !PostgresAvailable()) QSKIP("no PostgreSQL test server");
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("甲"), engine);
        Db &db = fx.accountSet();
        setMark(db, before);
        addWarehouse(db);
        db.exec(QStringLiteral("update GG_TB_XS set FW=? where XM=?"), {QStringLiteral(",SL"), QStringLiteral("数量")});
        const DatabaseUpgradeResult r =
            UpgradeDatabase(db, nullptr, {QStringLiteral("update BM_CK set MC='升级后' where BM='01'")});
        QCOMPARE(r.refusal.isEmpty(), !refused);
        QVERIFY2(r.failure.isEmpty(), qPrintable(r.failure));
        QCOMPARE(markOf(db), after);
        if (refused) {
            QVERIFY(r.refusal.contains(QStringLiteral("Ver16.0101")));
            // Nothing of the set changed: neither the script nor the groups.
            QCOMPARE(fwOf(db, QStringLiteral("数量")), QStringLiteral(",SL"));
            QCOMPARE(db.scalar(QStringLiteral("select MC from BM_CK where BM='01'")).toString(), QStringLiteral("总仓"));
        } else {
            QCOMPARE(fwOf(db, QStringLiteral("数量")), QStringLiteral(",SL,"));
            QCOMPARE(db.scalar(QStringLiteral("select MC from BM_CK where BM='01'")).toString(), QStringLiteral("升级后"));
        }
    }

    // A later mark written by another workstation between the start of the
    // upgrade and the mark is not lowered either.
    void theMarkStepReadsTheMarkAgain_data() { AddEngineColumn(); }
    void theMarkStepReadsTheMarkAgain()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("甲"), engine);
        Db &db = fx.accountSet();
        db.exec(QStringLiteral("update GG_XTBL set SoftVersion=?"), {QStringLiteral("Ver16.0101")});
        QVERIFY(!WriteVersionMark(db).isEmpty());
        QCOMPARE(markOf(db), QStringLiteral("Ver16.0101"));
        QVERIFY(!db.inTransaction());
    }

    // A set of a later schema version is refused as the login refuses it,
    // its mark untouched.
    void aLaterSchemaIsRefused_data() { AddEngineColumn(); }
    void aLaterSchemaIsRefused()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("甲"), engine);
        Db &db = fx.accountSet();
        db.exec(QStringLiteral("update GG_XTBL set SoftVersion=''"));
        RecordSchemaVersion(db, kAccountSetSchemaVersion + 1, QStringLiteral("更新的软件"));
        const DatabaseUpgradeResult r = UpgradeDatabase(db, nullptr, {});
        QVERIFY(!r.refusal.isEmpty());
        QCOMPARE(markOf(db), QString());
    }

    // An older set (made before schema versions) is brought up by the
    // same steps as at login, its rows kept, and then marked.
    void anOlderSetIsBroughtUpByTheSchemaSteps_data() { AddEngineColumn(); }
    void anOlderSetIsBroughtUpByTheSchemaSteps()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("甲"), engine);
        Db &db = fx.accountSet();
        db.exec(QStringLiteral("update GG_XTBL set SoftVersion='Ver14.0101'"));
        MakeVersionZeroSet(db);
        QCOMPARE(ReadSchemaVersion(db), 0);
        const SetContents before = ReadContents(db);
        const DatabaseUpgradeResult r = UpgradeDatabase(db, nullptr, {});
        QVERIFY2(r.ok(), qPrintable(r.refusal + r.failure));
        QCOMPARE(ReadSchemaVersion(db), kAccountSetSchemaVersion);
        // Every row kept; only the mark changed.
        QMap<QString, QStringList> rows = RowsOver(db, before.columns), expected = before.rows;
        rows.remove(QStringLiteral("gg_xtbl"));
        expected.remove(QStringLiteral("gg_xtbl"));
        QCOMPARE(rows, expected);
        QCOMPARE(markOf(db), kMark);
    }

    // Sections: [ZT] lines reach the list database only when one is given
    // (the manager), lines for the other engine are left out, a failing line
    // (or one that would end the transaction) is undone alone and the lines
    // after it still count; the script runs again without harm.
    void theScriptRunsBySections_data() { AddEngineColumn(); }
    void theScriptRunsBySections()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("甲"), engine);
        Db &db = fx.accountSet();
        addWarehouse(db);
        const QStringList script{
            QStringLiteral("update BM_CK set MC='一' where BM='01'"),
            QStringLiteral("insert into NO_SUCH_TABLE values(1)"),
            QStringLiteral("commit"),
            QStringLiteral("[ZT]"),
            QStringLiteral("update TB_MX set KD=62 where TableName='BM_CK' and MC='MC'"),
            QStringLiteral("[DB:SQLite]"),
            QStringLiteral("update BM_CK set DZ='SQLite' where BM='01'"),
            QStringLiteral("[DB:PostgreSQL]"),
            QStringLiteral("update BM_CK set DZ='PostgreSQL' where BM='01'"),
            QStringLiteral("[DB]"),
            QStringLiteral(""),
            QStringLiteral("update BM_CK set DH='二' where BM='01'"),
        };
        const auto width = [&] {
            return fx.listDb().scalar(QStringLiteral("select KD from TB_MX where TableName='BM_CK' and MC='MC'")).toInt();
        };
        const int widthBefore = width();
        QVERIFY(widthBefore != 62);

        const ScriptRun menu = RunUpgradeScript(db, nullptr, script);
        QCOMPARE(menu.done, 3);
        QCOMPARE(menu.failed, 2);
        QCOMPARE(menu.skipped, 1);
        QCOMPARE(width(), widthBefore);
        const auto row = db.firstRow(QStringLiteral("select MC,DZ,DH from BM_CK where BM='01'"));
        QCOMPARE(row->text(QStringLiteral("MC")), QStringLiteral("一"));
        QCOMPARE(row->text(QStringLiteral("DZ")), engine == DbEngine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"));
        QCOMPARE(row->text(QStringLiteral("DH")), QStringLiteral("二"));
        QVERIFY(!db.inTransaction());

        const ScriptRun manager = RunUpgradeScript(db, &fx.listDb(), script);
        QCOMPARE(manager.skipped, 0);
        QCOMPARE(manager.done, 4);
        QCOMPARE(width(), 62);
    }

    // The decimal groups end with ",": ",SL" becomes ",SL,", the others stay.
    void theDecimalGroupsAreClosed_data() { AddEngineColumn(); }
    void theDecimalGroupsAreClosed()
    {
        KG_ENGINE(engine);
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("甲"), engine);
        Db &db = fx.accountSet();
        const QString price = fwOf(db, QStringLiteral("单价"));
        QVERIFY(price.endsWith(QLatin1Char(',')));
        db.exec(QStringLiteral("update GG_TB_XS set FW=? where XM=?"), {QStringLiteral(",SL"), QStringLiteral("数量")});
        QCOMPARE(CloseDecimalGroups(db), 1);
        QCOMPARE(fwOf(db, QStringLiteral("数量")), QStringLiteral(",SL,"));
        QCOMPARE(fwOf(db, QStringLiteral("单价")), price);
        QCOMPARE(CloseDecimalGroups(db), 0);
    }

    // Template files go into "自定义打印格式/<FullName>/" and nothing is
    // lost: a file of the same name waiting there keeps both where they
    // were, formats sharing their first ten bytes get their own files, and
    // a stored name never leads out of the base folder.
    void theTemplatesMoveWithoutLoss()
    {
        QTemporaryDir dir;
        const QString base = dir.path() + QStringLiteral("/PrintFormatDJ/");
        const QString own = base + QStringLiteral("自定义打印格式/");
        touch(base + QStringLiteral("采购入库单打印格式.kgr"), "plain");
        touch(base + QStringLiteral("采购入库单(横)打印格式.kgr"), "wide");
        touch(base + QStringLiteral("领用出库单打印格式.kgr"), "new");
        touch(own + QStringLiteral("领用出库单/领用出库单打印格式.kgr"), "old");
        touch(base + QStringLiteral("采购订货单/订货1.kgr"), "order");
        touch(base + QStringLiteral("无关文件.txt"));
        const TemplateMoves m = MoveTemplateFiles(
            base, {QStringLiteral("采购入库单"), QStringLiteral("采购入库单(横)"), QStringLiteral("领用出库单"),
                   QStringLiteral("采购订货单"), QStringLiteral("../外面")});
        QCOMPARE(contentOf(own + QStringLiteral("采购入库单/采购入库单打印格式.kgr")), QByteArray("plain"));
        QCOMPARE(contentOf(own + QStringLiteral("采购入库单(横)/采购入库单(横)打印格式.kgr")), QByteArray("wide"));
        QCOMPARE(contentOf(own + QStringLiteral("采购订货单/订货1.kgr")), QByteArray("order"));
        QVERIFY(!QFileInfo::exists(base + QStringLiteral("采购订货单")));
        // Not over the file waiting there: both stay.
        QCOMPARE(contentOf(own + QStringLiteral("领用出库单/领用出库单打印格式.kgr")), QByteArray("old"));
        QCOMPARE(contentOf(base + QStringLiteral("领用出库单/领用出库单打印格式.kgr")), QByteArray("new"));
        QCOMPARE(m.kept.size(), 1);
        // Three loose files into "<FullName>/" and on, one out of an old folder.
        QCOMPARE(m.moved, 3 + 3);
        QVERIFY(QFileInfo::exists(base + QStringLiteral("无关文件.txt")));
        QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/外面")));
        // Again: nothing more to move.
        QCOMPARE(MoveTemplateFiles(base, {QStringLiteral("采购入库单")}).moved, 0);
    }

    // The window: the administrator loads and edits the script, others see
    // it read-only; 显示脚本 shows it; the menu item and the manager's
    // button open it.
    void theScriptIsTheAdministratorsOnly()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("甲"), DbEngine::SQLite);
        QVERIFY(HasMenuWindow(QStringLiteral("XT_UpdateDB")));
        for (const QString &login : {QStringLiteral("Admin"), QStringLiteral("zs")}) {
            Session().LoginName = login;
            TFormZT_UpdateDB w(nullptr, fx.accountSet(), nullptr);
            w.show();
            const bool admin = login != QLatin1String("zs");
            auto *memo = w.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
            QCOMPARE(w.windowTitle(), QStringLiteral("升级数据库(帐套升级)"));
            QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("tbOpen"))->isVisible(), admin);
            QCOMPARE(memo->isReadOnly(), !admin);
            QVERIFY(!memo->isVisible());
            w.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->click();
            QVERIFY(memo->isVisible());
        }
    }

    // From the manager: the row's database on the manager's connection and
    // the list database, so a [ZT] line changes data/zt.db; the set is
    // marked and "帐套升级成功！" is said.
    void theManagerUpgradesWithTheListDatabase()
    {
        LoginFixture fx;
        fx.addAccountSet(QStringLiteral("甲"), DbEngine::SQLite);
        fx.accountSet().exec(QStringLiteral("update GG_XTBL set SoftVersion=''"));
        Session().LoginName = QStringLiteral("admin");
        MsgRecorder msgs;
        TFormZT_Setup manager;
        manager.setCurrentRow(0);
        auto *button = manager.findChild<QPushButton *>(QStringLiteral("btUpdate"));
        QVERIFY(button && !button->isHidden());
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<TFormZT_UpdateDB *>(QApplication::activeModalWidget());
            if (!w) return;
            seen = true;
            w->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))
                ->setPlainText(QStringLiteral("[ZT]\nupdate TB_MX set KD=61 where TableName='BM_CK' and MC='MC'"));
            w->tbStartClick();
            w->tbExitClick();
        });
        manager.btUpdateClick();
        QVERIFY(seen);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.seen().first().text, QStringLiteral("帐套升级成功！"));
        QCOMPARE(fx.listDb().scalar(QStringLiteral("select KD from TB_MX where TableName='BM_CK' and MC='MC'")).toInt(), 61);
        QCOMPARE(markOf(fx.accountSet()), kMark);
    }
};

QTEST_MAIN(TestDatabaseUpgrade)
#include "test_database_upgrade.moc"
