/*
 * Counts claims per on-disk file identity and records the one identity each owner holds, all under
 * a single mutex. A file is live while its count is above zero. Claim, release and both checks
 * lock the mutex, so a firstUse or use callback runs while no other thread can claim the file.
 */
#include "core/files/LiveDatabaseFiles.h"

#include "core/files/FileIdentity.h"

#include <QHash>

#include <mutex>
#include <optional>

namespace {
struct Registry {
    std::mutex mutex;
    QHash<QString, FileIdentity> byOwner;
    QHash<FileIdentity, int> owners;

    // value gives 0 for an unknown identity, and an empty optional is never live.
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
    // Drops the owner's earlier claim before this lock is taken (the mutex is not recursive), so
    // claiming again never counts one owner twice.
    ReleaseLiveDatabaseFile(owner);
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    const std::optional<FileIdentity> id = FileIdentityOf(path);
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
    return r.live(FileIdentityOf(path));
}

bool UseUnlessLiveDatabaseFile(const QString &path, const std::function<void()> &use)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    if (r.live(FileIdentityOf(path))) return false;
    use();
    return true;
}
