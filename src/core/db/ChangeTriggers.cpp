#include "core/db/ChangeTriggers.h"

#include "core/db/SqlIdentifier.h"
#include "core/db/TableShape.h"

namespace {
const QString kEvents[] = {QStringLiteral("I"), QStringLiteral("U"), QStringLiteral("D")};

QString triggerName(const ChangeTriggers &t, const QString &event)
{
    return QStringLiteral("TR_%1_%2_%3").arg(t.table, t.name, event);
}

QString functionName(const ChangeTriggers &t) { return (t.table + u'_' + t.name).toLower(); }

void requireNames(const ChangeTriggers &t)
{
    RequireTableName(t.table);
    RequireTableName(functionName(t));
    for (const QString &c : t.columns + t.watched) RequireColumnName(c);
}

// SQLite: the trigger's one row ("new", "old") as a relation of one row.
QString rowRelation(const ChangeTriggers &t, const QString &row)
{
    QStringList columns;
    for (const QString &c : t.columns) columns << QStringLiteral("%1.%2 as %2").arg(row, c);
    return QStringLiteral("(select ") + columns.join(u',') + u')';
}

void createSqlite(Db &db, const ChangeTriggers &t, const ChangeStatements &statements)
{
    const QString taken = rowRelation(t, QStringLiteral("old")), brought = rowRelation(t, QStringLiteral("new"));
    const auto make = [&](const QString &event, const QString &when, const QStringList &body) {
        if (body.isEmpty()) return;
        db.exec(QStringLiteral("create trigger %1 after %2 on %3%4 begin %5; end")
                    .arg(triggerName(t, event.left(1).toUpper()), event, t.table,
                         when.isEmpty() ? QString() : QStringLiteral(" when ") + when, body.join(QStringLiteral("; "))));
    };
    QStringList changed;
    for (const QString &c : t.watched) changed << db.differs(QStringLiteral("old.") + c, QStringLiteral("new.") + c);
    make(QStringLiteral("insert"), QString(), statements(QString(), brought));
    make(QStringLiteral("update of ") + t.watched.join(u','), changed.join(QStringLiteral(" or ")), statements(taken, brought));
    make(QStringLiteral("delete"), QString(), statements(taken, QString()));
}

void createPostgres(Db &db, const ChangeTriggers &t, const ChangeStatements &statements)
{
    const QString taken = QStringLiteral("kg_old"), brought = QStringLiteral("kg_new");
    const auto branch = [](const QStringList &body) {
        return body.isEmpty() ? QStringLiteral("null; ") : body.join(QStringLiteral("; ")) + QStringLiteral("; ");
    };
    // An update runs the statements only where the watched values of the
    // rows it brings differ, taken as a whole, from those it took: a
    // statement writing other columns of many rows (or setting them to
    // what they hold) would otherwise have its rows read twice over,
    // joined and summed to nothing. The rows whose values merely moved
    // between rows add as much as they take, as the statements see them.
    const QString watched = t.watched.join(u',');
    const QString update = QStringLiteral("if exists (select %1 from %2 except all select %1 from %3) then %4end if; ")
                               .arg(watched, taken, brought, branch(statements(taken, brought)));
    db.exec(QStringLiteral("create or replace function %1() returns trigger language plpgsql as $body$ begin "
                           "if TG_OP='INSERT' then %2elsif TG_OP='DELETE' then %3else %4end if; return null; end $body$")
                .arg(functionName(t), branch(statements(QString(), brought)), branch(statements(taken, QString())), update));
    const QString run = QStringLiteral(" for each statement execute function ") + functionName(t) + QStringLiteral("()");
    db.exec(QStringLiteral("create or replace trigger %1 after insert on %2 referencing new table as kg_new")
                .arg(triggerName(t, kEvents[0]), t.table)
            + run);
    db.exec(QStringLiteral("create or replace trigger %1 after update on %2 referencing old table as kg_old new table as kg_new")
                .arg(triggerName(t, kEvents[1]), t.table)
            + run);
    db.exec(QStringLiteral("create or replace trigger %1 after delete on %2 referencing old table as kg_old")
                .arg(triggerName(t, kEvents[2]), t.table)
            + run);
}
} // namespace

