#include "core/files/FileCopy.h"

#include "core/files/FailureCause.h"
#include "core/files/LiveDatabaseFiles.h"
#include "core/files/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace {
QString readFailure(const QString &source, const QString &reason)
{
    return QStringLiteral("文件[") + QDir::toNativeSeparators(source) + QStringLiteral("]无法读取：") + reason;
}

bool copyNewFile(const QString &source, const QString &target, QString &why)
{
    QFile in(source);
    if (!QFileInfo(source).isFile()) {
        why = readFailure(source, CauseText(FailureCause::NotFound));
        return false;
    }
    if (!in.open(QIODevice::ReadOnly)) {
        why = readFailure(source, FileFailureReason(in));
        return false;
    }
    const qint64 expected = in.size();
    QFile out(target);
    // NewOnly: a file that appears meanwhile is never overwritten. The copies
    // are of backups: readable by their owner only from the first byte.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)) {
        why = FileWriteFailureText(target, out);
        return false;
    }

    bool ok = true;
    qint64 copied = 0;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) {
            why = readFailure(source, FileFailureReason(in));
            ok = false;
            break;
        }
        if (n == 0) break;
        if (out.write(buffer.constData(), n) != n) {
            why = FileWriteFailureText(target, out);
            ok = false;
            break;
        }
        copied += n;
    }
    // A source that ended early or grew is no faithful copy either.
    if (ok && !in.isSequential() && copied != expected) {
        why = readFailure(source, QStringLiteral("文件在复制时被改变了"));
        ok = false;
    }
    if (ok && !out.flush()) {
        why = FileWriteFailureText(target, out);
        ok = false;
    }
    // A backup reported as made must be on the disk.
    if (ok && ::fsync(out.handle()) != 0) {
        why = QStringLiteral("文件[") + QDir::toNativeSeparators(target) + QStringLiteral("]无法写入：") + ErrnoReason(errno);
        ok = false;
    }
    out.close();
    if (ok && out.error() != QFileDevice::NoError) {
        why = FileWriteFailureText(target, out);
        ok = false;
    }
    if (!ok) {
        out.remove();
        return false;
    }
    return true;
}
} // namespace

bool CopyNewFile(const QString &source, const QString &target, QString *why)
{
    QString reason;
    bool ok = false;
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        reason = QStringLiteral("文件[") + QDir::toNativeSeparators(target) + QStringLiteral("]已经存在");
    } else if (!UseUnlessLiveDatabaseFile(source, [&] { ok = copyNewFile(source, target, reason); })) {
        // Reading a database this process has open would drop its locks.
        reason = QStringLiteral("文件[") + QDir::toNativeSeparators(source) + QStringLiteral("]正在使用");
        ok = false;
    }
    if (!ok && why) *why = reason;
    return ok;
}
