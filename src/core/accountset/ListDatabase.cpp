/*
 * Creates the account-set list SQLite file with its tables and template rows in one transaction,
 * deleting the file and its journals if that fails, and appends rows to GG_ZT.
 */
#include "core/accountset/ListDatabase.h"

#include "core/files/PrivateFiles.h"
#include "core/files/SafeFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

void CreateListTables(Db &db, const AccountSetCatalog &catalog)
{
    // All four tables and the template rows are committed together or not at all.
    DbTransaction tx(db);
    // "default" is a reserved word: always written quoted, in lower case.
    db.exec(QStringLiteral(
        "create table GG_ZT (XH integer not null primary key, MC varchar(30), RQ datetime, DBType integer default 0, "
        "DBName1 varchar(200), DBName2 varchar(200), ServerName varchar(50), UserID varchar(50), UserPass varchar(50), "
        "TimeOut integer default 15, \"default\" integer default 0, Detail varchar(100))"));
    db.exec(QStringLiteral("create table GG_DL (BM varchar(20) not null primary key, MC varchar(30), DLMC varchar(20), "
                           "MM varchar(100), JZMM varchar(1) default 'F')"));
    // The template tables take their column definitions from the catalogue, written as SQLite.
    db.exec(catalog.createTableSql(QStringLiteral("GG_TB_ZB"), DbEngine::SQLite, QStringLiteral("TB_ZB")));
    db.exec(catalog.createTableSql(QStringLiteral("GG_TB_MX"), DbEngine::SQLite, QStringLiteral("TB_MX")));
    catalog.writeRows(db, QStringLiteral("TB_ZB"), QStringLiteral("TB_MX"));
    tx.commit();
}

void CreateListDatabase(const QString &path, const AccountSetCatalog &catalog)
{
    // An existing file is never overwritten.
    if (QFileInfo::exists(path)) throw DbError(QStringLiteral("帐套列表数据库已存在：") + path);
    const QString folder = QFileInfo(path).absolutePath();
    if (!MakePrivateDirs(folder)) throw DbError(QStringLiteral("无法创建文件夹：") + folder);
    // A UUID makes the connection name unique, so simultaneous creations do not share a
    // connection.
    Db db(QStringLiteral("create_list_") + QUuid::createUuid().toString(QUuid::Id128));
    db.openSqlite(path, true);
    // It holds the server logins' passwords.
    MakeOwnerOnly(path);
    try {
        CreateListTables(db, catalog);
    } catch (const DbError &) {
        // The connection is closed before its files are removed.
        db.close();
        // The journal files beside it would otherwise be taken for a new
        // file's journal the next time.
        for (const char *suffix : {"", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
        throw;
    }
    db.close();
}

void AddAccountSetEntry(Db &db, const AccountSetEntry &e)
{
    // Twelve values are bound in column order; an invalid rq binds a null QVariant, so RQ is
    // stored as null.
    db.exec(QStringLiteral("insert into GG_ZT(XH,MC,RQ,DBType,DBName1,DBName2,ServerName,UserID,UserPass,TimeOut,"
                           "\"default\",Detail) values(?,?,?,?,?,?,?,?,?,?,?,?)"),
            {e.xh, e.mc, e.rq.isValid() ? QVariant(e.rq) : QVariant(), e.dbType, e.dbName1, e.dbName2, e.serverName,
             e.userId, e.userPass, e.timeOut, e.isDefault, e.detail});
}