bool ChangeTriggersRunPerRow(const Db &db) { return !db.isPostgres(); }

void CreateChangeTriggers(Db &db, const ChangeTriggers &t, const ChangeStatements &statements)
{
    requireNames(t);
    DropChangeTriggers(db, t);
    if (db.isPostgres()) createPostgres(db, t, statements);
    else createSqlite(db, t, statements);
}

void DropChangeTriggers(Db &db, const ChangeTriggers &t)
{
    requireNames(t);
    if (!db.tableExists(t.table)) return;
    const QStringList present = ReadTriggerNames(db, t.table);
    for (const QString &event : kEvents)
        if (present.contains(triggerName(t, event).toLower())) DropTriggerIfPresent(db, t.table, triggerName(t, event));
    if (db.isPostgres()
        && db.scalar(QStringLiteral("select count(*) from pg_catalog.pg_proc where proname=?"), {functionName(t)}).toInt() > 0)
        db.exec(QStringLiteral("drop function %1()").arg(functionName(t)));
}

namespace {
// Whether the login may switch the table's triggers: only its owner (or a
// member of the owner's role) may alter it.
bool mayAlter(const Db &db, const QString &table)
{
    return db.scalar(QStringLiteral("select 1 from pg_catalog.pg_class where oid=to_regclass(?) and "
                                    "pg_catalog.pg_has_role(relowner,'USAGE')"),
                     {table.toLower()})
        .isValid();
}
} // namespace

void WithChangeTriggersHeld(Db &db, const ChangeTriggers &t, const std::function<void()> &work)
{
    requireNames(t);
    if (!db.isPostgres() || !HasChangeTriggers(db, t) || !mayAlter(db, t.table)) {
        work();
        return;
    }
    const auto turn = [&](const QString &how) {
        for (const QString &event : kEvents)
            db.exec(QStringLiteral("alter table %1 %2 trigger %3").arg(t.table, how, triggerName(t, event)));
    };
    turn(QStringLiteral("disable"));
    work();
    turn(QStringLiteral("enable"));
}

void WithChangeTriggersRunOnce(Db &db, const ChangeTriggers &t, const ChangeStatements &statements,
                               const std::function<void()> &work)
{
    requireNames(t);
    if (!db.isPostgres() || !HasChangeTriggers(db, t) || !mayAlter(db, t.table)) {
        work();
        return;
    }
    const QString taken = QStringLiteral("kg_taken_rows");
    WithChangeTriggersHeld(db, t, [&] {
        // Taken once the triggers are held: nobody else writes the table
        // until the commit.
        db.exec(QStringLiteral("create temporary table %1 on commit drop as select %2 from %3")
                    .arg(taken, t.columns.join(u','), t.table));
        // The planner knows nothing of a new table's rows until it is
        // analysed (a sample).
        db.exec(QStringLiteral("analyze ") + taken);
        work();
    });
    for (const QString &statement : statements(taken, t.table)) db.exec(statement);
    db.exec(QStringLiteral("drop table ") + taken);
}

bool HasChangeTriggers(const Db &db, const ChangeTriggers &t)
{
    const QStringList present = ReadTriggerNames(db, t.table);
    for (const QString &event : kEvents)
        if (!present.contains(triggerName(t, event).toLower())) return false;
    return true;
}

bool IsChangeTrigger(const ChangeTriggers &t, const QString &trigger)
{
    for (const QString &event : kEvents)
        if (trigger.compare(triggerName(t, event), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool IsChangeFunction(const ChangeTriggers &t, const QString &function)
{
    return function.compare(functionName(t), Qt::CaseInsensitive) == 0;
}
