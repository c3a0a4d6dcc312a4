#include "core/accountset/AccountSetBackup.h"

#include "core/accountset/PgServer.h"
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
QString connectionName(const QString &what) { return what + QLatin1Char('_') + QUuid::createUuid().toString(QUuid::Id128); }

int tableCountOf(const Db &db)
{
    if (db.isPostgres())
        return db.scalar(QStringLiteral("select count(*) from information_schema.tables where table_schema=current_schema() "
                                        "and table_type='BASE TABLE'"))
            .toInt();
    return db.scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and name not like 'sqlite_%'"))
        .toInt();
}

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
    }
    w.tableCount = tableCountOf(live);
    return w;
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
    const QString temp = TemporarySibling(file, QStringLiteral("part"));
    if (progress) progress(0, where.engine == DbEngine::PostgreSQL ? where.tableCount : 0);
    try {
        if (where.engine == DbEngine::PostgreSQL) {
            DumpPgDatabase(where.pg, where.serverMajor, temp, where.tableCount,
                           [&](int done, int total, const QString &) {
                               if (progress) progress(done, total);
                           });
        } else {
            CopyLiveSqlite(where.sqlitePath, temp);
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
    if (where.engine == DbEngine::SQLite) {
        if (progress) progress(0, 0);
        r.prepared = TemporarySibling(where.sqlitePath, QStringLiteral("restore"));
        if (!CopyNewFile(backupFile, r.prepared)) throw DbError(QStringLiteral("无法复制备份文件：") + backupFile);
        MakeOwnerOnly(r.prepared);
        try {
            r.versionMark = CheckSqliteAccountSet(r.prepared);
        } catch (const DbError &e) {
            RemoveSqliteFiles(r.prepared);
            throw DbError(QStringLiteral("备份文件不是完好的帐套备份：") + e.text());
        }
        return r;
    }

    QStringList tables;
    try {
        tables = PgArchiveTables(backupFile, where.serverMajor);
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("备份文件不是完好的帐套备份：") + e.text());
    }
    if (!tables.contains(QStringLiteral("gg_xtbl")) || !tables.contains(QStringLiteral("gg_tb_zb")))
        throw DbError(QStringLiteral("备份文件不是帐套的备份"));
    Db admin(connectionName(QStringLiteral("restore_admin")));
    adminFor(admin, where);
    r.prepared = (where.pg.database.left(40) + QStringLiteral("_restore_")
                  + QString::number(QDateTime::currentMSecsSinceEpoch(), 36))
                     .left(63);
    CreatePgDatabase(admin, r.prepared);
    try {
        RestorePgArchive(WithDatabase(where.pg, r.prepared), where.serverMajor, backupFile, tables.size(),
                         [&](int done, int total, const QString &) {
                             if (progress) progress(done, total);
                         });
        Db check(connectionName(QStringLiteral("restore_check")));
        check.openPostgres(WithDatabase(where.pg, r.prepared));
        r.versionMark = check.scalar(QStringLiteral("select SoftVersion from GG_XTBL")).toString();
        check.close();
    } catch (const DbError &) {
        try {
            DropPgDatabase(admin, r.prepared);
        } catch (const DbError &) {
        }
        throw;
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
        live.close();
        try {
            ReplaceSqliteFile(where.sqlitePath, prepared.prepared);
        } catch (const DbError &) {
            live.openSqlite(where.sqlitePath);
            throw;
        }
        live.openSqlite(where.sqlitePath);
        return;
    }

    Db admin(connectionName(QStringLiteral("restore_swap")));
    adminFor(admin, where);
    const int own = live.isOpen() ? PgBackendPid(live) : 0;
    PgRefuseWhileInUse(admin, where.pg.database, own);
    live.close();
    if (own > 0) PgWaitForSessionsToEnd(admin, where.pg.database, own);
    try {
        SwapPgDatabase(admin, where.pg.database, prepared.prepared);
    } catch (const DbError &) {
        live.openPostgres(where.pg);
        throw;
    }
    live.openPostgres(where.pg);
}
