/*
 * Installs the triggers that keep a derived column equal to an expression of its row. Every name
 * is checked first, because each is spliced into the SQL text. SQLite gets two after-triggers that
 * rewrite the column by rowid. On PostgreSQL, the trigger function is replaced on each call, while
 * its single before-trigger is added only when the table lacks it.
 */
#include "core/db/DerivedColumn.h"

#include "core/db/SqlIdentifier.h"
#include "core/db/TableShape.h"

namespace {
// No name is bound as a value, so each one must pass before any SQL is built. The function name is
// checked by the table-name rule.
void requireNames(const DerivedColumn &d)
{
    RequireTableName(d.table);
    RequireColumnName(d.column);
    for (const QString &c : d.from) RequireColumnName(c);
    for (const QString &name : {d.insertTrigger, d.updateTrigger, d.function}) RequireTableName(name);
}

// Only a change of a column it is made of writes it again.
QString ofColumns(const DerivedColumn &d) { return QStringLiteral(" of ") + d.from.join(QLatin1Char(',')); }

void createSqliteTriggers(Db &db, const DerivedColumn &d, const QString &expression)
{
    // For table t, column c and expression new.a*2, the body reads "begin update t set c=new.a*2
    // where rowid=new.rowid; end". It runs after the row is written.
    const QString set = QStringLiteral(" begin update %1 set %2=%3 where rowid=new.rowid; end").arg(d.table, d.column, expression);
    db.exec(QStringLiteral("create trigger if not exists %1 after insert on %2").arg(d.insertTrigger, d.table) + set);
    db.exec(QStringLiteral("create trigger if not exists %1 after update").arg(d.updateTrigger) + ofColumns(d)
            + QStringLiteral(" on ") + d.table + set);
}

void createPostgresTrigger(Db &db, const DerivedColumn &d, const QString &expression)
{
    // "Or replace" lets a changed expression take effect on every call, even when the trigger
    // already exists.
    db.exec(QStringLiteral("create or replace function %1() returns trigger language plpgsql as $body$ begin new.%2 := ")
                .arg(d.function, d.column)
            + expression + QStringLiteral("; return new; end $body$"));
    // Trigger names are compared in lower case, matching how PostgreSQL stores unquoted names.
    if (ReadTriggerNames(db, d.table).contains(d.insertTrigger.toLower())) return;
    db.exec(QStringLiteral("create trigger %1 before insert or update").arg(d.insertTrigger) + ofColumns(d)
            + QStringLiteral(" on %1 for each row execute function %2()").arg(d.table, d.function));
}
} // namespace

void EnsureDerivedColumnTriggers(Db &db, const DerivedColumn &derived, const QString &expression)
{
    requireNames(derived);
    if (db.isPostgres()) createPostgresTrigger(db, derived, expression);
    else createSqliteTriggers(db, derived, expression);
}
