/*
 * Turns a file identity into text and back, hashes it, and reads it from the file system with
 * statx. fromText accepts only three colon-separated parts whose third holds one dot, and it fails
 * unless all four numbers parse.
 */
#include "core/files/FileIdentity.h"

#include <QFile>
#include <QHashFunctions>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>

QString FileIdentity::toText() const
{
    return QStringLiteral("%1:%2:%3.%4").arg(device).arg(inode).arg(bornSeconds).arg(bornNanoseconds);
}

std::optional<FileIdentity> FileIdentity::fromText(const QString &text)
{
    // "64768:131:0.0" reads as device 64768, inode 131 and no birth time.
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 3) return std::nullopt;
    const QStringList born = parts[2].split(QLatin1Char('.'));
    if (born.size() != 2) return std::nullopt;
    FileIdentity id;
    bool ok[4] = {};
    id.device = parts[0].toULongLong(&ok[0]);
    id.inode = parts[1].toULongLong(&ok[1]);
    id.bornSeconds = born[0].toLongLong(&ok[2]);
    id.bornNanoseconds = born[1].toUInt(&ok[3]);
    for (bool b : ok)
        if (!b) return std::nullopt;
    return id;
}

size_t qHash(const FileIdentity &id, size_t seed)
{
    return qHashMulti(seed, id.device, id.inode, id.bornSeconds, id.bornNanoseconds);
}

std::optional<FileIdentity> FileIdentityOf(const QString &path)
{
    // statx(2) reads the file's identity, birth time included, without
    // opening it.
    struct statx st {};
    // Flags 0 make statx follow a symbolic link at path.
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_INO | STATX_BTIME, &st) != 0)
        return std::nullopt;
    FileIdentity id;
    // The major device number goes in the high 32 bits and the minor in the low 32.
    id.device = (quint64(st.stx_dev_major) << 32) | st.stx_dev_minor;
    id.inode = st.stx_ino;
    // Without a reported birth time, both birth fields stay 0.
    if (st.stx_mask & STATX_BTIME) {
        id.bornSeconds = st.stx_btime.tv_sec;
        id.bornNanoseconds = st.stx_btime.tv_nsec;
    }
    return id;
}
