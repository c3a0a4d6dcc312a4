#pragma once
// Temporary files of backups and restores hold whole account sets. They are
// readable by their owner only from their first byte, claimed (flock) by
// the process that writes them, and removed by the next backup, restore or
// start once nobody claims them: a backup or restore that was interrupted
// (killed, power lost) leaves no copy lying about.
#include <QString>
#include <QStringList>
#include <memory>

// A claim on a temporary file, held until destroyed.
class TemporaryClaim {
public:
    explicit TemporaryClaim(const QString &path); // throws DbError
    ~TemporaryClaim();
    TemporaryClaim(const TemporaryClaim &) = delete;
    TemporaryClaim &operator=(const TemporaryClaim &) = delete;
    // Gives the claim up at once. Must happen before SQLite opens the file
    // for good in this process: closing the descriptor afterwards would
    // drop SQLite's own locks on it.
    void release();

private:
    QString m_path;
    int m_fd = -1;
};
using TemporaryClaimPtr = std::shared_ptr<TemporaryClaim>;

// Creates the file empty, readable by its owner only, and claims it.
// Throws DbError.
TemporaryClaimPtr CreateClaimedFile(const QString &path);
// Claims a file that exists (one SQLite has just made).
TemporaryClaimPtr ClaimFile(const QString &path);

// Removes the temporary files (TemporarySibling names, with their journal
// files) in folder whose tag is one of tags and that nobody claims; of the
// file named stem only, or of any file when stem is empty. Errors are
// ignored. Returns how many were removed.
int RemoveLeftoverFiles(const QString &folder, const QString &stem, const QStringList &tags);
