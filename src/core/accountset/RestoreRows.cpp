/*
 * Builds a restored account set from a backup. For SQLite, the tables checked against the
 * catalogue are copied row by row from a read-only copy into a new file in one transaction, with
 * the kept stock sums summed anew and the AUTOINCREMENT counters carried over. For PostgreSQL,
 * PlanPgRestore reads and checks the dump's entries and row statements without a server.
 * LoadPgBackup then takes that plan: it makes the tables, drops the kept-balance triggers, loads
 * the rows with pg_restore, and afterwards resets the identity sequences and rebuilds the kept
 * sums.
 */
#include "core/accountset/RestoreRows.h"

#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/KeptBalances.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
// A fresh name on each call, so two restores running at once never share one Qt connection.
QString connectionName(const QString &what) { return what + QLatin1Char('_') + QUuid::createUuid().toString(QUuid::Id128); }

// The names as they go into statements: the catalogue's, or a size column's.
QStringList sqlNames(const QStringList &columns)
{
    QStringList out;
    for (const QString &c : columns) out << SqlColumnName(c);
    return out;
}

void makeTables(Db &db, const AccountSetCatalog &catalog, const BackupContents &contents)
{
    CreateAccountSetTables(db, catalog, contents.tables.keys());
    AddSizeColumns(db, contents.sizeColumns);
}

void copyTable(const Db &from, Db &to, const QString &table, const QStringList &columns)
{
    // No columns means nothing to select, so the table stays empty.
    if (columns.isEmpty()) return;
    // Names checked against the catalogue (BackupContents), never the file's own text.
    const QString names = sqlNames(columns).join(QLatin1Char(','));
    // Forward-only reading streams the rows instead of holding the whole table.
    QSqlQuery read(from.handle());
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("select %1 from %2").arg(names, table)))
        throw DbError(table + QStringLiteral("：") + read.lastError().text());
    // One mark per column, e.g. three columns give "values(?,?,?)", for one statement that is
    // reused for every row.
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    DbStatement write(to, QStringLiteral("insert into %1(%2) values(%3)").arg(table, names, marks.join(QLatin1Char(','))));
    QVariantList values;
    while (read.next()) {
        values.clear();
        for (int i = 0; i < columns.size(); ++i) values << read.value(i);
        write.exec(values);
    }
    // A failed read also ends next(), so the error is looked for after the loop.
    if (read.lastError().isValid()) throw DbError(table + QStringLiteral("：") + read.lastError().text());
}

// AUTOINCREMENT goes on after the highest number the backup had handed out.
void copySequences(const Db &from, Db &to, const BackupContents &contents)
{
    // A backup with no AUTOINCREMENT table has no sqlite_sequence, and so no counters to carry
    // over.
    if (!from.tableExists(QStringLiteral("sqlite_sequence"))) return;
    for (const DbRow &r : from.rows(QStringLiteral("select name, seq from sqlite_sequence"))) {
        const QString name = r.text(QStringLiteral("name"));
        bool known = false;
        // Counters of tables that are not in the contents (names compared case-insensitively) are
        // skipped.
        for (const QString &t : contents.tables.keys()) known = known || t.compare(name, Qt::CaseInsensitive) == 0;
        if (!known) continue;
        const qlonglong seq = r.value(QStringLiteral("seq")).toLongLong();
        // max keeps a higher counter that the copied rows already set. The insert follows only
        // when no row existed: a backup counter of 120 and none in the new file gives a row with
        // 120.
        to.exec(QStringLiteral("update sqlite_sequence set seq=max(seq, ?) where lower(name)=lower(?)"), {seq, name});
        if (to.scalar(QStringLiteral("select count(*) from sqlite_sequence where lower(name)=lower(?)"), {name}).toInt() == 0)
            to.exec(QStringLiteral("insert into sqlite_sequence(name, seq) values(?, ?)"), {name, seq});
    }
}
} // namespace

void BuildSqliteFromBackup(const QString &backupCopy, const QString &prepared, TemporaryClaimPtr *claim)
{
    const AccountSetCatalog &catalog = AccountSetCatalog::Standard();
    Db from(connectionName(QStringLiteral("restore_from")));
    Db to(connectionName(QStringLiteral("restore_to")));
    try {
        from.openSqliteReadOnly(backupCopy);
        // quick_check gives "ok" for a sound file, else the text of what it found.
        const QString check = from.scalar(QStringLiteral("pragma quick_check")).toString();
        if (check.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0)
            throw DbError(QStringLiteral("数据库文件已损坏：") + check);
        const BackupContents contents = SqliteBackupContents(from, catalog);
        contents.requireOnlyAccountSetData();

        to.openSqlite(prepared, true);
        if (claim) *claim = ClaimFile(prepared);
        DbTransaction tx(to);
        makeTables(to, catalog, contents);
        // The kept stock sums are summed anew from the documents restored,
        // whatever the backup held for them.
        WithKeptBalancesRebuilt(to, [&] {
            for (auto it = contents.tables.cbegin(); it != contents.tables.cend(); ++it)
                copyTable(from, to, it.key(), it.value());
        });
        copySequences(from, to, contents);
        tx.commit();
    } catch (const DbError &) {
        from.close();
        to.close();
        throw;
    }
    from.close();
    to.close();
}

PgRestorePlan PlanPgRestore(const QString &file, int serverMajor)
{
    const AccountSetCatalog &catalog = AccountSetCatalog::Standard();
    PgRestorePlan plan;
    // PgArchiveContents also fills plan.dataEntries with the entries that carry rows, which the
    // later steps are limited to.
    plan.contents = PgArchiveContents(PgArchiveEntries(file, serverMajor), catalog, &plan.dataEntries);
    plan.contents.requireOnlyAccountSetData();
    // The rows' columns, from the statements that would load them; those
    // statements must be nothing but the loading of rows.
    const QMap<QString, QStringList> columns = PgArchiveDataColumns(file, serverMajor, plan.dataEntries);
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) plan.contents.addTable(catalog, it.key(), it.value());
    // Checked again, now that the columns read from the row statements have been added.
    plan.contents.requireOnlyAccountSetData();
    return plan;
}

void LoadPgBackup(const PgParams &params, int serverMajor, const QString &file, const PgRestorePlan &plan,
                  const PgProgressFn &progress)
{
    const AccountSetCatalog &catalog = AccountSetCatalog::Standard();
    Db db(connectionName(QStringLiteral("restore_load")));
    db.openPostgres(params);
    try {
        // The kept stock sums are summed anew from the documents restored
        // (whatever the backup held for them), once the rows are in: no
        // trigger runs while they load.
        {
            // Committed before pg_restore runs: it connects on its own and sees only committed
            // tables.
            DbTransaction tx(db);
            makeTables(db, catalog, plan.contents);
            DropKeptBalanceTriggers(db);
            tx.commit();
        }
        RestorePgArchiveData(params, serverMajor, file, plan.dataEntries, progress);
        DbTransaction tx(db);
        // The loaded rows bring their own ids, so each identity sequence is reset to follow them.
        for (const QString &table : plan.contents.tables.keys()) ResetIdentitySequences(db, catalog, table);
        // The kept sums are rebuilt only when both kept tables exist.
        if (db.tableExists(KeptMonthTable()) && db.tableExists(KeptTotalTable())) EnsureKeptBalances(db);
        tx.commit();
    } catch (const DbError &) {
        db.close();
        throw;
    }
    db.close();
}
