#include "core/accountset/AccountSetBackup.h"

#include "core/accountset/PgLoginRights.h"
#include "core/accountset/PgServer.h"
#include "core/accountset/RestoreRows.h"
#include "core/accountset/SqliteFiles.h"
#include "core/db/SqliteFileInPlace.h"
#include "core/files/FileCopy.h"
#include "core/files/LiveDatabaseFiles.h"
#include "core/files/PrivateFiles.h"
#include "core/files/SafeFileName.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>

namespace {
// The user's backup file named, then the library's or the server's own text.
QString notIntactText(const QString &backupFile, const QString &reason)
{
    return QStringLiteral("备份文件[") + backupFile + QStringLiteral("]不是完好的帐套备份：") + reason;
}

QString connectionName(const QString &what) { return what + QLatin1Char('_') + QUuid::createUuid().toString(QUuid::Id128); }

// Renames the finished temporary file to the backup's name (replacing an
// older backup of that name in one step).
void putInPlace(const QString &temp, const QString &file)
{
    MakeOwnerOnly(temp);
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(temp);
        throw DbError(QStringLiteral("无法写入备份文件：") + file);
    }
}

const QString kBackupTag = QStringLiteral("part");
const QString kRestoreTag = QStringLiteral("restore");

// Copies source into the existing (private) file target.
void copyInto(const QString &source, const QString &target)
{
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(QStringLiteral("无法复制备份文件：") + source);
    QByteArray block;
    while (!(block = in.read(1 << 20)).isEmpty())
        if (out.write(block) != block.size()) throw DbError(QStringLiteral("无法复制备份文件：") + source);
    if (in.error() != QFileDevice::NoError || !out.flush()) throw DbError(QStringLiteral("无法复制备份文件：") + source);
}

Db &adminFor(Db &admin, const AccountSetLocation &where)
{
    admin.openPostgres(WithDatabase(where.pg, QStringLiteral("postgres")));
    return admin;
}
} // namespace

AccountSetLocation LocationOf(const Db &live)
{
    AccountSetLocation w;
    w.engine = live.engine();
    if (live.isPostgres()) {
        w.pg = ConnectionParams(live);
        w.serverMajor = PgServerMajor(live);
    } else {
        // The work opens the file by its path: that must still be the file
        // the set has open.
        RequireSqliteFileInPlace(live);
        w.sqlitePath = QFileInfo(live.handle().databaseName()).absoluteFilePath();
        w.sqliteFile = live.fileIdentity();
    }
    w.tableCount = live.tableCount();
    return w;
}

void OpenAccountSet(Db &db, const AccountSetLocation &where)
{
    if (where.engine == DbEngine::PostgreSQL) db.openPostgres(where.pg);
    else db.openSqliteSameFile(where.sqlitePath, where.sqliteFile);
}

bool LooksLikeBackupFile(const QString &file)
{
    // A database this process has open is no backup, and reading it would
    // drop the process's locks on it.
    bool looks = false;
    UseUnlessLiveDatabaseFile(file, [&] {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return;
        const QByteArray head = f.read(16);
        looks = head.startsWith("SQLite format 3") || head.startsWith("PGDMP");
    });
    return looks;
}

void BackupAccountSet(const AccountSetLocation &where, const QString &file, const ProgressFn &progress)
{
    // The finished backup is renamed over file.
    if (IsLiveDatabaseFile(file)) throw DbError(QStringLiteral("不能用备份文件替换正在使用的数据库文件：") + file);
    RemoveBackupLeftovers(QFileInfo(file).absolutePath());
    const QString temp = TemporarySibling(file, kBackupTag);
    const TemporaryClaimPtr claim = CreateClaimedFile(temp);
    if (progress) progress(0, where.engine == DbEngine::PostgreSQL ? where.tableCount : 0);
    try {
        if (where.engine == DbEngine::PostgreSQL) {
            DumpPgDatabase(where.pg, where.serverMajor, temp, where.tableCount,
                           [&](int done, int total, const QString &) {
                               if (progress) progress(done, total);
                           });
        } else {
            Db db(connectionName(QStringLiteral("backup_copy")));
            OpenAccountSet(db, where);
            CopyOpenSqlite(db, temp);
        }
    } catch (const DbError &) {
        QFile::remove(temp);
        throw;
    }
    putInPlace(temp, file);
}

