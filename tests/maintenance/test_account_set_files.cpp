// Whole-database operations on account sets: building a new one in its own
// database, replacing or compacting an SQLite file only while nobody has it
// open, backups taken while others write, and restores that either put a
// checked copy in place or leave the account set untouched.
#include "core/accountset/AccountSetBackup.h"
#include "core/accountset/AccountSetBuild.h"
#include "core/accountset/PgServer.h"
#include "core/accountset/SqliteFiles.h"
#include "core/files/Resources.h"
#include "support/AccountSetTools.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {
// Appends the first 10 of the 32 hex digits of a random UUID in Id128 form, so a name like
// "kgfail_" becomes 17 characters and databases left on a shared server by earlier runs are not
// hit again.
QString uniqueName(const QString &prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

// Hidden entries are listed too, and the list is sorted by name, so a comparison with a
// one-element list also catches journal or temporary files left beside the database; folders are
// not listed.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Opens db on a fresh account set of the engine; returns where it lives.
AccountSetLocation freshSet(Db &db, DbEngine engine, const QString &dir)
{
    OpenFreshAccountSet(db, engine, dir, false);
    // The returned location is what the backup and restore routines take, so every test addresses
    // the set exactly as the open connection does.
    return LocationOf(db);
}

// A failure in the middle of a creation: after every table is made and
// filled, the size columns fail (more columns than either engine allows).
constexpr int kTooManySizeColumns = 2100;
} // namespace

