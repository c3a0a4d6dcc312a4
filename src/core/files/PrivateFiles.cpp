/*
 * Creates folders and files with owner-only permissions, leaving existing ones as they are.
 */
#include "core/files/PrivateFiles.h"

#include "core/files/FailureCause.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

bool MakePrivateDirs(const QString &dir)
{
    QString path = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    QStringList missing;
    // Collects the missing ancestors from the deepest up, stopping at the root where the parent
    // equals the path; they are then created top-down.
    while (!QFileInfo(path).exists()) {
        missing.prepend(path);
        const QString parent = QFileInfo(path).path();
        if (parent == path) break;
        path = parent;
    }
    constexpr QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const QString &p : missing)
        if (!QDir().mkdir(p, ownerOnly) && !QFileInfo(p).isDir()) return false;
    return QFileInfo(dir).isDir();
}

bool CreatePrivateFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)) {
        if (error) *error = FileFailureReason(f);
        return false;
    }
    f.close();
    return true;
}

void MakeOwnerOnly(const QString &path)
{
    QFile::setPermissions(path, kOwnerOnly);
}
