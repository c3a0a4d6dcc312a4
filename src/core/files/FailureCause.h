#pragma once
// Why a write failed, in the user's words. The engines, the system and the
// spreadsheet library each say it in their own codes and English; the
// failures a user meets on an ordinary day (a full disk, a folder he may
// not write, a file or record another has in use, a key already taken) are
// told from these codes in one table, and the original text follows in
// brackets for whoever supports him.
#include <QFileDevice>
#include <QString>

enum class FailureCause {
    Unknown,
    DiskFull,      // the disk or the database server's disk
    NoPermission,  // the file, the folder or the database login may not do it
    ReadOnlyDisk,  // the medium is read-only (a locked stick, a read-only mount)
    FileInUse,     // another program holds the file
    Locked,        // another user holds the records or the database file
    DuplicateKey,  // a row with the same key exists
    ConnectionLost,
    Cancelled,
    OutOfMemory,
    NotFound,      // the file or its folder does not exist
    SheetLimit,    // beyond what a spreadsheet holds (text length, rows, names)
};

// The cause of an errno value.
FailureCause CauseOfErrno(int error);
// The cause of an SQLite result code, primary or extended.
FailureCause CauseOfSqlite(int code);
// The cause of a PostgreSQL SQLSTATE ("23505", "53100", ...).
FailureCause CauseOfSqlState(const QString &sqlState);
// The cause of a libxlsxwriter error (lxw_error); the file operations it
// reports only as failed take their cause from the errno saved right after.
FailureCause CauseOfXlsxError(int lxwError, int savedErrno);

// The cause of a failed file operation: Qt keeps only the system's text of
// it (strerror of the errno), which is matched back to its errno here.
FailureCause CauseOfFileError(const QFileDevice &file);

// The cause in words; empty for Unknown.
QString CauseText(FailureCause cause);
// The cause in words with the original text in brackets; the original
// text alone when the cause is unknown or the original is the cause's own.
QString TextWithCause(FailureCause cause, const QString &original);
// Why the spreadsheet library failed: the cause with its text in brackets.
// A file the library could not create without a cause in errno is created
// once more (createdPath) for the system's reason.
QString XlsxFailureReason(int lxwError, int savedErrno, const QString &createdPath = QString());
// Why a system call failed with the errno saved right after it.
QString ErrnoReason(int savedErrno);
// Why the file operation failed: the cause with the system's text in brackets.
QString FileFailureReason(const QFileDevice &file);
// "文件[path]无法写入：" and the cause, the system's text in brackets.
QString FileWriteFailureText(const QString &path, const QFileDevice &file);
