#include "core/accountset/AccountSetUpgrade.h"

#include "core/accountset/KeptBalances.h"
#include "core/accountset/Leftovers.h"
#include "core/accountset/SqliteFiles.h"
#include "core/db/NoStatementLimit.h"
#include "core/db/TableRemake.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {
// Serialises the upgrades of one database ("KGSCHEMA").
constexpr qlonglong kUpgradeLock = 0x4B47534348454D41LL;

QString newerRefusal(int found, int current)
{
    return QStringLiteral("当前帐套的数据结构版本(%1)高于本软件所能使用的版本(%2)，它已由更新版本的软件升级，本软件不能打开！\r"
                          "为了保证数据的一致性，请您升级到最新版本。")
        .arg(found)
        .arg(current);
}

// A checked copy through the set's own connection, written under a name the
// next login removes if this is interrupted, then renamed to its own name.
QString copyBeforeUpgrade(const Db &db, int version)
{
    const QString setFile = QFileInfo(db.handle().databaseName()).absoluteFilePath();
    const QString file = UpgradeBackupName(setFile, version, QDateTime::currentDateTime());
    const QString temp = TemporarySibling(setFile, QStringLiteral("restore"));
    const TemporaryClaimPtr claim = CreateClaimedFile(temp);
    CopyOpenSqlite(db, temp);
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(file).constData()) != 0) {
        RemoveSqliteFiles(temp);
        throw DbError(QStringLiteral("无法写入文件：") + file);
    }
    return file;
}

// The kept stock sums of a set of their version whose triggers are gone.
void repairKeptBalances(Db &db, SchemaUpgrade &r)
{
    try {
        if (!KeptBalancesWantRepair(db)) return;
        NoStatementLimit unlimited(db);
        RepairKeptBalances(db);
    } catch (const DbError &e) {
        r.failure = e.text();
    }
}

void runStep(Db &db, const SchemaStep &step)
{
    // A step may remake a table (core/db/TableRemake.h).
    AllowTableRemakes(db);
    DbTransaction tx(db);
    // One workstation upgrades the set; the others wait and find it done.
    db.lockNamed(kUpgradeLock);
    EnsureSchemaTable(db);
    // Another workstation may have done it meanwhile.
    if (ReadSchemaVersion(db) < step.version) {
        step.apply(db);
        RecordSchemaVersion(db, step.version, QString::fromUtf8(step.what));
    }
    tx.commit();
}
} // namespace

QString UpgradeBackupName(const QString &setFile, int version, const QDateTime &at)
{
    return setFile + QStringLiteral(".schema%1-").arg(version) + at.toString(QStringLiteral("yyyyMMdd-HHmmss"))
        + QStringLiteral(".bak");
}

SchemaUpgrade UpgradeAccountSet(Db &db) { return UpgradeAccountSet(db, SchemaSteps()); }

SchemaUpgrade UpgradeAccountSet(Db &db, std::span<const SchemaStep> steps)
{
    SchemaUpgrade r;
    const int current = steps.empty() ? 0 : steps.back().version;
    try {
        r.found = r.reached = ReadSchemaVersion(db);
    } catch (const DbError &e) {
        r.failure = e.text();
        return r;
    }
    if (r.found > current) {
        r.refusal = newerRefusal(r.found, current);
        return r;
    }
    if (r.found == current) {
        repairKeptBalances(db, r);
        return r;
    }

    NoStatementLimit unlimited(db);
    if (!db.isPostgres()) {
        try {
            r.backupFile = copyBeforeUpgrade(db, r.found);
        } catch (const DbError &e) {
            r.failure = QStringLiteral("升级前备份帐套失败：") + e.text();
            return r;
        }
    }
    for (const SchemaStep &step : steps) {
        if (step.version <= r.reached) continue;
        try {
            runStep(db, step);
        } catch (const DbError &e) {
            r.failure = QString::fromUtf8(step.what) + QStringLiteral("：") + e.text();
            break;
        } catch (const std::exception &e) {
            r.failure = QString::fromUtf8(step.what) + QStringLiteral("：") + QString::fromLocal8Bit(e.what());
            break;
        }
        r.reached = step.version;
    }
    if (r.failure.isEmpty()) repairKeptBalances(db, r);
    return r;
}
