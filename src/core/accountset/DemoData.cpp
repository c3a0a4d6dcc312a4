/*
 * Fills an account set with the demo rows shipped as resources, and sets up a home directory with
 * a demo account set registered in a new list database. ApplyDemoOrganisation replaces every table
 * that has a demo file, in one transaction. PrepareDemo first creates or checks data/demo.db,
 * building a new one with CreateAccountSet and then ApplyDemoOrganisation. Only after that does it
 * create data/zt.db and add a single entry for the set.
 */
#include "core/accountset/DemoData.h"

#include "core/accountset/AccountSetCatalog.h"
#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/ListDatabase.h"
#include "core/db/SqlIdentifier.h"
#include "core/files/PrivateFiles.h"
#include "core/files/Resources.h"
#include "core/files/SafeFileName.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

void ApplyDemoOrganisation(Db &db)
{
    // Core resources are initialised before any ":/demo" path is checked.
    InitCoreResources();
    const AccountSetCatalog &catalog = AccountSetCatalog::Standard();
    const QString dir = QStringLiteral(":/demo");
    DbTransaction tx(db);
    for (const CatalogTable &t : catalog.tablesInUse()) {
        const QString path = dir + QLatin1Char('/') + t.tableName + QStringLiteral(".tsv");
        // Tables without a demo file keep their rows.
        if (!QFile::exists(path)) continue;
        // The name is checked before it is joined into the delete statement.
        RequireTableName(t.tableName);
        db.exec(QStringLiteral("delete from ") + t.tableName);
        try {
            LoadTableRows(db, catalog, t.tableName, path);
        } catch (const DbError &e) {
            // The error gains the table's name, and the throw skips the commit below.
            throw DbError(QStringLiteral("导入") + t.tableName + QStringLiteral("失败！原因：") + e.text());
        }
    }
    tx.commit();
}

void PrepareDemo(const QString &home)
{
    const QString dataDir = QDir(home).absoluteFilePath(QStringLiteral("data"));
    const QString listPath = dataDir + QStringLiteral("/zt.db");
    const QString setPath = dataDir + QStringLiteral("/demo.db");
    // An existing list database is never overwritten.
    if (QFileInfo::exists(listPath)) throw DbError(QStringLiteral("帐套列表数据库已存在：") + listPath);
    if (!MakePrivateDirs(dataDir)) throw DbError(QStringLiteral("无法创建文件夹：") + dataDir);

    // A fresh id keeps the three connection names distinct.
    const QString suffix = QUuid::createUuid().toString(QUuid::Id128);
    if (!QFileInfo::exists(setPath)) {
        Db set(QStringLiteral("demo_set_") + suffix);
        set.openSqlite(setPath, true);
        MakeOwnerOnly(setPath);
        try {
            CreateAccountSet(set, true);
            ApplyDemoOrganisation(set);
        } catch (const DbError &) {
            set.close();
            QFile::remove(setPath);
            QFile::remove(setPath + QStringLiteral("-wal"));
            QFile::remove(setPath + QStringLiteral("-shm"));
            throw;
        }
        set.close();
    } else {
        Db set(QStringLiteral("demo_check_") + suffix);
        set.openSqlite(setPath);
        // An existing demo.db is accepted only when it has GG_TB_ZB; it is otherwise left as it
        // is.
        const bool isSet = set.tableExists(QStringLiteral("GG_TB_ZB"));
        set.close();
        if (!isSet) throw DbError(QStringLiteral("文件已存在，但不是帐套数据库：") + setPath);
    }

    // The list is created only once the set has been made or checked.
    CreateListDatabase(listPath);
    Db list(QStringLiteral("demo_list_") + suffix);
    list.openSqlite(listPath);
    AccountSetEntry e;
    e.xh = 1;
    e.mc = QStringLiteral("演示帐套");
    e.rq = QDateTime::currentDateTime();
    e.dbType = 0;
    e.dbName1 = QStringLiteral("demo");
    e.dbName2 = QStringLiteral("demo");
    e.serverName = QStringLiteral("127.0.0.1");
    e.timeOut = 15;
    e.isDefault = 1;
    e.detail = QStringLiteral("演示用帐套，可随意练习");
    AddAccountSetEntry(list, e);
    list.close();
}
