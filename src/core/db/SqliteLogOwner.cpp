#include "core/db/SqliteLogOwner.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <sys/xattr.h>

namespace {
constexpr const char *kOwnerAttribute = "user.kuguan.database";

QString logOf(const QString &path) { return path + QStringLiteral("-wal"); }

// The name leaves the device out (see NameSqliteLog).
FileIdentity withoutDevice(FileIdentity file)
{
    file.device = 0;
    return file;
}

// The file the log names, or nothing when it names none.
std::optional<FileIdentity> recordedOwner(const QString &log)
{
    char value[128] = {};
    const ssize_t size = ::getxattr(QFile::encodeName(log).constData(), kOwnerAttribute, value, sizeof value - 1);
    if (size <= 0) return std::nullopt;
    return FileIdentity::fromText(QString::fromLatin1(value, size));
}
} // namespace

QString ForeignSqliteLogText(const QString &path, const std::optional<FileIdentity> &file)
{
    const QString log = logOf(path);
    const QFileInfo info(log);
    if (!info.exists()) return {};
    const std::optional<FileIdentity> owner = recordedOwner(log);
    if (owner && file && *owner == withoutDevice(*file)) return {};
    // A log without a name that holds nothing has nothing to apply.
    if (!owner && info.size() == 0) return {};
    const QString shm = path + QStringLiteral("-shm");
    return QStringLiteral("数据库文件[") + path + QStringLiteral("]旁边的日志文件[") + log
           + (owner ? QStringLiteral("]属于另一个数据库文件") : QStringLiteral("]不能确认属于该文件"))
           + QStringLiteral("（原来的数据库文件可能已被删除、改名或被其他文件替换），程序没有使用该日志，也没有改动数据库文件。"
                            "请关闭所有使用原来文件的程序，把原来的文件放回原处后再登录；如确认不再需要该日志中的数据，"
                            "请将[")
           + log + QStringLiteral("]和[") + shm + QStringLiteral("]移到别处后再登录。");
}

bool SqliteLogHasContent(const QString &path) { return QFileInfo(logOf(path)).size() > 0; }

void NameSqliteLog(const QString &path, const FileIdentity &file)
{
    const QString log = logOf(path);
    if (recordedOwner(log)) return;
    const QByteArray value = withoutDevice(file).toText().toLatin1();
    // XATTR_CREATE: a name another connection gave meanwhile is kept.
    ::setxattr(QFile::encodeName(log).constData(), kOwnerAttribute, value.constData(), size_t(value.size()), XATTR_CREATE);
}
