#pragma once
// A file's identity on the disk, whatever its path: device and inode, and
// the inode's birth time where the file system keeps one. While a file is
// open its inode stays its own; once the last link and descriptor are gone
// the number may be given to the next new file, whose birth time differs.
#include <QString>
#include <QtGlobal>

#include <optional>

struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 bornSeconds = 0; // 0 with 0 nanoseconds: not kept by the file system
    quint32 bornNanoseconds = 0;

    bool operator==(const FileIdentity &o) const
    {
        return device == o.device && inode == o.inode && bornSeconds == o.bornSeconds
               && bornNanoseconds == o.bornNanoseconds;
    }
    bool operator!=(const FileIdentity &o) const { return !(*this == o); }
    bool isNull() const { return device == 0 && inode == 0; }
    // As text ("device:inode:seconds.nanoseconds") and back; a text that is
    // not one reads as nothing.
    QString toText() const;
    static std::optional<FileIdentity> fromText(const QString &text);
};

size_t qHash(const FileIdentity &id, size_t seed = 0);

// The identity of the file at path, read without opening it (a link
// followed); nothing when there is none.
std::optional<FileIdentity> FileIdentityOf(const QString &path);