// Each slot whose name ends in _data calls AddEngineColumn, so QtTest runs the slot of the same
// name once per engine row of that table.
class TestAccountSetFiles : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test; the build and backup routines below rely on these
    // resources.
    void initTestCase() { InitCoreResources(); }

    void replacingNeedsTheOnlyConnection()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("set.db"));
        Db set(QStringLiteral("set"));
        set.openSqlite(path, true);
        set.exec(QStringLiteral("create table T(A integer)"));
        set.exec(QStringLiteral("insert into T values(1)"));
        const QString prepared = dir.filePath(QStringLiteral("prepared.db"));
        {
            Db p(QStringLiteral("prepared"));
            p.openSqlite(prepared, true);
            p.exec(QStringLiteral("create table T(A integer)"));
            p.exec(QStringLiteral("insert into T values(2)"));
        }
        // An idle connection elsewhere would go on writing into the replaced
        // file: refused, and both files stay as they were.
        try {
            // set is still open on path here, so this call must throw before either file is
            // touched.
            ReplaceSqliteFile(path, prepared);
            QFAIL("replaced a file that another connection has open");
        } catch (const DbError &e) {
            // Only the in-use wording of the message is checked, not the full text or the path
            // inside it.
            QVERIFY2(e.text().contains(QStringLiteral("正在被使用")), qPrintable(e.text()));
        }
        // The still-open connection reads 1, so the target file kept its content.
        QCOMPARE(set.scalar(QStringLiteral("select A from T")).toInt(), 1);
        QVERIFY(QFile::exists(prepared));
        // With the last connection closed the replacement goes through, and the prepared file is
        // moved rather than copied, so it no longer exists afterwards.
        set.close();
        ReplaceSqliteFile(path, prepared);
        QVERIFY(!QFile::exists(prepared));
        set.openSqlite(path);
        // A fresh connection sees the prepared file's value 2, so the new content really sits at
        // the old path.
        QCOMPARE(set.scalar(QStringLiteral("select A from T")).toInt(), 2);
        // A file of another folder would not be replaced in one step.
        set.close();
        QTemporaryDir other;
        const QString elsewhere = other.filePath(QStringLiteral("x.db"));
        QVERIFY(QFile::copy(path, elsewhere));
        QVERIFY_THROWS_EXCEPTION(DbError, ReplaceSqliteFile(path, elsewhere));
        // The refused cross-folder replacement leaves the target in place.
        QVERIFY(QFile::exists(path));
    }

    void compactionKeepsTheDataAndTheFile()
    {
        QTemporaryDir dir;
        Db set(QStringLiteral("set"));
        const AccountSetLocation where = freshSet(set, DbEngine::SQLite, dir.path());
        // Fills the set so that the deletion below frees many pages and compaction has something
        // to shrink.
        for (int i = 0; i < 300; ++i) WriteTestDocument(set, QStringLiteral("D%1").arg(i), 5);
        // IDs are compared as text, so this keeps only D0 and D1: D10 to D19 sort after D1 because
        // D1 is their prefix, and D2 and later sort after it as well.
        set.exec(QStringLiteral("delete from RKD_MX where ID > 'D1'"));
        // Header rows go together with their detail rows, so the remaining documents stay whole,
        // which InconsistentDocuments checks after compaction.
        set.exec(QStringLiteral("delete from RKD_ZB where ID > 'D1'"));
        // The kept count is read back from the database rather than assumed, so the later
        // comparisons do not depend on how DocumentCount counts.
        const int kept = DocumentCount(set);

        // Open here: refused, nothing changes.
        QVERIFY_THROWS_EXCEPTION(DbError, CompactSqliteFile(where.sqlitePath));
        QCOMPARE(DocumentCount(set), kept);
        set.close();
        // The size is taken only after closing, when no connection keeps pages cached or a journal
        // open.
        const qint64 sizeBefore = QFileInfo(where.sqlitePath).size();
        CompactSqliteFile(where.sqlitePath);
        QVERIFY(QFileInfo(where.sqlitePath).size() < sizeBefore);
        // Only the database file itself is left in the folder: no copy, journal or other side file
        // remains after compaction.
        QCOMPARE(filesIn(dir.path()), QStringList{QFileInfo(where.sqlitePath).fileName()});
        set.openSqlite(where.sqlitePath);
        QCOMPARE(DocumentCount(set), kept);
        QCOMPARE(InconsistentDocuments(set), 0);
        // SQLite's integrity_check returns a single row "ok" when the file has no structural
        // damage.
        QCOMPARE(set.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    }

    void sqliteBuildIsAllOrNothing()
    {
        QTemporaryDir dir;
        // The subfolder does not exist yet, so the build has to create it.
        const QString path = dir.filePath(QStringLiteral("sub/new.db"));
        // As the checks below show, true gives a goods table with rows, false an empty one, and 2
        // size columns give RKD_MX a column C2.
        BuildSqliteAccountSet(path, true, 2);
        {
            Db db(QStringLiteral("built"));
            db.openSqlite(path);
            QVERIFY(db.scalar(QStringLiteral("select count(*) from BM_SP")).toInt() > 0);
            QVERIFY(db.columnNames(QStringLiteral("RKD_MX")).contains(QStringLiteral("C2")));
            // One document in the old set makes a later replacement visible as the count going
            // from 1 to 0.
            WriteTestDocument(db, QStringLiteral("OLD"), 2);
        }
        // The build leaves only the database file in its folder.
        QCOMPARE(filesIn(dir.filePath(QStringLiteral("sub"))), QStringList{QStringLiteral("new.db")});

        // A creation that fails late leaves the old account set as it was
        // and nothing of the new one.
        QVERIFY_THROWS_EXCEPTION(DbError, BuildSqliteAccountSet(path, false, kTooManySizeColumns));
        // After the late failure the folder still holds only the old file.
        QCOMPARE(filesIn(dir.filePath(QStringLiteral("sub"))), QStringList{QStringLiteral("new.db")});
        Db db(QStringLiteral("check"));
        db.openSqlite(path);
        QCOMPARE(DocumentCount(db), 1);
        // While the old one is open it is not replaced.
        QVERIFY_THROWS_EXCEPTION(DbError, BuildSqliteAccountSet(path, false, 0));
        // The refused build did not disturb the open connection's data.
        QCOMPARE(DocumentCount(db), 1);
        db.close();
        // Nobody uses it: the new, formal account set takes its place.
        BuildSqliteAccountSet(path, false, 0);
        db.openSqlite(path);
        // The replacement is the empty formal set: no documents and no goods.
        QCOMPARE(DocumentCount(db), 0);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from BM_SP")).toInt(), 0);
        db.close();
        // A failed first creation leaves no file at all.
        const QString second = dir.filePath(QStringLiteral("second.db"));
        QVERIFY_THROWS_EXCEPTION(DbError, BuildSqliteAccountSet(second, false, kTooManySizeColumns));
        // The earlier file sits in the subfolder, which filesIn does not list, so an empty list
        // means the failed build left nothing in the top folder.
        QCOMPARE(filesIn(dir.path()), QStringList());
    }

    void serverDatabaseNames()
    {
        // Letters, digits and underscores are accepted, with a leading letter or underscore.
        QVERIFY(IsPlainDatabaseName(QStringLiteral("MyDB20260101")));
        QVERIFY(IsPlainDatabaseName(QStringLiteral("_x1")));
        // Rejected: empty, a leading digit, a dash, a space, a quote with statement text,
        // non-ASCII letters, a dot and an overlong name.
        for (const char *bad : {"", "1abc", "a-b", "a b", "x\"; drop database postgres; --", "账套", "a.b",
                                "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})
            QVERIFY2(!IsPlainDatabaseName(QString::fromUtf8(bad)), bad);
        // A plain name is wrapped in double quotes, which keeps its letter case on the server.
        QCOMPARE(QuotedIdentifier(QStringLiteral("MyDB")), QStringLiteral("\"MyDB\""));
        // A name containing a double quote throws instead of being escaped.
        QVERIFY_THROWS_EXCEPTION(DbError, QuotedIdentifier(QStringLiteral("a\"b")));
    }

    void serverBuildIsAllOrNothing()
    {
        // Every check below needs a running server, so the test is skipped rather than failed
        // without one.
        if (!PostgresAvailable()) QSKIP("no PostgreSQL test server (scripts/test.sh starts one)");
        const PgParams server = TestPgParams(QStringLiteral("postgres"));
        // Letter case is kept: created and connected under the same name.
        const QString name = uniqueName(QStringLiteral("KgMixed_"));
        BuildPgAccountSet(server, name, true, 1);
        QCOMPARE(TestPgDatabases(name), QStringList{name});
        // No lower-case twin was made by an unquoted statement anywhere along the way.
        QVERIFY(TestPgDatabases(name.toLower()).isEmpty());
        {
            Db db(QStringLiteral("built"));
            db.openPostgres(TestPgParams(name));
            QVERIFY(db.scalar(QStringLiteral("select count(*) from BM_SP")).toInt() > 0);
            WriteTestDocument(db, QStringLiteral("OLD"), 3);

            // Rebuilding while a session uses it is refused; it stays.
            QVERIFY_THROWS_EXCEPTION(DbError, BuildPgAccountSet(server, name, false, 0));
            QCOMPARE(DocumentCount(db), 1);
        }
        // A late failure leaves the old account set and no new database.
        QVERIFY_THROWS_EXCEPTION(DbError, BuildPgAccountSet(server, name, false, kTooManySizeColumns));
        QCOMPARE(TestPgDatabases(name), QStringList{name});
        {
            Db db(QStringLiteral("check"));
            db.openPostgres(TestPgParams(name));
            QCOMPARE(DocumentCount(db), 1);
        }
        // With no session and a sane column count the rebuild succeeds under the same single name.
        BuildPgAccountSet(server, name, false, 0);
        QCOMPARE(TestPgDatabases(name), QStringList{name});
        {
            Db db(QStringLiteral("check"));
            db.openPostgres(TestPgParams(name));
            QCOMPARE(DocumentCount(db), 0);
            QCOMPARE(db.scalar(QStringLiteral("select count(*) from BM_SP")).toInt(), 0);
        }
        // A failed first creation leaves no database; a name that is not
        // plain never reaches the server.
        const QString failed = uniqueName(QStringLiteral("kgfail_"));
        QVERIFY_THROWS_EXCEPTION(DbError, BuildPgAccountSet(server, failed, false, kTooManySizeColumns));
        // The failed first build removed the database it had started.
        QVERIFY(TestPgDatabases(failed).isEmpty());
        // The quote makes the name not plain, so the call throws without a statement being sent.
        QVERIFY_THROWS_EXCEPTION(DbError, BuildPgAccountSet(server, QStringLiteral("x\"y"), false, 0));
    }

    void backupWhileWritingRestoresConsistently_data() { AddEngineColumn(); }
    void backupWhileWritingRestoresConsistently()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db set(QStringLiteral("live"));
        const AccountSetLocation where = freshSet(set, engine, dir.path());
        // The writer keeps adding documents on its own connection while the backup runs.
        BackgroundWriter writer(engine, where.sqlitePath, where.pg);
        // Waits for 20 written documents, so the backup starts from at least 20, which the check
        // on restored below relies on.
        writer.waitFor(20);
        // A name with non-ASCII letters and parentheses makes sure such paths reach the backup
        // tools intact.
        const QString file = dir.filePath(QStringLiteral("备份(20260101).bak"));
        int steps = 0;
        // The callback only counts its calls; done and total are ignored.
        BackupAccountSet(where, file, [&](int, int) { ++steps; });
        // The writer is stopped and waited for before counting, so written below is final.
        writer.waitFor(writer.stop());
        QVERIFY2(writer.error().isEmpty(), qPrintable(writer.error()));
        QVERIFY(steps > 0);
        QVERIFY(LooksLikeBackupFile(file));
        // Masking with the group and other read bits must leave no flags: the backup is readable
        // by neither.
        QCOMPARE(QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        // written includes documents added after the backup was taken, so it is an upper bound for
        // the restore.
        const int written = DocumentCount(set);
        QVERIFY(written >= 20);

        // The prepared restore carries the version mark read from the backup, which must equal the
        // live set's SoftVersion.
        const PreparedRestore prepared = PrepareRestore(where, file);
        QCOMPARE(prepared.versionMark, set.scalar(QStringLiteral("select SoftVersion from GG_XTBL")).toString());
        // The live connection is handed over, and it is open again after the restore.
        CompleteRestore(set, where, prepared);
        QVERIFY(set.isOpen());
        const int restored = DocumentCount(set);
        // At least the 20 documents present before the backup and at most those present at the
        // end; zero inconsistent documents means each header came back with its detail rows.
        QVERIFY(restored >= 20 && restored <= written);
        QCOMPARE(InconsistentDocuments(set), 0);
        if (engine == DbEngine::SQLite) {
            QCOMPARE(filesIn(dir.path()).filter(QStringLiteral(".tmp")), QStringList());
        } else {
            // Exactly one database of that name remains: no side database from the restore is left
            // on the server.
            QCOMPARE(TestPgDatabases(where.pg.database), QStringList{where.pg.database});
            // Identity columns go on counting after the restored rows.
            set.exec(QStringLiteral("insert into GG_LOG_BF(BF_FILE) values('x')"));
            set.exec(QStringLiteral("insert into GG_LOG_BF(BF_FILE) values('y')"));
        }
    }

    void aFailedBackupKeepsTheOldOne_data() { AddEngineColumn(); }
    void aFailedBackupKeepsTheOldOne()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db set(QStringLiteral("live"));
        AccountSetLocation where = freshSet(set, engine, dir.path());
        const QString file = dir.filePath(QStringLiteral("set.bak"));
        // This first backup succeeds; its bytes are the reference for the failure below.
        BackupAccountSet(where, file);
        // Reads the whole backup once into memory before the next attempt can touch the file.
        const QByteArray good = [&] {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // The next backup fails (its source is gone): the earlier backup of
        // that name is still there, whole, and no part file is left.
        if (engine == DbEngine::SQLite) where.sqlitePath = dir.filePath(QStringLiteral("gone.db"));
        else where.pg.database = uniqueName(QStringLiteral("kggone_"));
        QVERIFY_THROWS_EXCEPTION(DbError, BackupAccountSet(where, file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The earlier backup is unchanged byte for byte.
        QCOMPARE(f.readAll(), good);
        // Exactly one .bak file: no partial backup was left under another name.
        QCOMPARE(filesIn(dir.path()).filter(QStringLiteral(".bak")), QStringList{QStringLiteral("set.bak")});
    }

    void restoreIsRefusedWhileOthersAreConnected_data() { AddEngineColumn(); }
    void restoreIsRefusedWhileOthersAreConnected()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db set(QStringLiteral("live"));
        const AccountSetLocation where = freshSet(set, engine, dir.path());
        const QString file = dir.filePath(QStringLiteral("set.bak"));
        BackupAccountSet(where, file);
        // Written after the backup, so the untouched set shows 1 document and a restored one 0.
        WriteTestDocument(set, QStringLiteral("AFTER"), 2);

        Db second(QStringLiteral("second"));
        // A second connection on the same set, which should block completing the restore.
        if (engine == DbEngine::SQLite) second.openSqlite(where.sqlitePath);
        else second.openPostgres(where.pg);
        // Preparing still succeeds while others are connected; the refusal comes only when
        // completing.
        const PreparedRestore prepared = PrepareRestore(where, file);
        try {
            CompleteRestore(set, where, prepared);
            QFAIL("restored while another session was connected");
        } catch (const DbError &e) {
            // Only the in-use wording of the message is checked.
            QVERIFY2(e.text().contains(QStringLiteral("正在被")), qPrintable(e.text()));
        }
        // Removes what preparation left behind, a temporary file or a side database, as the checks
        // after it show.
        DiscardPreparedRestore(where, prepared);
        // The account set is untouched and open again.
        QVERIFY(set.isOpen());
        QCOMPARE(DocumentCount(set), 1);
        // The other connection was not disturbed and still sees the document written after the
        // backup.
        QCOMPARE(DocumentCount(second), 1);
        if (engine == DbEngine::SQLite) QCOMPARE(filesIn(dir.path()).filter(QStringLiteral(".tmp")), QStringList());
        else QCOMPARE(TestPgDatabases(where.pg.database), QStringList{where.pg.database});

        second.close();
        // With the other connection closed the restore completes, and the set returns to the
        // backup's state with 0 documents.
        CompleteRestore(set, where, PrepareRestore(where, file));
        QCOMPARE(DocumentCount(set), 0);
    }

    void restoreChecksTheFile_data() { AddEngineColumn(); }
    void restoreChecksTheFile()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db set(QStringLiteral("live"));
        const AccountSetLocation where = freshSet(set, engine, dir.path());
        // One document makes any change to the live set visible after each refused restore.
        WriteTestDocument(set, QStringLiteral("KEEP"), 1);
        const QString garbage = dir.filePath(QStringLiteral("garbage.bak"));
        {
            QFile f(garbage);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 5000 bytes of one letter, in no recognisable format.
            f.write(QByteArray(5000, 'x'));
        }
        // An SQLite database that is no account set, and a truncated backup.
        const QString foreign = dir.filePath(QStringLiteral("foreign.bak"));
        {
            Db f(QStringLiteral("foreign"));
            // A valid SQLite file holding one unrelated table, so it opens as a database but is
            // not an account set.
            f.openSqlite(foreign, true);
            f.exec(QStringLiteral("create table X(A integer)"));
        }
        const QString good = dir.filePath(QStringLiteral("good.bak"));
        BackupAccountSet(where, good);
        const QString cut = dir.filePath(QStringLiteral("cut.bak"));
        {
            QFile in(good);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QFile out(cut);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The first half of a good backup, so its start looks right while its end is missing.
            out.write(in.read(in.size() / 2));
        }
        // The server's list for that name, taken before the failures, so any side database they
        // leave would make the comparison below fail.
        const QStringList dbsBefore = engine == DbEngine::PostgreSQL ? TestPgDatabases(where.pg.database) : QStringList();
        // Four inputs: random bytes, a foreign database, a truncated backup and a path that does
        // not exist.
        for (const QString &bad : {garbage, foreign, cut, dir.filePath(QStringLiteral("missing.bak"))}) {
            QVERIFY_THROWS_EXCEPTION(DbError, PrepareRestore(where, bad));
            // Each refusal happens during preparation and leaves the live set's single document in
            // place.
            QCOMPARE(DocumentCount(set), 1);
        }
        if (engine == DbEngine::SQLite) QCOMPARE(filesIn(dir.path()).filter(QStringLiteral(".tmp")), QStringList());
        else QCOMPARE(TestPgDatabases(where.pg.database), dbsBefore);
    }

    void theToolsMatchTheServer()
    {
        QTemporaryDir dir;
        // Fake installation trees for three versions, each with an empty pg_dump.
        for (const char *v : {"13", "16", "17"}) {
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("%1/bin").arg(QLatin1String(v)))));
            const QString tool = dir.filePath(QStringLiteral("%1/bin/pg_dump").arg(QLatin1String(v)));
            QFile f(tool);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            // Owner read and execute make the empty file count as a runnable tool.
            QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        // Points the tool lookup at the fake trees instead of a real installation.
        qputenv("KUGUAN_PG_LIBDIR", dir.path().toUtf8());
        // The server's own version when installed, else the nearest newer.
        QCOMPARE(PgToolPath(QStringLiteral("pg_dump"), 13), dir.filePath(QStringLiteral("13/bin/pg_dump")));
        // 15 is not installed, so the nearest newer version 16 is chosen, not 17 and not the older
        // 13.
        QCOMPARE(PgToolPath(QStringLiteral("pg_dump"), 15), dir.filePath(QStringLiteral("16/bin/pg_dump")));
        // Nothing is installed at 18 or newer, so the lookup throws.
        QVERIFY_THROWS_EXCEPTION(DbError, PgToolPath(QStringLiteral("pg_dump"), 18));
        // No tree holds a pg_restore, so even an installed version throws.
        QVERIFY_THROWS_EXCEPTION(DbError, PgToolPath(QStringLiteral("pg_restore"), 13));
        // Removed so that later tests find the real tools again.
        qunsetenv("KUGUAN_PG_LIBDIR");
    }
};

// QTEST_MAIN creates the application and runs every private slot in order; the moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestAccountSetFiles)
#include "test_account_set_files.moc"
