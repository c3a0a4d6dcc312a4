#include "core/files/LiveDatabaseFiles.h"

#include <QFile>
#include <QHash>

#include <mutex>
#include <optional>

#include <sys/stat.h>

namespace {
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity &o) const { return device == o.device && inode == o.inode; }
};

size_t qHash(const FileIdentity &id, size_t seed = 0) { return qHashMulti(seed, id.device, id.inode); }

// stat(2) reads the file's identity without opening it.
std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino)};
}

struct Registry {
    std::mutex mutex;
    QHash<QString, FileIdentity> byOwner;
    QHash<FileIdentity, int> owners;

    bool live(const std::optional<FileIdentity> &id) const { return id && owners.value(*id) > 0; }
};

// Connections of other threads (the report worker, a backup) open and close
// files too.
Registry &registry()
{
    static Registry r;
    return r;
}
} // namespace

void ClaimLiveDatabaseFile(const QString &owner, const QString &path, const std::function<void()> &firstUse)
{
    ReleaseLiveDatabaseFile(owner);
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    const std::optional<FileIdentity> id = identityOf(path);
    if (!id) {
        // A file that is not there: SQLite reports it; nothing to guard.
        if (firstUse) firstUse();
        return;
    }
    if (!r.live(id) && firstUse) firstUse();
    r.byOwner.insert(owner, *id);
    ++r.owners[*id];
}

void ReleaseLiveDatabaseFile(const QString &owner)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.byOwner.constFind(owner);
    if (it == r.byOwner.constEnd()) return;
    const FileIdentity id = *it;
    r.byOwner.erase(it);
    if (--r.owners[id] <= 0) r.owners.remove(id);
}

bool IsLiveDatabaseFile(const QString &path)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    return r.live(identityOf(path));
}

bool UseUnlessLiveDatabaseFile(const QString &path, const std::function<void()> &use)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    if (r.live(identityOf(path))) return false;
    use();
    return true;
}
