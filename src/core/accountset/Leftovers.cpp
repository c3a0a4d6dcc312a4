/*
 * Claims temporary files with an exclusive non-blocking flock on a descriptor held open, and
 * records each claimed path in a mutex-guarded, process-wide set. RemoveLeftoverFiles matches file
 * names against the temporary naming pattern and skips paths claimed in this process. For each
 * other match it takes the same flock, which fails while any other open descriptor holds it, and
 * removes the file only while holding that lock. CreateClaimedFile makes a new owner-only file and
 * claims it, and ClaimFile claims one that already exists.
 */
#include "core/accountset/Leftovers.h"

#include "core/accountset/SqliteFiles.h"
#include "core/db/Db.h"
#include "core/files/FailureCause.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Paths claimed by this process. Such a file is never opened by the
// cleaning: closing a descriptor would drop the POSIX locks that SQLite
// holds on it in this process.
QMutex claimedMutex;
// A function-local static set, shared by every claim and every cleaning in the process.
QSet<QString> &claimedHere()
{
    static QSet<QString> paths;
    return paths;
}
} // namespace

TemporaryClaim::TemporaryClaim(const QString &path) : m_path(path)
{
    // The file is opened read-only purely to carry the flock.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // LOCK_NB makes the attempt fail at once if another descriptor holds the lock; the constructor
    // then throws and leaves no descriptor open.
    if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        throw DbError(QStringLiteral("无法使用临时文件：") + path);
    }
    QMutexLocker lock(&claimedMutex);
    // The path is recorded only after the lock is held, so the cleaning never opens it.
    claimedHere().insert(path);
}

TemporaryClaim::~TemporaryClaim() { release(); }

void TemporaryClaim::release()
{
    // Releasing twice, or destroying after a release, does nothing.
    if (m_fd < 0) return;
    {
        QMutexLocker lock(&claimedMutex);
        claimedHere().remove(m_path);
    }
    ::close(m_fd); // the flock goes with it
    m_fd = -1;
}

TemporaryClaimPtr CreateClaimedFile(const QString &path)
{
    // O_EXCL fails if the file exists, and mode 0600 makes it owner-only from creation. errno is
    // saved before the message is built, because later calls may change it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int savedErrno = errno;
        throw DbError(QStringLiteral("无法创建临时文件：") + path + QStringLiteral("，") + ErrnoReason(savedErrno));
    }
    ::close(fd);
    try {
        return std::make_shared<TemporaryClaim>(path);
    } catch (const DbError &) {
        // If the claim fails, the empty file just created is removed again.
        QFile::remove(path);
        throw;
    }
}

TemporaryClaimPtr ClaimFile(const QString &path) { return std::make_shared<TemporaryClaim>(path); }

int RemoveLeftoverFiles(const QString &folder, const QString &stem, const QStringList &tags)
{
    QStringList escapedTags;
    for (const QString &t : tags) escapedTags << QRegularExpression::escape(t);
    // TemporarySibling: <file>.<tag>-<12 hex digits>.tmp
    const QRegularExpression re(QStringLiteral("^") + (stem.isEmpty() ? QStringLiteral(".+") : QRegularExpression::escape(stem))
                                + QStringLiteral("\\.(") + escapedTags.join(QLatin1Char('|'))
                                + QStringLiteral(")-[0-9a-f]{12}\\.tmp$"));
    const QDir dir(folder);
    int removed = 0;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!re.match(name).hasMatch()) continue;
        const QString path = dir.filePath(name);
        {
            QMutexLocker lock(&claimedMutex);
            // A path claimed here is skipped without opening it, because closing a descriptor
            // would drop SQLite's POSIX locks in this process.
            if (claimedHere().contains(path)) continue;
        }
        // O_NOFOLLOW makes a symbolic link fail to open, and any file that fails to open is
        // skipped.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // Held while the file goes, so that nobody claims it in between.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The file and its journal files go. The count rises even if a removal fails, since
            // errors are ignored.
            RemoveSqliteFiles(path);
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}
