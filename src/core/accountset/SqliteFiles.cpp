#include "core/accountset/SqliteFiles.h"

#include "core/accountset/Leftovers.h"

#include "core/db/SqliteFileInPlace.h"
#include "core/files/PrivateFiles.h"
#include "core/files/SafeFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>

namespace {
QString uniqueName(const QString &what)
{
    return what + QLatin1Char('_') + QUuid::createUuid().toString(QUuid::Id128);
}

void renameOver(const QString &from, const QString &to)
{
    // rename(2) replaces the target in one step: there is always a complete
    // file at the target's path.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw DbError(QStringLiteral("无法用[") + from + QStringLiteral("]替换[") + to + QStringLiteral("]"));
}
} // namespace

QString TemporarySibling(const QString &path, const QString &tag)
{
    return path + QLatin1Char('.') + tag + QLatin1Char('-')
        + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".tmp");
}

void RemoveSqliteFiles(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

namespace {
std::function<void(const QString &)> &liveCopyHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

// Throws unless the copy reads as an intact database. Opened read-only, so
// the check changes nothing of it.
void requireIntactCopy(const QString &copy)
{
    Db db(uniqueName(QStringLiteral("check_copy")));
    QString problem;
    try {
        db.openSqliteReadOnly(copy);
        const QString check = db.scalar(QStringLiteral("pragma quick_check")).toString();
        if (check.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0) problem = check;
    } catch (const DbError &e) {
        problem = e.text();
    }
    db.close();
    if (!problem.isEmpty()) throw DbError(QStringLiteral("复制出的数据库文件已损坏：") + problem);
}
} // namespace

void SetLiveCopyHook(std::function<void(const QString &copy)> hook) { liveCopyHook() = std::move(hook); }

void CopyOpenSqlite(const Db &db, const QString &target)
{
    // An empty file made beforehand (owner-only) is written into.
    if (QFileInfo(target).size() > 0) throw DbError(QStringLiteral("文件已存在：") + target);
    try {
        // One read transaction: the copy is the database as of one moment.
        db.exec(QStringLiteral("vacuum into ?"), {target});
        // A file moved from its path while it was copied was read in part
        // from another file.
        RequireSqliteFileInPlace(db);
        if (liveCopyHook()) liveCopyHook()(target);
        // A file overwritten in place under its connection copies as a
        // damaged database: never a copy to rely on.
        requireIntactCopy(target);
    } catch (const DbError &) {
        RemoveSqliteFiles(target);
        throw;
    }
    MakeOwnerOnly(target);
}

void CopyLiveSqlite(const QString &source, const QString &target)
{
    if (QFileInfo(target).size() > 0) throw DbError(QStringLiteral("文件已存在：") + target);
    Db db(uniqueName(QStringLiteral("copy_live")));
    db.openSqlite(source);
    try {
        CopyOpenSqlite(db, target);
    } catch (const DbError &) {
        db.close();
        throw;
    }
    db.close();
}

QString CheckSqliteAccountSet(const QString &path)
{
    if (!QFileInfo(path).isFile()) throw DbError(QStringLiteral("文件不存在：") + path);
    Db db(uniqueName(QStringLiteral("check_set")));
    try {
        db.openSqlite(path);
        const QString check = db.scalar(QStringLiteral("pragma quick_check")).toString();
        if (check.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0)
            throw DbError(QStringLiteral("数据库文件已损坏：") + check);
        if (!db.tableExists(QStringLiteral("GG_XTBL")) || !db.tableExists(QStringLiteral("GG_TB_ZB")))
            throw DbError(QStringLiteral("文件不是帐套数据库"));
        const QString mark = db.scalar(QStringLiteral("select SoftVersion from GG_XTBL")).toString();
        db.close();
        return mark;
    } catch (const DbError &e) {
        db.close();
        // "file is not a database" and the like.
        throw DbError(e.text());
    }
}

SqliteExclusiveHold::SqliteExclusiveHold(const QString &path) : m_path(path)
{
    if (!QFileInfo(path).isFile()) throw DbError(QStringLiteral("数据库文件不存在：") + path);
    m_db = std::make_unique<Db>(uniqueName(QStringLiteral("hold")));
    const QString inUse = QStringLiteral("数据库[") + path + QStringLiteral("]正在被使用，请先关闭所有使用它的程序和窗口");
    try {
        m_db->openSqlite(path);
        m_db->exec(QStringLiteral("pragma busy_timeout=1000"));
        // Leaving WAL mode succeeds only for the one connection that has the
        // file open; any other connection, idle or not, makes it fail.
        const QString mode = m_db->scalar(QStringLiteral("pragma journal_mode=delete")).toString();
        if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0) throw SqliteFileInUse(inUse);
        m_db->exec(QStringLiteral("pragma locking_mode=exclusive"));
        // The exclusive lock stays after the transaction in this mode.
        m_db->exec(QStringLiteral("begin exclusive"));
        m_db->exec(QStringLiteral("rollback"));
    } catch (const DbError &e) {
        m_db->close();
        if (dynamic_cast<const SqliteFileInUse *>(&e) || e.retryable()) throw SqliteFileInUse(inUse);
        throw;
    }
}

SqliteExclusiveHold::~SqliteExclusiveHold()
{
    if (m_db) m_db->close();
}

void SqliteExclusiveHold::replaceWith(const QString &prepared)
{
    if (QFileInfo(prepared).absolutePath() != QFileInfo(m_path).absolutePath())
        throw DbError(QStringLiteral("替换用的文件必须与数据库在同一文件夹中"));
    renameOver(prepared, m_path);
    // Journal files of the replaced file must not be taken for the new one's.
    for (const char *suffix : {"-wal", "-shm", "-journal"}) QFile::remove(m_path + QLatin1String(suffix));
}

void ReplaceSqliteFile(const QString &target, const QString &prepared)
{
    SqliteExclusiveHold hold(target);
    hold.replaceWith(prepared);
}

void CompactSqliteFile(const QString &path)
{
    SqliteExclusiveHold hold(path);
    // Made empty and owner-only first: the copy holds the whole set. A
    // compaction that was interrupted leaves it for the next restore or start
    // to remove, as a restore's copy.
    const QString temp = TemporarySibling(path, QStringLiteral("restore"));
    const TemporaryClaimPtr claim = CreateClaimedFile(temp);
    try {
        // Written by the holding connection: nothing can change in between.
        hold.db().exec(QStringLiteral("vacuum into ?"), {temp});
        CheckSqliteAccountSet(temp);
        // Closing the claim's descriptor once the copy is the live file
        // would drop SQLite's locks on it.
        claim->release();
        hold.replaceWith(temp);
    } catch (const DbError &) {
        RemoveSqliteFiles(temp);
        throw;
    }
}
