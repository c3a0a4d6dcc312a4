#include "core/db/SqliteFileInPlace.h"

#include "core/db/Db.h"
#include "core/db/SqliteHandle.h"

QString SqliteFileMovedText(const QString &path)
{
    return QStringLiteral("数据库文件[") + path
        + QStringLiteral("]已被删除、改名或被其他文件替换，没有写入任何数据。请关闭程序，找回该文件后再登录。");
}

bool SqliteFileHasMoved(const Db &db)
{
    if (db.isPostgres()) return false;
    sqlite3 *handle = SqliteConnectionOf(db.handle());
    if (!handle) return false;
    // SQLite compares the inode it has open with the one at the path; a
    // path that leads nowhere counts as moved.
    int moved = 0;
    return sqlite3_file_control(handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved;
}

QString SqliteFileMovedText(const Db &db)
{
    return SqliteFileHasMoved(db) ? SqliteFileMovedText(db.handle().databaseName()) : QString();
}

void RequireSqliteFileInPlace(const Db &db)
{
    const QString moved = SqliteFileMovedText(db);
    if (!moved.isEmpty()) throw DbError(moved);
}
