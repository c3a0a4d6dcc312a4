// The account-set file under the program's feet. Its own further
// connections (the report worker, a backup) never open the file outside
// SQLite, so another process opening and closing it cannot take the live WAL
// away: a workstation's saves reach the others and survive a kill -9. A file
// deleted, renamed or replaced while the program runs refuses saves, audits
// and backups instead of reporting them done; a backup is checked before it
// counts as made.
//
// The same program is the workstation that holds the file when started with
// --hold <file>.
#include "core/accountset/AccountSetBackup.h"
#include "core/accountset/SqliteFiles.h"
#include "core/db/SqliteFileInPlace.h"
#include "core/files/FileCopy.h"
#include "core/files/LiveDatabaseFiles.h"
#include "core/grid/GridView.h"
#include "documents/kinds/TFormCG_RKD.h"
#include "maintenance/BackupLog.h"
#include "maintenance/BackupRestore.h"
#include "reports/frame/QueryStream.h"
#include "stock/StockPosting.h"
#include "support/DocumentFixture.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTextStream>

#include <cstdio>
#include <thread>

namespace {
const QString kRow = QStringLiteral("A的数据");

QString readLine(QProcess &p)
{
    while (!p.canReadLine())
        if (!p.waitForReadyRead(30000)) return {};
    return QString::fromUtf8(p.readLine()).trimmed();
}

int rowsIn(const QString &file, const QString &name)
{
    Db db(name);
    db.openSqlite(file);
    return db.scalar(QStringLiteral("select count(*) from T_SAVE where MC=?"), {kRow}).toInt();
}

// The holding workstation: its main connection stays open while a report
// worker's connection and a backup come and go on other threads; it saves
// when told and then waits to be killed.
int runHolder(const QString &file)
{
    Db main(QStringLiteral("holder_main"));
    main.openSqlite(file);
    main.scalar(QStringLiteral("select count(*) from T_SAVE"));
    std::thread worker([&] {
        Db report(QStringLiteral("holder_report"));
        report.openSqlite(file);
        report.scalar(QStringLiteral("select count(*) from T_SAVE"));
        CopyLiveSqlite(file, file + QStringLiteral(".copy"));
    });
    worker.join();
    QTextStream in(stdin), out(stdout);
    out << "ready" << Qt::endl;
    if (in.readLine() != QLatin1String("save")) return 1;
    {
        DbTransaction tx(main);
        main.exec(QStringLiteral("insert into T_SAVE(MC) values(?)"), {kRow});
        tx.commit();
    }
    out << "saved" << Qt::endl;
    in.readLine(); // until killed
    return 0;
}

bool renamePath(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A damaged database: the first byte of every page after the first (the
// kind of b-tree page) overwritten.
void damagePages(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite)) qFatal("cannot damage %s", qPrintable(file));
    for (qint64 at = 4096; at < f.size(); at += 4096) {
        f.seek(at);
        f.write("\x7f", 1);
    }
}

QString backupNow(const QString &folder)
{
    BackupRequest req;
    req.folder = folder;
    req.fileName = QStringLiteral("备份.bak");
    return RunBackup(nullptr, req);
}
} // namespace

