#include "core/files/FailureCause.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

FailureCause CauseOfErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FailureCause::DiskFull;
    case EACCES:
    case EPERM: return FailureCause::NoPermission;
    case EROFS: return FailureCause::ReadOnlyDisk;
    case EBUSY:
    case ETXTBSY: return FailureCause::FileInUse;
    case ENOMEM: return FailureCause::OutOfMemory;
    case ENOENT:
    case ENOTDIR: return FailureCause::NotFound;
    default: return FailureCause::Unknown;
    }
}

FailureCause CauseOfSqlite(int code)
{
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID: return FailureCause::DuplicateKey;
    default: break;
    }
    // The extended codes of the others say no more than their primary code.
    switch (code & 0xff) {
    case SQLITE_FULL: return FailureCause::DiskFull;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH: return FailureCause::NoPermission;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return FailureCause::Locked;
    case SQLITE_NOMEM: return FailureCause::OutOfMemory;
    case SQLITE_INTERRUPT: return FailureCause::Cancelled;
    default: return FailureCause::Unknown;
    }
}

FailureCause CauseOfSqlState(const QString &s)
{
    if (s == QLatin1String("23505")) return FailureCause::DuplicateKey;
    // 53100 disk_full; 53200 out_of_memory; 53xxx the server's other resources.
    if (s == QLatin1String("53100")) return FailureCause::DiskFull;
    if (s == QLatin1String("53200")) return FailureCause::OutOfMemory;
    // 42501 insufficient_privilege; 28xxx the login itself refused.
    if (s == QLatin1String("42501") || s.startsWith(QLatin1String("28"))) return FailureCause::NoPermission;
    // 25006 read_only_sql_transaction: a standby server or a read-only database.
    if (s == QLatin1String("25006")) return FailureCause::ReadOnlyDisk;
    // 55P03 lock_not_available, 40P01 deadlock, 40001 serialization_failure:
    // another session holds or changed the rows.
    if (s == QLatin1String("55P03") || s == QLatin1String("40P01") || s == QLatin1String("40001"))
        return FailureCause::Locked;
    if (s == QLatin1String("57014")) return FailureCause::Cancelled;
    // 08xxx connection exceptions; 57P01-57P03 the server shut down or restarted.
    if (s.startsWith(QLatin1String("08")) || s == QLatin1String("57P01") || s == QLatin1String("57P02")
        || s == QLatin1String("57P03"))
        return FailureCause::ConnectionLost;
    return FailureCause::Unknown;
}

FailureCause CauseOfXlsxError(int lxwError, int savedErrno)
{
    switch (lxwError) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return FailureCause::OutOfMemory;
    // The library says only that a file could not be made, read or zipped:
    // the system's errno says why; a zip that failed unexplained is most
    // often a disk that filled up while the file was written.
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE: return CauseOfErrno(savedErrno);
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: {
        const FailureCause c = CauseOfErrno(savedErrno);
        return c == FailureCause::Unknown ? FailureCause::DiskFull : c;
    }
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
    case LXW_ERROR_WORKSHEET_MAX_URL_LENGTH_EXCEEDED:
    case LXW_ERROR_WORKSHEET_MAX_NUMBER_URLS_EXCEEDED: return FailureCause::SheetLimit;
    default: return FailureCause::Unknown;
    }
}

QString CauseText(FailureCause cause)
{
    switch (cause) {
    case FailureCause::Unknown: return {};
    case FailureCause::DiskFull: return QStringLiteral("磁盘空间不足");
    case FailureCause::NoPermission: return QStringLiteral("没有权限");
    case FailureCause::ReadOnlyDisk: return QStringLiteral("磁盘或数据库是只读的");
    case FailureCause::FileInUse: return QStringLiteral("文件正在被其他程序使用");
    case FailureCause::Locked: return QStringLiteral("数据正在被其他用户使用，请稍后再试");
    case FailureCause::DuplicateKey: return QStringLiteral("数据重复，已有相同编码的记录");
    case FailureCause::ConnectionLost: return QStringLiteral("与数据库服务器的连接中断");
    case FailureCause::Cancelled: return QStringLiteral("操作被取消");
    case FailureCause::OutOfMemory: return QStringLiteral("内存不足");
    case FailureCause::NotFound: return QStringLiteral("文件或文件夹不存在");
    case FailureCause::SheetLimit: return QStringLiteral("超出了Excel表格的限制（文字过长或行列过多）");
    }
    return {};
}

QString TextWithCause(FailureCause cause, const QString &original)
{
    const QString words = CauseText(cause);
    if (words.isEmpty() || original.contains(words)) return original;
    if (original.trimmed().isEmpty()) return words;
    return words + QStringLiteral("（") + original.trimmed() + QStringLiteral("）");
}

FailureCause CauseOfFileError(const QFileDevice &file)
{
    const QString text = file.errorString();
    for (const int code : {ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, EROFS, EBUSY, ETXTBSY, ENOMEM, ENOENT, ENOTDIR})
        if (text == QString::fromLocal8Bit(std::strerror(code))) return CauseOfErrno(code);
    // Qt words a few errno values itself, translated where its translations
    // are loaded.
    static const struct {
        int code;
        const char *text;
    } qtWords[] = {{EACCES, "Permission denied"}, {ENOENT, "No such file or directory"}, {ENOSPC, "No space left on device"}};
    for (const auto &w : qtWords)
        if (text == QLatin1String(w.text) || text == QCoreApplication::translate("QIODevice", w.text))
            return CauseOfErrno(w.code);
    if (file.error() == QFileDevice::PermissionsError) return FailureCause::NoPermission;
    return FailureCause::Unknown;
}

namespace {
// The errno that creating the file gives now; 0 when it can be created
// (and it is removed again).
int errnoOfCreating(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    ::close(fd);
    ::unlink(QFile::encodeName(path).constData());
    return 0;
}
} // namespace

QString XlsxFailureReason(int lxwError, int savedErrno, const QString &createdPath)
{
    if ((lxwError == LXW_ERROR_CREATING_XLSX_FILE || lxwError == LXW_ERROR_CREATING_TMPFILE)
        && CauseOfErrno(savedErrno) == FailureCause::Unknown && !createdPath.isEmpty())
        savedErrno = errnoOfCreating(createdPath);
    const FailureCause cause = CauseOfXlsxError(lxwError, savedErrno);
    // A cause the system gave is followed by the system's words: the
    // library's own ("Usually a permissions error") would only guess.
    const QString own = CauseOfErrno(savedErrno) == cause && cause != FailureCause::Unknown
                            ? QString::fromLocal8Bit(std::strerror(savedErrno))
                            : QString::fromUtf8(lxw_strerror(lxw_error(lxwError)));
    if (cause == FailureCause::Unknown) return QStringLiteral("发生了未知错误（") + own + QStringLiteral("）");
    return TextWithCause(cause, own);
}

QString ErrnoReason(int savedErrno)
{
    return TextWithCause(CauseOfErrno(savedErrno), QString::fromLocal8Bit(std::strerror(savedErrno)));
}

QString FileFailureReason(const QFileDevice &file) { return TextWithCause(CauseOfFileError(file), file.errorString()); }

QString FileWriteFailureText(const QString &path, const QFileDevice &file)
{
    return QStringLiteral("文件[") + QDir::toNativeSeparators(path) + QStringLiteral("]无法写入：") + FileFailureReason(file);
}
