/*
 * Reads and writes the set's version marker in GG_SCHEMA. The version is the highest VERSION among
 * its rows, and each recorded step or new set adds a row instead of changing one.
 */
#include "core/accountset/SchemaVersion.h"

#include "core/accountset/AccountSetCatalog.h"

namespace {
const QString kTable = QStringLiteral("GG_SCHEMA");
} // namespace

int ReadSchemaVersion(const Db &db)
{
    if (!db.tableExists(kTable)) return 0;
    // An empty table gives NULL, which toInt reads as 0.
    return db.scalar(QStringLiteral("select max(VERSION) from GG_SCHEMA")).toInt();
}

void EnsureSchemaTable(Db &db)
{
    if (db.tableExists(kTable)) return;
    db.exec(AccountSetCatalog::Standard().createTableSql(kTable, db.engine()));
}

void RecordSchemaVersion(Db &db, int version, const QString &what)
{
    // Only the first 100 characters of the step's text are stored.
    db.exec(QStringLiteral("insert into GG_SCHEMA(VERSION,SM) values(?,?)"), {version, what.left(100)});
}

void MarkNewAccountSet(Db &db)
{
    if (!db.tableExists(kTable)) return;
    RecordSchemaVersion(db, kAccountSetSchemaVersion, QStringLiteral("新建帐套"));
}
