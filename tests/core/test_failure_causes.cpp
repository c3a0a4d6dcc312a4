// Failures a user meets on an ordinary day are told in Chinese with their
// cause: one table from the engines' codes, errno and the spreadsheet
// library's codes to the cause, and on both engines a key already taken
// named by its caption and value, a folder he may not write named as such.
#include "core/accountset/AccountSetBackup.h"
#include "core/accountset/AccountSetCatalog.h"
#include "core/accountset/TableTransfer.h"
#include "core/db/BulkLoad.h"
#include "core/db/Db.h"
#include "core/db/WriteFailure.h"
#include "core/files/FailureCause.h"
#include "support/CoreTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <sqlite3.h>
#include <system_error>
#include <unistd.h>
#include <xlsxwriter.h>

// Lets FailureCause be a QTest data column and travel in a QVariant.
Q_DECLARE_METATYPE(FailureCause)

namespace {
// The four kinds of code that a failure may carry.
enum class Source { Errno, Sqlite, SqlState, Xlsx };

// Codes travel as text because SQLSTATEs such as 28P01 contain letters; the numeric sources parse
// them with toInt, and only the spreadsheet library's case uses savedErrno.
FailureCause causeOf(Source source, const QString &code, int savedErrno)
{
    switch (source) {
    case Source::Errno: return CauseOfErrno(code.toInt());
    case Source::Sqlite: return CauseOfSqlite(code.toInt());
    case Source::SqlState: return CauseOfSqlState(code);
    case Source::Xlsx: return CauseOfXlsxError(code.toInt(), savedErrno);
    }
    // Reached only for a Source value outside the four cases.
    return FailureCause::Unknown;
}

// Writes into a folder are refused while it lives: the folder is made
// read-only, and a root test run (whom no mode stops) takes the
// unprivileged user's identity for the time.
class ReadOnlyFolder {
public:
    // The folder is made if needed and given read and search rights for everyone and write rights
    // for no one.
    explicit ReadOnlyFolder(const QString &path) : m_path(path)
    {
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        // The identity changes only under root, and m_dropped records whether seteuid succeeded,
        // so the destructor undoes only a change that happened.
        if (::geteuid() == 0) m_dropped = ::seteuid(65534) == 0;
    }
    ~ReadOnlyFolder()
    {
        // Root's identity comes back first, because the borrowed identity could not change the
        // mode of a folder it does not own; if that fails the run stops rather than go on under
        // the wrong identity.
        if (m_dropped && ::seteuid(0) != 0) qFatal("cannot take back the test's identity");
        // Write rights for the owner come back so that the surrounding temporary folder can be
        // removed.
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // True when the effective user is not root, either from the start or after the switch; if
    // root's seteuid failed it is false, and the test's check fails.
    bool refusesWrites() const { return ::geteuid() != 0; }

private:
    QString m_path;
    bool m_dropped = false;
};

// Runs work and returns WriteFailureText of a thrown std::exception, or an empty string when
// nothing is thrown, which fails the startsWith and contains checks below; other exception types
// pass through.
QString failureOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &e) {
        return WriteFailureText(e);
    }
    return {};
}
} // namespace

class TestFailureCauses : public QObject {
    Q_OBJECT
private slots:
    // Registers the type once, before the data functions use it.
    void initTestCase() { qRegisterMetaType<FailureCause>(); }

