// A database file that left its path (deleted, or replaced by another
// file moved or copied there) while its log ("-wal") stayed: the file that
// stands there next is never opened by a further connection of the session
// nor given the old file's log, and nothing of the log is deleted; a file's
// own log after a crash is applied, and a file found damaged with it is
// refused.
#include "core/db/Db.h"
#include "core/db/SqliteFileInPlace.h"
#include "core/db/SqliteHandle.h"
#include "support/CoreTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/xattr.h>

namespace {
int rowsIn(const Db &db) { return db.scalar(QStringLiteral("select count(*) from T_ROWS")).toInt(); }

void addRows(Db &db, int count)
{
    for (int i = 0; i < count; ++i) db.exec(QStringLiteral("insert into T_ROWS(MC) values(?)"), {QStringLiteral("行%1").arg(i)});
}

// A database of its own with rows, closed (its log checkpointed and gone).
void makeDatabase(const QString &path, int rows)
{
    Db db(QStringLiteral("make_") + QFileInfo(path).fileName());
    db.openSqlite(path, true);
    db.exec(QStringLiteral("create table T_ROWS (ID integer primary key, MC varchar(20))"));
    addRows(db, rows);
}

// Ends the connection as a crash or kill -9 would: its log stays at the
// path with the work not yet checkpointed into the file.
void crash(Db &db)
{
    sqlite3_db_config(SqliteConnectionOf(db.handle()), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db.close();
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts the other database at path, where a database stands already.
void putInPlace(const QString &how, const QString &other, const QString &path)
{
    if (how.contains(QLatin1String("mv"))) {
        QVERIFY(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
    } else {
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(other, path));
    }
}

QString refusalOpening(const QString &path)
{
    try {
        Db db(QStringLiteral("next_login"));
        db.openSqlite(path);
        return {};
    } catch (const DbError &e) {
        return e.text();
    }
}
} // namespace

class TestSqliteLogOwner : public QObject {
    Q_OBJECT
private slots:
    // The session has its file open and its log holds work; another file
    // takes the path. A further connection of the session (the report
    // worker's, a backup's) refuses it with the moved file's message, so
    // does any connection to the path while the old log is there (also
    // after the session has ended), and the file at the path stays byte for
    // byte as it came.
    void furtherConnectionsOpenOnlyTheSessionsFile_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how : {"in place", "deleted", "replaced by mv", "deleted, copy put back"})
            QTest::newRow(how) << how;
    }
    void furtherConnectionsOpenOnlyTheSessionsFile()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("set.db"));
        const QString other = dir.filePath(QStringLiteral("other.db"));
        makeDatabase(other, 5);
        Db live(QStringLiteral("live"));
        live.openSqlite(path, true);
        live.exec(QStringLiteral("create table T_ROWS (ID integer primary key, MC varchar(20))"));
        addRows(live, 3);
        QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);

        const bool replaced = how != QLatin1String("in place");
        if (how == QLatin1String("deleted")) QVERIFY(QFile::remove(path));
        else if (replaced) putInPlace(how, other, path);
        const QByteArray before = bytesOf(path);

        Db further(QStringLiteral("further"));
        QString refusal;
        try {
            further.openSqliteSameFile(path, live.fileIdentity());
        } catch (const DbError &e) {
            refusal = e.text();
        }
        if (!replaced) {
            QCOMPARE(refusal, QString());
            QCOMPARE(rowsIn(further), 3);
            return;
        }
        QCOMPARE(refusal, SqliteFileMovedText(path));
        QVERIFY(!further.isOpen());
        if (how == QLatin1String("deleted")) return;
        const QString login = refusalOpening(path);
        QVERIFY2(login.contains(path + QStringLiteral("-wal")), qPrintable(login));
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(rowsIn(live), 3);

        // SQLite keeps the log of a moved file at its close: the next
        // login is refused the same way, the file still as it came.
        live.close();
        QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
        QCOMPARE(refusalOpening(path), login);
        QCOMPARE(bytesOf(path), before);
    }

    // After a crash the log holds committed work. The file it belongs to
    // gets it at the next login; a file that took the path is refused,
    // naming the log, and stays as it came; a log that names no file holds
    // work nobody can place and is refused too. The log is never deleted.
    void aLeftoverLogGoesOnlyWithItsFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("applied");
        QTest::newRow("own file") << QStringLiteral("own") << true;
        QTest::newRow("own file moved away and back") << QStringLiteral("away and back") << true;
        QTest::newRow("replaced by mv") << QStringLiteral("replaced by mv") << false;
        QTest::newRow("deleted, copy put back") << QStringLiteral("deleted, copy put back") << false;
        QTest::newRow("log naming no file") << QStringLiteral("unnamed") << false;
    }
    void aLeftoverLogGoesOnlyWithItsFile()
    {
        QFETCH(QString, how);
        QFETCH(bool, applied);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("set.db"));
        const QString other = dir.filePath(QStringLiteral("other.db"));
        const QString log = path + QStringLiteral("-wal");
        makeDatabase(other, 5);
        {
            Db live(QStringLiteral("crashing"));
            live.openSqlite(path, true);
            live.exec(QStringLiteral("create table T_ROWS (ID integer primary key, MC varchar(20))"));
            addRows(live, 3);
            crash(live);
        }
        QVERIFY(QFileInfo(log).size() > 0);
        if (how == QLatin1String("unnamed")) {
            QCOMPARE(::removexattr(QFile::encodeName(log).constData(), "user.kuguan.database"), 0);
        } else if (how == QLatin1String("away and back")) {
            const QString away = dir.filePath(QStringLiteral("away.db"));
            putInPlace(QStringLiteral("mv"), path, away);
            putInPlace(QStringLiteral("mv"), away, path);
        } else if (how != QLatin1String("own")) {
            putInPlace(how, other, path);
        }
        const QByteArray before = bytesOf(path);
        const QByteArray logBefore = bytesOf(log);

        const QString refusal = refusalOpening(path);
        if (applied) {
            QCOMPARE(refusal, QString());
            Db next(QStringLiteral("after_crash"));
            next.openSqlite(path);
            QCOMPARE(rowsIn(next), 3);
            return;
        }
        QVERIFY2(refusal.contains(log) && refusal.contains(path + QStringLiteral("-shm")), qPrintable(refusal));
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(bytesOf(log), logBefore);
    }

    // A file found with a log that held work is checked once its log is
    // applied: pages damaged where the log does not cover them refuse the
    // login instead of opening a damaged account set.
    void aDamagedFileFoundWithItsLogIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("set.db"));
        {
            Db live(QStringLiteral("damaged"));
            live.openSqlite(path, true);
            live.exec(QStringLiteral("create table T_ROWS (ID integer primary key, MC varchar(20))"));
            addRows(live, 2000);
            live.exec(QStringLiteral("pragma wal_checkpoint(truncate)"));
            addRows(live, 1);
            crash(live);
        }
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            for (qint64 at = 4096; at < f.size(); at += 4096) {
                f.seek(at);
                f.write("\x7f", 1);
            }
        }
        const QString refusal = refusalOpening(path);
        QVERIFY2(refusal.startsWith(QStringLiteral("数据库文件[") + path + QStringLiteral("]已损坏")), qPrintable(refusal));
    }
};

QTEST_MAIN(TestSqliteLogOwner)

#include "test_sqlite_log_owner.moc"