PreparedRestore PrepareRestore(const AccountSetLocation &where, const QString &backupFile, const ProgressFn &progress)
{
    PreparedRestore r;
    if (!QFileInfo(backupFile).isFile()) throw DbError(QStringLiteral("文件不存在：") + backupFile);
    RemoveRestoreLeftovers(where);
    if (where.engine == DbEngine::SQLite) {
        // A plain read of a file SQLite has open would drop its locks, and
        // the live file without its WAL is no backup.
        if (IsLiveDatabaseFile(backupFile))
            throw DbError(QStringLiteral("不能用正在使用的数据库文件作为备份恢复：") + backupFile);
        if (progress) progress(0, 0);
        // The backup is read from a private copy: a file on a stick or a
        // share could change while it is read.
        const QString copy = TemporarySibling(where.sqlitePath, kRestoreTag);
        const TemporaryClaimPtr copyClaim = CreateClaimedFile(copy);
        r.prepared = TemporarySibling(where.sqlitePath, kRestoreTag);
        try {
            copyInto(backupFile, copy);
            BuildSqliteFromBackup(copy, r.prepared, &r.claim);
            RemoveSqliteFiles(copy);
            r.versionMark = CheckSqliteAccountSet(r.prepared);
        } catch (const DbError &e) {
            RemoveSqliteFiles(copy);
            RemoveSqliteFiles(r.prepared);
            if (dynamic_cast<const BackupRefused *>(&e)) throw;
            // The reason names the private copy; the user knows his own file.
            throw DbError(notIntactText(backupFile, QString(e.text()).replace(copy, backupFile)));
        }
        return r;
    }

    PgRestorePlan plan;
    try {
        plan = PlanPgRestore(backupFile, where.serverMajor);
    } catch (const BackupRefused &) {
        throw;
    } catch (const DbError &e) {
        throw DbError(notIntactText(backupFile, e.text()));
    }
    Db admin(connectionName(QStringLiteral("restore_admin")));
    adminFor(admin, where);
    if (PgIsSuperuser(admin))
        r.warning = QStringLiteral("注意：这次恢复所用的数据库登录[")
            + admin.scalar(QStringLiteral("select current_user")).toString()
            + QStringLiteral("]是超级用户。程序只从备份中取了数据，但恢复最好用一个能创建数据库的普通登录来做。");
    r.prepared = (where.pg.database.left(40) + QStringLiteral("_restore_")
                  + QString::number(QDateTime::currentMSecsSinceEpoch(), 36))
                     .left(63);
    CreatePgDatabase(admin, r.prepared);
    try {
        MarkPgLeftover(admin, r.prepared, true);
        LoadPgBackup(WithDatabase(where.pg, r.prepared), where.serverMajor, backupFile, plan,
                     [&](int done, int total, const QString &) {
                         if (progress) progress(done, total);
                     });
        Db check(connectionName(QStringLiteral("restore_check")));
        check.openPostgres(WithDatabase(where.pg, r.prepared));
        r.versionMark = check.scalar(QStringLiteral("select SoftVersion from GG_XTBL")).toString();
        // Privileges never come from a backup: the logins of the set it
        // replaces get their rights on the new tables.
        {
            DbTransaction tx(check);
            for (const QString &login : PgAccountSetLogins(admin, where.pg.database)) GrantAccountSetRights(check, login);
            tx.commit();
        }
        check.close();
    } catch (const DbError &e) {
        try {
            DropPgDatabase(admin, r.prepared);
        } catch (const DbError &) {
        }
        throw DbError(QStringLiteral("备份文件[") + backupFile + QStringLiteral("]不能恢复：") + e.text());
    }
    return r;
}

void DiscardPreparedRestore(const AccountSetLocation &where, const PreparedRestore &prepared)
{
    if (prepared.prepared.isEmpty()) return;
    if (where.engine == DbEngine::SQLite) {
        RemoveSqliteFiles(prepared.prepared);
        return;
    }
    try {
        Db admin(connectionName(QStringLiteral("restore_discard")));
        adminFor(admin, where);
        DropPgDatabase(admin, prepared.prepared);
    } catch (const DbError &) {
    }
}

void CompleteRestore(Db &live, const AccountSetLocation &where, const PreparedRestore &prepared)
{
    if (where.engine == DbEngine::SQLite) {
        // What is replaced is the set's own file, nothing put in its place.
        RequireSqliteFileInPlace(live);
        live.close();
        try {
            ReplaceSqliteFile(where.sqlitePath, prepared.prepared);
        } catch (const DbError &) {
            live.openSqliteSameFile(where.sqlitePath, where.sqliteFile);
            throw;
        }
        // Given up before the file is opened as the account set.
        if (prepared.claim) prepared.claim->release();
        live.openSqlite(where.sqlitePath);
        return;
    }

    Db admin(connectionName(QStringLiteral("restore_swap")));
    adminFor(admin, where);
    const int own = live.isOpen() ? PgBackendPid(live) : 0;
    PgRefuseWhileInUse(admin, where.pg.database, own);
    // The live connection comes back with its own statement time-out, which
    // the maintenance parameters do not carry.
    PgParams reopen = where.pg;
    reopen.statementTimeoutMs = live.statementTimeout();
    live.close();
    if (own > 0) PgWaitForSessionsToEnd(admin, where.pg.database, own);
    try {
        SwapPgDatabase(admin, where.pg.database, prepared.prepared);
    } catch (const DbError &) {
        live.openPostgres(reopen);
        throw;
    }
    live.openPostgres(reopen);
}

void RemoveRestoreLeftovers(const AccountSetLocation &where)
{
    if (where.engine == DbEngine::SQLite) {
        const QFileInfo set(where.sqlitePath);
        RemoveLeftoverFiles(set.absolutePath(), set.fileName(), {kRestoreTag});
        return;
    }
    try {
        Db admin(connectionName(QStringLiteral("leftovers")));
        adminFor(admin, where);
        DropPgLeftovers(admin, where.pg.database);
    } catch (const DbError &) {
    }
}

void RemoveRestoreLeftoversOf(const Db &live)
{
    try {
        RemoveRestoreLeftovers(LocationOf(live));
    } catch (const DbError &) {
    }
}

void RemoveBackupLeftovers(const QString &folder) { RemoveLeftoverFiles(folder, QString(), {kBackupTag}); }
