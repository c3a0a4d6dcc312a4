// Program start and the settings loaded after a login: brand sets, the
// single-instance guard, the version refusal, decimals, and the log.
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "core/files/Shell.h"
#include "core/ui/SoftwareTooOld.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace {
// Writes the text as Default.ini in the given home and reloads the config files; the path is
// joined with no separator, so the home path must already end in one, and a failed QVERIFY returns
// only from this helper, not from the calling test.
void writeIni(const QString &home, const QString &text)
{
    QFile f(home + QStringLiteral("Default.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    OpenConfigFiles();
}

// Creates empty settings tables with only the columns these tests insert or LoadSystemSettings is
// checked against.
void createSettingsTables(Db &db)
{
    db.exec(QStringLiteral("create table GG_XTBL (ID int not null primary key, DWMC varchar(100), DWJC varchar(50), "
                           "DZ varchar(100), DH varchar(50), ALLOW_FKC varchar(1), GOODS_NAME varchar(20), "
                           "DEFAULT_GHS varchar(20), AdminPassword varchar(12), SoftVersion varchar(20))"));
    db.exec(QStringLiteral("create table GG_SX (ID int not null primary key, SX01 varchar(20), SX02 varchar(20), "
                           "SX03 varchar(20), SX04 varchar(20))"));
    db.exec(QStringLiteral("create table GG_TB_XS (ID int not null primary key, XSW int, FW varchar(200))"));
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so each one starts from a reset session.
    void init() { ResetSession(); }

    // An empty ini picks brand set 1; SoftType=2 takes SoftName2 and VerType2; an unknown
    // SoftType=3 makes start fail with no refusal text and no message box.
    void softTypeSelectsTheBrandSet_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<int>("softType");
        QTest::newRow("default") << QString() << true << 1;
        QTest::newRow("second set") << QStringLiteral("[Public]\nSoftType=2\nSoftName2=物资\nVerType2=专业版\n") << true << 2;
        QTest::newRow("unknown set ends silently") << QStringLiteral("[Public]\nSoftType=3\n") << false << 0;
    }
    void softTypeSelectsTheBrandSet()
    {
        QFETCH(QString, ini);
        QFETCH(bool, starts);
        QFETCH(int, softType);
        TempHome home;
        MsgRecorder msgs;
        writeIni(home.path(), ini);
        QString refusal;
        QCOMPARE(InitSoftware(&refusal), starts);
        // Released even after a failed start, so the next data row can take the single-instance
        // lock again.
        ReleaseSingleInstance();
        QCOMPARE(refusal, QString());
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(Session().SoftType, softType);
        if (softType == 2) {
            QVERIFY(Session().SoftTitle.endsWith(QStringLiteral("物资")));
            QCOMPARE(Session().SoftEdition, QStringLiteral("专业版"));
        }
    }

    void secondCopyIsRefusedAndStaleLockIsTakenOver()
    {
        TempHome home;
        MsgRecorder msgs;
        // The process id in SoftName1 goes into the title, and the lock path is derived from the
        // title, so concurrent test runs do not share a lock.
        writeIni(home.path(), QStringLiteral("[Public]\nSoftName1=测试锁%1\n").arg(QCoreApplication::applicationPid()));
        QVERIFY(InitSoftware());
        // A second start while the first copy holds the lock: refused, and
        // the refusal is left to the caller to show.
        QString refusal;
        // Same process, lock still held from the previous call.
        QVERIFY(!InitSoftware(&refusal));
        QCOMPARE(refusal, QStringLiteral("程序已经运行!"));
        QCOMPARE(msgs.count(), 0);
        ReleaseSingleInstance();

        // A lock left by a crashed copy (its process is gone) does not block.
        const QString path = SingleInstanceLockPath(Session().SoftTitle);
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // Written in QLockFile's own layout (pid, application name, host name); with this host's
        // name and a pid of 999999 that is not running, the lock is taken as stale.
        stale.write("999999\nkuguan\n" + QHostInfo::localHostName().toUtf8() + "\n");
        stale.close();
        QVERIFY(InitSoftware());
        QCOMPARE(msgs.count(), 0);
        ReleaseSingleInstance();
    }

    // AddEngineColumn repeats the test once per database engine.
    void loadSystemSettings_data() { AddEngineColumn(); }
    void loadSystemSettings()
    {
        KG_ENGINE(engine);
        TempHome home;
        MsgRecorder msgs;
        QStringList opened;
        // Records shell opens instead of launching anything.
        SetShellOpenHook([&](const QString &p) { opened << p; return true; });
        TFormDM dm;
        OpenFreshDb(dm.MainConnection, engine, home.path());
        Db &db = dm.MainConnection;
        createSettingsTables(db);

        // An empty GG_XTBL leaves everything as it was.
        LoadSystemSettings();
        QCOMPARE(Session().GoodsTerm, QString());
        QCOMPARE(Session().QtyDecimals, 0);

        // An empty GOODS_NAME yields the default term 物品, and ALLOW_FKC 'T' turns on negative
        // stock.
        db.exec(QStringLiteral("insert into GG_XTBL(ID,DWMC,ALLOW_FKC,GOODS_NAME,SoftVersion) values(1,?,?,?,?)"),
                {QStringLiteral("华东机械"), QStringLiteral("T"), QString(), QString()});
        db.exec(QStringLiteral("insert into GG_SX(ID,SX01,SX02) values(1,?,?)"), {QStringLiteral("规格"), QStringLiteral("型号")});
        // "SL,DJ," lacks the leading comma and must not match.
        db.exec(QStringLiteral("insert into GG_TB_XS(ID,XSW,FW) values(1,5,'SL,DJ,'),(2,3,',SL,SSSL,'),(3,4,',JJ,DJ,')"));
        LoadSystemSettings();
        QCOMPARE(Session().UnitFullName, QStringLiteral("华东机械"));
        QCOMPARE(Session().GoodsTerm, QStringLiteral("物品"));
        QVERIFY(Session().AllowNegativeStock);
        QCOMPARE(Session().AttrName1, QStringLiteral("规格"));
        // Quantities match ",SL,": row 1 "SL,DJ," has no leading comma, so row 2 gives 3.
        QCOMPARE(Session().QtyDecimals, 3);
        // "SL,DJ," holds ",DJ," and is the first row for prices.
        QCOMPARE(Session().PriceDecimals, 5);
        QVERIFY(!Session().LoginRefused);

        // Of these versions only Ver15.0701 is refused; the empty one and the one without the Ver
        // prefix both pass.
        struct Case { const char *version; bool refused; };
        const Case cases[] = {{"Ver15.0613", false}, {"Ver15.0101", false}, {"", false}, {"15.9999", false},
                              {"Ver15.0701", true}};
        for (const Case &c : cases) {
            // Cleared so each case is judged on its own call, not a previous refusal.
            Session().LoginRefused = false;
            opened.clear();
            msgs.clear();
            db.exec(QStringLiteral("update GG_XTBL set SoftVersion=?"), {QString::fromLatin1(c.version)});
            QCOMPARE(LoadSystemSettings(), !c.refused);
            QCOMPARE(Session().LoginRefused, c.refused);
            // The refusal is the caller's to show.
            QCOMPARE(msgs.count(), 0);
            QCOMPARE(opened.size(), 0);
            if (c.refused) {
                // Showing the refusal opens AutoUpdate.exe through the shell hook and then shows
                // the upgrade message.
                ShowSoftwareTooOld();
                QCOMPARE(opened.size(), 1);
                QVERIFY(opened.first().endsWith(QStringLiteral("AutoUpdate.exe")));
                QCOMPARE(msgs.lastCaption(), QStringLiteral("升级提示"));
                QVERIFY(msgs.lastText().startsWith(QStringLiteral("当前软件版本过低！")));
            }
        }
        // The hook captures the local list by reference, so it is cleared before the list goes out
        // of scope.
        SetShellOpenHook({});
    }

    void writeLogNeverFailsAndFitsTheColumns_data() { AddEngineColumn(); }
    void writeLogNeverFailsAndFitsTheColumns()
    {
        KG_ENGINE(engine);
        TempHome home;
        MsgRecorder msgs;
        TFormDM dm;
        OpenFreshDb(dm.MainConnection, engine, home.path());
        // Without GG_LOG nothing is shown and nothing thrown.
        WriteLog(QStringLiteral("进入系统"));
        QCOMPARE(msgs.count(), 0);
        dm.MainConnection.exec(QStringLiteral(
            "create table GG_LOG (BM varchar(20), MC varchar(30), LOGIN_TIME timestamp, CONTENT varchar(50), "
            "COMPUTER_NAME varchar(100), COMPUTER_IP varchar(50))"));
        Session().OperatorCode = QStringLiteral("000");
        Session().OperatorName = QStringLiteral("管理员");
        // A long host name (common for fully qualified Linux names) still logs.
        Session().ComputerName = QString(140, QLatin1Char('h'));
        Session().ComputerIP = QStringLiteral("10.0.0.1");
        WriteLog(QStringLiteral("进入系统"));
        const auto row = dm.MainConnection.firstRow(QStringLiteral("select * from GG_LOG"));
        QVERIFY(row.has_value());
        QCOMPARE(row->text(QStringLiteral("CONTENT")), QStringLiteral("进入系统"));
        // The 140-character host name is cut to the 100-character column.
        QCOMPARE(row->text(QStringLiteral("COMPUTER_NAME")).size(), 100);
        // LOGIN_TIME is stored in a form ParseDbDateTime reads back.
        QVERIFY(ParseDbDateTime(row->value(QStringLiteral("LOGIN_TIME"))).isValid());
    }

    void serverTimeSetsWorkDate()
    {
        TempHome home;
        TFormDM dm;
        // SQLite only; the server time comes from this connection.
        OpenFreshDb(dm.MainConnection, DbEngine::SQLite, home.path());
        // Getting the server time also sets the session's work date.
        const QDateTime now = GetServerTime();
        QCOMPARE(Session().WorkDate, now.date());
        QCOMPARE(TodayStr(), now.date().toString(QStringLiteral("yyyyMMdd")));
        // DateStr formats as yyyyMMdd, zero-padded: 9 January 2026 gives 20260109.
        QCOMPARE(DateStr(QDate(2026, 1, 9)), QStringLiteral("20260109"));
    }

    void hostInfoHasANameAndAnAddress()
    {
        // Fills the session's computer name and IP from the local host.
        GetHostInfo();
        QVERIFY(!Session().ComputerName.isEmpty());
        QVERIFY(!Session().ComputerIP.isEmpty());
    }
};

// QTEST_MAIN builds the application and runs every private slot; the moc include is needed because
// this Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
