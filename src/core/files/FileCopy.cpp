#include "core/files/FileCopy.h"

#include "core/files/LiveDatabaseFiles.h"
#include "core/files/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {
bool copyNewFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly)) return false;
    const qint64 expected = in.size();
    QFile out(target);
    // NewOnly: a file that appears meanwhile is never overwritten. The copies
    // are of backups: readable by their owner only from the first byte.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)) return false;

    bool ok = true;
    qint64 copied = 0;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        if (out.write(buffer.constData(), n) != n) {
            ok = false;
            break;
        }
        copied += n;
    }
    // A source that ended early or grew is no faithful copy either.
    if (ok && !in.isSequential() && copied != expected) ok = false;
    if (ok && !out.flush()) ok = false;
    // A backup reported as made must be on the disk.
    if (ok && ::fsync(out.handle()) != 0) ok = false;
    out.close();
    if (ok && out.error() != QFileDevice::NoError) ok = false;
    if (!ok) {
        out.remove();
        return false;
    }
    return true;
}
} // namespace

bool CopyNewFile(const QString &source, const QString &target)
{
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) return false;
    // Reading a database this process has open would drop its locks.
    bool ok = false;
    return UseUnlessLiveDatabaseFile(source, [&] { ok = copyNewFile(source, target); }) && ok;
}