    // Each source's codes for the everyday failures, and codes of faults
    // that are not the user's (a syntax error, a bad parameter) left to the
    // original text.
    void causeTable_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("savedErrno");
        QTest::addColumn<FailureCause>("cause");
        // Each call adds one data row, with savedErrno 0 unless one is given.
        const auto row = [](const char *name, Source s, const QString &code, FailureCause c, int savedErrno = 0) {
            QTest::newRow(name) << int(s) << code << savedErrno << c;
        };
        const auto n = [](int v) { return QString::number(v); };
        // A full disk and an exhausted quota both read as DiskFull; EINVAL names no cause.
        row("ENOSPC", Source::Errno, n(ENOSPC), FailureCause::DiskFull);
        row("EDQUOT", Source::Errno, n(EDQUOT), FailureCause::DiskFull);
        row("EACCES", Source::Errno, n(EACCES), FailureCause::NoPermission);
        row("EPERM", Source::Errno, n(EPERM), FailureCause::NoPermission);
        row("EROFS", Source::Errno, n(EROFS), FailureCause::ReadOnlyDisk);
        row("EBUSY", Source::Errno, n(EBUSY), FailureCause::FileInUse);
        row("ETXTBSY", Source::Errno, n(ETXTBSY), FailureCause::FileInUse);
        row("ENOENT", Source::Errno, n(ENOENT), FailureCause::NotFound);
        row("EINVAL", Source::Errno, n(EINVAL), FailureCause::Unknown);
        row("SQLITE_FULL", Source::Sqlite, n(SQLITE_FULL), FailureCause::DiskFull);
        // A write I/O error is not taken for a full disk; only SQLITE_FULL is.
        row("SQLITE_IOERR_WRITE (not a cause)", Source::Sqlite, n(SQLITE_IOERR_WRITE), FailureCause::Unknown);
        row("SQLITE_PERM", Source::Sqlite, n(SQLITE_PERM), FailureCause::NoPermission);
        row("SQLITE_READONLY", Source::Sqlite, n(SQLITE_READONLY), FailureCause::NoPermission);
        row("SQLITE_READONLY_DIRECTORY", Source::Sqlite, n(SQLITE_READONLY_DIRECTORY), FailureCause::NoPermission);
        row("SQLITE_BUSY", Source::Sqlite, n(SQLITE_BUSY), FailureCause::Locked);
        row("SQLITE_BUSY_SNAPSHOT", Source::Sqlite, n(SQLITE_BUSY_SNAPSHOT), FailureCause::Locked);
        row("SQLITE_LOCKED", Source::Sqlite, n(SQLITE_LOCKED), FailureCause::Locked);
        row("SQLITE_CONSTRAINT_UNIQUE", Source::Sqlite, n(SQLITE_CONSTRAINT_UNIQUE), FailureCause::DuplicateKey);
        row("SQLITE_CONSTRAINT_PRIMARYKEY", Source::Sqlite, n(SQLITE_CONSTRAINT_PRIMARYKEY), FailureCause::DuplicateKey);
        // A NOT NULL breach is not a duplicate key; of the constraint codes only UNIQUE and
        // PRIMARYKEY are.
        row("SQLITE_CONSTRAINT_NOTNULL", Source::Sqlite, n(SQLITE_CONSTRAINT_NOTNULL), FailureCause::Unknown);
        row("SQLITE_ERROR", Source::Sqlite, n(SQLITE_ERROR), FailureCause::Unknown);
        // PostgreSQL's SQLSTATEs are matched as text; a bad password counts as no permission.
        row("53100 disk_full", Source::SqlState, QStringLiteral("53100"), FailureCause::DiskFull);
        row("42501 insufficient_privilege", Source::SqlState, QStringLiteral("42501"), FailureCause::NoPermission);
        row("28P01 invalid_password", Source::SqlState, QStringLiteral("28P01"), FailureCause::NoPermission);
        row("23505 unique_violation", Source::SqlState, QStringLiteral("23505"), FailureCause::DuplicateKey);
        row("23502 not_null_violation", Source::SqlState, QStringLiteral("23502"), FailureCause::Unknown);
        row("55P03 lock_not_available", Source::SqlState, QStringLiteral("55P03"), FailureCause::Locked);
        row("40P01 deadlock", Source::SqlState, QStringLiteral("40P01"), FailureCause::Locked);
        row("57014 query_canceled", Source::SqlState, QStringLiteral("57014"), FailureCause::Cancelled);
        row("08006 connection_failure", Source::SqlState, QStringLiteral("08006"), FailureCause::ConnectionLost);
        row("57P01 admin_shutdown", Source::SqlState, QStringLiteral("57P01"), FailureCause::ConnectionLost);
        row("42601 syntax_error", Source::SqlState, QStringLiteral("42601"), FailureCause::Unknown);
        // For the spreadsheet library, the cause of a file failure comes from the errno saved at
        // the time: the same code gives NoPermission with EACCES, DiskFull with ENOSPC and Unknown
        // with none.
        row("lxw creating file, EACCES", Source::Xlsx, n(LXW_ERROR_CREATING_XLSX_FILE), FailureCause::NoPermission, EACCES);
        row("lxw creating file, ENOSPC", Source::Xlsx, n(LXW_ERROR_CREATING_XLSX_FILE), FailureCause::DiskFull, ENOSPC);
        row("lxw tmpfile, EROFS", Source::Xlsx, n(LXW_ERROR_CREATING_TMPFILE), FailureCause::ReadOnlyDisk, EROFS);
        row("lxw creating file, no errno", Source::Xlsx, n(LXW_ERROR_CREATING_XLSX_FILE), FailureCause::Unknown);
        // A failed zip write with no errno still counts as a full disk.
        row("lxw zip write, no errno", Source::Xlsx, n(LXW_ERROR_ZIP_FILE_OPERATION), FailureCause::DiskFull);
        row("lxw zip close, EACCES", Source::Xlsx, n(LXW_ERROR_ZIP_CLOSE), FailureCause::NoPermission, EACCES);
        row("lxw malloc", Source::Xlsx, n(LXW_ERROR_MEMORY_MALLOC_FAILED), FailureCause::OutOfMemory);
        // Both the string-length error and the row-range error are sheet limits.
        row("lxw long string", Source::Xlsx, n(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED), FailureCause::SheetLimit);
        row("lxw row out of range", Source::Xlsx, n(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE), FailureCause::SheetLimit);
        row("lxw parameter", Source::Xlsx, n(LXW_ERROR_PARAMETER_VALIDATION), FailureCause::Unknown);
    }
    void causeTable()
    {
        QFETCH(int, source);
        QFETCH(QString, code);
        QFETCH(int, savedErrno);
        QFETCH(FailureCause, cause);
        // source travels as an int column and is cast back to Source here.
        QCOMPARE(causeOf(Source(source), code, savedErrno), cause);
    }

    // The cause's words lead, the original text follows in brackets; an
    // unknown cause keeps the original, and the everyday words are these.
    void causeWords()
    {
        QCOMPARE(CauseText(FailureCause::DiskFull), QStringLiteral("磁盘空间不足"));
        QCOMPARE(CauseText(FailureCause::NoPermission), QStringLiteral("没有权限"));
        // The cause's words come first, and the original text follows in full-width brackets.
        QCOMPARE(TextWithCause(FailureCause::DiskFull, QStringLiteral("database or disk is full")),
                 QStringLiteral("磁盘空间不足（database or disk is full）"));
        // For an unknown cause the text comes back unchanged.
        QCOMPARE(TextWithCause(FailureCause::Unknown, QStringLiteral("near \"x\": syntax error")),
                 QStringLiteral("near \"x\": syntax error"));
        // XlsxFailureReason puts the cause's words, or the unknown-error words, before a
        // full-width bracket.
        QVERIFY(XlsxFailureReason(LXW_ERROR_PARAMETER_VALIDATION, 0).startsWith(QStringLiteral("发生了未知错误（")));
        QVERIFY(XlsxFailureReason(LXW_ERROR_CREATING_XLSX_FILE, ENOSPC).startsWith(QStringLiteral("磁盘空间不足（")));
        // The exceptions a save's work may throw besides the engine's.
        QVERIFY(WriteFailureText(std::system_error(ENOSPC, std::generic_category(), "write"))
                    .startsWith(QStringLiteral("磁盘空间不足（")));
        // Any other std::exception gets the unknown-error words, with its what() text inside the
        // bracket.
        QVERIFY(WriteFailureText(std::runtime_error("boom")).startsWith(QStringLiteral("发生了未知错误（boom")));
        // Every cause has its words.
        for (int c = int(FailureCause::DiskFull); c <= int(FailureCause::SheetLimit); ++c)
            QVERIFY(!CauseText(FailureCause(c)).isEmpty());
    }

    // A key already taken, saved through the database layer: by a single
    // insert, an update, inside a transaction, and by a bulk load, on both
    // engines the text names the column's caption and the value.
    void takenKeyNamesCaptionAndValue_data() { AddEngineColumn(); }
    void takenKeyNamesCaptionAndValue()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db db(QStringLiteral("taken"));
        OpenFreshAccountSet(db, engine, dir.path(), false);
        // MC is bound first and BM second; the unit is a literal in the statement.
        const QString insert = QStringLiteral("insert into BM_SP(MC,BM,JLDW) values(?,?,'个')");
        db.exec(insert, {QStringLiteral("螺丝"), QStringLiteral("W001")});
        db.exec(insert, {QStringLiteral("螺母"), QStringLiteral("W002")});
        // The caption of column BM, its value in square brackets, then the full-width bracket that
        // opens the engine's text.
        const QString expected = QStringLiteral("物品编码[W001]重复（");

        // A second W001 by a plain insert.
        QString text = failureOf([&] { db.exec(insert, {QStringLiteral("垫片"), QStringLiteral("W001")}); });
        QVERIFY2(text.startsWith(expected), qPrintable(text));

        text = failureOf([&] {
            // Renaming W002 to W001 collides in an update.
            db.exec(QStringLiteral("update BM_SP set BM=? where BM=?"), {QStringLiteral("W001"), QStringLiteral("W002")});
        });
        QVERIFY2(text.startsWith(expected), qPrintable(text));

        text = failureOf([&] {
            DbTransaction tx(db);
            db.exec(insert, {QStringLiteral("垫圈"), QStringLiteral("W003")});
            // The duplicate comes after a good insert inside the transaction, so commit is never
            // reached.
            db.exec(insert, {QStringLiteral("垫片"), QStringLiteral("W001")});
            tx.commit();
        });
        QVERIFY2(text.startsWith(expected), qPrintable(text));
        // W003 is gone afterwards: the earlier insert did not outlast the failed transaction.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from BM_SP where BM='W003'")).toInt(), 0);

        text = failureOf([&] {
            DbTransaction tx(db);
            // The bulk load lists BM before MC; the duplicate is the second row, so the failure
            // may come from add or from finish.
            BulkLoad load(db, QStringLiteral("BM_SP"), {QStringLiteral("BM"), QStringLiteral("MC")});
            load.add({QStringLiteral("W004"), QStringLiteral("垫圈")});
            load.add({QStringLiteral("W001"), QStringLiteral("垫片")});
            load.finish();
            tx.commit();
        });
        QVERIFY2(text.startsWith(expected), qPrintable(text));
        // The engine's text follows for support.
        QVERIFY2(text.contains(engine == DbEngine::SQLite ? QStringLiteral("UNIQUE constraint failed")
                                                          : QStringLiteral("duplicate key")),
                 qPrintable(text));
    }

    // A table export and a backup into a folder the user may not write:
    // on both engines the refusal says he has no permission there.
    void readOnlyFolderIsNoPermission_data() { AddEngineColumn(); }
    void readOnlyFolderIsNoPermission()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        // Others may read and search the temporary folder, so the identity that ReadOnlyFolder
        // borrows can still reach the locked folder inside it.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadOther | QFileDevice::ExeOther);
        Db db(QStringLiteral("readonly"));
        OpenFreshAccountSet(db, engine, dir.path(), true);
        const AccountSetCatalog &catalog = AccountSetCatalog::Standard();
        const AccountSetLocation where = LocationOf(db);
        const QString folder = dir.path() + QStringLiteral("/locked");
        QStringList failures;
        {
            // The inner scope ends ReadOnlyFolder before the checks, which restores both identity
            // and permissions.
            ReadOnlyFolder locked(folder);
            // Fails the test if root kept its identity, since no mode refuses root's writes.
            QVERIFY(locked.refusesWrites());
            // One export of BM_CK into the locked folder for each file type.
            for (const TableFileType type : {TableFileType::Dat, TableFileType::Xls, TableFileType::Dbf})
                failures << failureOf([&] { ExportTables(db, catalog, folder, {QStringLiteral("BM_CK")}, type); });
            // The backup's file lies inside the locked folder.
            failures << failureOf([&] { BackupAccountSet(where, folder + QStringLiteral("/backup.bak")); });
        }
        // Each of the four failures must be told as no permission.
        for (const QString &text : failures)
            QVERIFY2(text.contains(QStringLiteral("没有权限（")), qPrintable(text));
        // No file, hidden or not, is left in the folder after the refusals.
        QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFailureCauses)
#include "test_failure_causes.moc"
