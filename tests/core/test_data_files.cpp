// The files that hold data or secrets: the list database, the account sets
// (with their journal files), Default.ini and PrintFormat.ini are created
// readable by their owner only, in folders of the owner's; an SQLite open
// never makes a database of a missing, empty or foreign file.
#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/DemoData.h"
#include "core/accountset/ListDatabase.h"
#include "core/files/Paths.h"
#include "core/session/DataModule.h"
#include "support/CoreTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestDataFiles : public QObject {
    Q_OBJECT
private slots:
    void init() { ::umask(022); } // the usual mask, which would leave new files readable by all

    void demoFolderAndListDatabaseArePrivate()
    {
        TempHome home;
        PrepareDemo(home.path());
        QCOMPARE(FileModeBits(home.path() + QStringLiteral("data")), 0700);
        QCOMPARE(FileModeBits(home.path() + QStringLiteral("data/zt.db")), 0600);
        QCOMPARE(FileModeBits(home.path() + QStringLiteral("data/demo.db")), 0600);

        // A list database in a folder that exists: the folder keeps its rights.
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                      | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
        CreateListDatabase(dir.path() + QStringLiteral("/deep/er/zt.db"));
        QCOMPARE(FileModeBits(dir.path()), 0750);
        QCOMPARE(FileModeBits(dir.path() + QStringLiteral("/deep")), 0700);
        QCOMPARE(FileModeBits(dir.path() + QStringLiteral("/deep/er")), 0700);
        QCOMPARE(FileModeBits(dir.path() + QStringLiteral("/deep/er/zt.db")), 0600);
    }

    // The journal files of an account set in use carry the file's rights.
    void accountSetAndItsJournalsArePrivate()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/帐套.db");
        Db db(QStringLiteral("private_set"));
        db.openSqlite(path, true);
        CreateAccountSet(db, false);
        db.exec(QStringLiteral("update GG_XTBL set DWMC=?"), {QStringLiteral("测试单位")});
        QCOMPARE(FileModeBits(path), 0600);
        QCOMPARE(FileModeBits(path + QStringLiteral("-wal")), 0600);
        QCOMPARE(FileModeBits(path + QStringLiteral("-shm")), 0600);
        db.close();
        // A second connection on a file that exists changes nothing of it.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        Db again(QStringLiteral("private_set_again"));
        again.openSqlite(path, true);
        QCOMPARE(again.scalar(QStringLiteral("select DWMC from GG_XTBL")).toString(), QStringLiteral("测试单位"));
        QCOMPARE(FileModeBits(path), 0640);
    }

    void iniFilesArePrivate()
    {
        TempHome home;
        QVERIFY(DefaultIni().writeString(QStringLiteral("Public"), QStringLiteral("LoginName"), QStringLiteral("admin")));
        QVERIFY(PrintFormatIni().writeString(QStringLiteral("RKD"), QStringLiteral("FileName"), QStringLiteral("a.kgr")));
        QCOMPARE(FileModeBits(home.path() + QStringLiteral("Default.ini")), 0600);
        QCOMPARE(FileModeBits(home.path() + QStringLiteral("PrintFormat.ini")), 0600);
        // A file the user gave other rights keeps them when rewritten.
        QVERIFY(QFile::setPermissions(home.path() + QStringLiteral("Default.ini"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        QVERIFY(DefaultIni().writeString(QStringLiteral("Public"), QStringLiteral("LoginName"), QStringLiteral("zs")));
        QCOMPARE(FileModeBits(home.path() + QStringLiteral("Default.ini")), 0604);
    }

    // What an open finds decides: a database opens, anything else is
    // refused and stays exactly as it was (a missing file is not made,
    // unless a new database is asked for).
    void openRefusesWhatIsNoDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("mode"); // 0 open, 1 open or create, 2 read-only
        QTest::addColumn<bool>("opens");
        for (int mode = 0; mode < 3; ++mode) {
            const QString m = QStringList{QStringLiteral("open"), QStringLiteral("create"), QStringLiteral("read-only")}[mode];
            QTest::newRow(qPrintable(m + QStringLiteral(" missing"))) << QStringLiteral("missing") << mode << (mode == 1);
            QTest::newRow(qPrintable(m + QStringLiteral(" empty"))) << QStringLiteral("empty") << mode << false;
            QTest::newRow(qPrintable(m + QStringLiteral(" text"))) << QStringLiteral("text") << mode << false;
            QTest::newRow(qPrintable(m + QStringLiteral(" folder"))) << QStringLiteral("folder") << mode << false;
            QTest::newRow(qPrintable(m + QStringLiteral(" database"))) << QStringLiteral("database") << mode << true;
        }
    }
    void openRefusesWhatIsNoDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(int, mode);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/x.db");
        QByteArray content;
        if (kind == QLatin1String("empty") || kind == QLatin1String("text")) {
            if (kind == QLatin1String("text")) content = QByteArray("[Public]\r\nLoginName=admin\r\n").repeated(40);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("database")) {
            Db make(QStringLiteral("make"));
            make.openSqlite(path, true);
            make.exec(QStringLiteral("create table T (A integer)"));
        }
        Db db(QStringLiteral("probe"));
        try {
            if (mode == 2) db.openSqliteReadOnly(path);
            else db.openSqlite(path, mode == 1);
            QVERIFY2(opens, "opened what is no database");
            QCOMPARE(db.scalar(QStringLiteral("select count(*) from sqlite_master")).isValid(), true);
            if (kind == QLatin1String("missing")) QCOMPARE(FileModeBits(path), 0600);
        } catch (const DbError &e) {
            QVERIFY2(!opens, qPrintable(e.text()));
            QVERIFY2(e.text().contains(path), qPrintable(e.text()));
            if (kind == QLatin1String("missing")) QVERIFY(!QFileInfo::exists(path));
            if (kind == QLatin1String("empty") || kind == QLatin1String("text")) QCOMPARE(readBytes(path), content);
            if (kind == QLatin1String("folder")) QVERIFY(QFileInfo(path).isDir());
            QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
            QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
        }
        QCOMPARE(db.isOpen(), opens);
    }
};

QTEST_MAIN(TestDataFiles)
#include "test_data_files.moc"