class TestSqliteFileSafety : public QObject {
    Q_OBJECT
private slots:
    // Workstation A holds its file while a further connection of its own
    // comes and goes; B opens and closes the file; what A then saves is in
    // the file B reads, and still there after A is killed.
    void anotherProcessKeepsTheLiveWal()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("set.db"));
        {
            Db db(QStringLiteral("make"));
            db.openSqlite(file, true);
            db.exec(QStringLiteral("create table T_SAVE (ID integer primary key, MC varchar(20))"));
        }
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), file});
        QVERIFY(holder.waitForStarted());
        QCOMPARE(readLine(holder), QStringLiteral("ready"));

        // Another workstation, or the sqlite3 tool, opens and closes it.
        QCOMPARE(rowsIn(file, QStringLiteral("b_first")), 0);

        holder.write("save\n");
        QVERIFY(holder.waitForBytesWritten(30000));
        QCOMPARE(readLine(holder), QStringLiteral("saved"));
        QCOMPARE(rowsIn(file, QStringLiteral("b_sees")), 1);

        holder.kill();
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(rowsIn(file, QStringLiteral("b_after_kill")), 1);
        Db db(QStringLiteral("b_check"));
        db.openSqlite(file);
        QCOMPARE(db.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    }

    // The file helpers that read files outside SQLite leave alone a file
    // this process has open: no copy, not taken for a backup, so never
    // deleted from the backup log.
    void fileHelpersLeaveALiveFileAlone()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("set.db"));
        const QString other = dir.filePath(QStringLiteral("other.db"));
        {
            Db db(QStringLiteral("make_other"));
            db.openSqlite(other, true);
            db.exec(QStringLiteral("create table T_SAVE (ID integer primary key, MC varchar(20))"));
        }
        Db db(QStringLiteral("live"));
        db.openSqlite(file, true);
        db.exec(QStringLiteral("create table T_SAVE (ID integer primary key, MC varchar(20))"));
        // Another name of the same file counts too.
        QVERIFY(QFile::link(file, dir.filePath(QStringLiteral("link.db"))));
        for (const QString &name : {file, dir.filePath(QStringLiteral("link.db"))}) {
            QVERIFY(IsLiveDatabaseFile(name));
            QVERIFY(!CopyNewFile(name, dir.filePath(QStringLiteral("copy.db"))));
            QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("copy.db"))));
            QVERIFY(!LooksLikeBackupFile(name));
        }
        // A closed database is a plain file again.
        QVERIFY(!IsLiveDatabaseFile(other));
        QVERIFY(LooksLikeBackupFile(other));
        QVERIFY(CopyNewFile(other, dir.filePath(QStringLiteral("copy.db"))));
        // A backup never replaces a database the program has open.
        try {
            BackupAccountSet(LocationOf(db), file);
            QFAIL("a backup over the live file must be refused");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(file), qPrintable(e.text()));
        }
        // Nor is the live file read as a backup to restore (through any name).
        for (const QString &name : {file, dir.filePath(QStringLiteral("link.db"))}) {
            try {
                PrepareRestore(LocationOf(db), name);
                QFAIL("the live file must not be taken as a backup");
            } catch (const DbError &e) {
                QVERIFY2(e.text().contains(name), qPrintable(e.text()));
            }
        }
        db.exec(QStringLiteral("insert into T_SAVE (MC) values ('still here')"));
        db.close();
        QVERIFY(!IsLiveDatabaseFile(file));
    }

    // After the file has gone from its path (deleted, renamed, its folder
    // renamed, another set's file moved over it), a save, an audit and a
    // backup are refused naming the file; the window keeps its lines and
    // nothing is written into the open file.
    void writesRefusedOnceTheFileHasGone_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how : {"deleted", "renamed", "folder renamed", "replaced by mv"}) QTest::newRow(how) << how;
    }
    void writesRefusedOnceTheFileHasGone()
    {
        QFETCH(QString, how);
        DocumentFixture f(DbEngine::SQLite);
        const QString path = f.db().handle().databaseName();
        const QString folder = QFileInfo(path).absolutePath();
        QTemporaryDir elsewhere;
        QString replacement;
        if (how == QLatin1String("replaced by mv")) {
            Db other(QStringLiteral("other_set"));
            OpenFreshAccountSet(other, DbEngine::SQLite, elsewhere.path(), false);
            replacement = other.handle().databaseName();
        }

        TFormCG_RKD w(nullptr, nullptr);
        w.show();
        w.tbADDClick();
        w.FillSP(QStringLiteral("01010001"), 1);
        QVERIFY(w.Save(1));
        const QString id = w.model().headerText(QStringLiteral("ID"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_MX where ID=?"), {id}), 1);
        // An edit not saved yet.
        w.grid()->setCurrentCell(w.model().appendLine(), QStringLiteral("SPBM"));
        w.FillSP(QStringLiteral("01010002"), 1);
        QCOMPARE(w.model().lineCount(), 2);
        const QVariant stock = f.db().scalar(QStringLiteral("select sum(KCSL) from KC_KCDTB"));

        // The fixture's folder goes back where it was, for its clean-up.
        const auto putBack = qScopeGuard([&] {
            if (how == QLatin1String("folder renamed")) renamePath(folder + QStringLiteral("-old"), folder);
        });
        if (how == QLatin1String("deleted")) {
            QVERIFY(QFile::remove(path));
        } else if (how == QLatin1String("renamed")) {
            QVERIFY(renamePath(path, path + QStringLiteral(".old")));
        } else if (how == QLatin1String("folder renamed")) {
            QVERIFY(renamePath(folder, folder + QStringLiteral("-old")));
        } else {
            QVERIFY(renamePath(replacement, path));
        }

        f.msgs.clear();
        QVERIFY(!w.Save(0));
        QVERIFY2(f.msgs.lastText().startsWith(QStringLiteral("保存失败！原因：")), qPrintable(f.msgs.lastText()));
        QVERIFY2(f.msgs.lastText().contains(path), qPrintable(f.msgs.lastText()));
        QCOMPARE(w.model().lineCount(), 2);
        QVERIFY(w.model().hasUnsavedData());

        w.btOKClick();
        QVERIFY(!w.model().isAudited());
        QVERIFY2(f.msgs.lastText().contains(path), qPrintable(f.msgs.lastText()));
        // The posting service on its own, as stored.
        const PostingResult posted =
            PostDocument(f.db(), QStringLiteral("RKD"), id, PostDirection::Audit, QStringLiteral("张伟"));
        QVERIFY(!posted.ok());
        QVERIFY2(posted.message().contains(path), qPrintable(posted.message()));

        const QString backups = elsewhere.filePath(QStringLiteral("backup"));
        QVERIFY(QDir().mkpath(backups));
        QCOMPARE(backupNow(backups), QString());
        QVERIFY2(f.msgs.lastText().contains(path), qPrintable(f.msgs.lastText()));
        QCOMPARE(QDir(backups).entryList(QDir::Files), QStringList());

        for (const QString &success : {QStringLiteral("保存成功！"), QStringLiteral("审核通过成功！"), QStringLiteral("数据备份成功！")})
            QVERIFY2(!f.msgs.sawText(success), qPrintable(success));
        // The open file holds the first save and nothing after it.
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_MX where ID=?"), {id}), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from RKD_ZB where ID=? and SH='T'"), {id}), 0);
        QCOMPARE(f.db().scalar(QStringLiteral("select sum(KCSL) from KC_KCDTB")), stock);
    }

    // Another file takes the path while the session's log holds work: the
    // report worker, which opens its own connection, refuses it with the
    // moved file's message instead of reading it through the old file's log
    // and checkpointing that log into it; the file stays as it came.
    void reportWorkerOpensOnlyTheSessionsFile_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how : {"replaced by mv", "deleted, copy put back"}) QTest::newRow(how) << how;
    }
    void reportWorkerOpensOnlyTheSessionsFile()
    {
        QFETCH(QString, how);
        DocumentFixture f(DbEngine::SQLite);
        const QString path = f.db().handle().databaseName();
        QTemporaryDir elsewhere;
        QString replacement;
        {
            Db other(QStringLiteral("other_set"));
            OpenFreshAccountSet(other, DbEngine::SQLite, elsewhere.path(), false);
            replacement = other.handle().databaseName();
        }
        {
            DbTransaction tx(f.db());
            f.db().exec(QStringLiteral("update BM_SP set MC=MC||'*'"));
            tx.commit();
        }
        QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
        if (how == QLatin1String("replaced by mv")) {
            QVERIFY(renamePath(replacement, path));
        } else {
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::copy(replacement, path));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        QString error;
        int rows = -1;
        {
            QueryStream stream;
            connect(&stream, &QueryStream::failed, this, [&](const QString &e) { error = e; });
            stream.start(f.db(), [&](StreamSink &sink) {
                rows = sink.db().scalar(QStringLiteral("select count(*) from BM_SP")).toInt();
            });
            QVERIFY(stream.waitForFinished());
        }
        QCOMPARE(error, SqliteFileMovedText(path));
        QCOMPARE(rows, -1);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    // A backup whose copy does not pass the check is no backup: refused,
    // no file, not in the log, and an older backup of the name kept.
    void aDamagedCopyIsNoBackup()
    {
        DocumentFixture f(DbEngine::SQLite);
        QTemporaryDir elsewhere;
        const QString good = backupNow(elsewhere.path());
        QVERIFY(!good.isEmpty());
        QCOMPARE(f.msgs.lastText(), QStringLiteral("数据备份成功！"));
        QFile kept(good);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        const QByteArray before = kept.readAll();
        kept.close();

        SetLiveCopyHook(damagePages);
        f.msgs.clear();
        const QString made = backupNow(elsewhere.path());
        SetLiveCopyHook({});
        QCOMPARE(made, QString());
        QVERIFY2(f.msgs.lastText().startsWith(QStringLiteral("数据备份失败")), qPrintable(f.msgs.lastText()));
        QVERIFY(!f.msgs.sawText(QStringLiteral("数据备份成功！")));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{QFileInfo(good).fileName()});
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);
        QCOMPARE(BackupLog(f.db()).rows().size(), 1);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--hold") == 0) {
        QCoreApplication app(argc, argv);
        return runHolder(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    TestSqliteFileSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sqlite_file_safety.moc"
