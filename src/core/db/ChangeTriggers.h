#pragma once
// Statements the database runs after every insert, update and delete of a
// table's rows, over the rows changed, whichever statement changes them:
// SQLite runs them once per row, PostgreSQL once per statement over all the
// rows it changed (its transition tables, through one trigger function per
// table). The statements read the changed rows as a relation put where a
// table would stand ("from <rows> H join …"): the rows taken away (the old
// rows of an update or a delete) and the rows brought (the new rows of an
// insert or an update).
#include "core/db/Db.h"

#include <QStringList>
#include <functional>

struct ChangeTriggers {
    QString table;
    // The triggers are TR_<table>_<name>_I, _U and _D; PostgreSQL's
    // function is <table>_<name> in lower case.
    QString name;
    QStringList columns; // what the statements read of the changed rows
    // SQLite runs them after an update only where one of these changed;
    // PostgreSQL after an update whose rows, taken as a whole, brought
    // other values of these than they took (so the statements must add
    // nothing for rows whose values merely moved to another row).
    QStringList watched;
};

// The statements of a change, given the relations of the rows taken away
// and brought; a relation is empty where the change has no such rows.
using ChangeStatements = std::function<QStringList(const QString &taken, const QString &brought)>;

// Whether the engine runs them once per changed row (SQLite), so that a
// statement writing many rows pays for them many times over.
bool ChangeTriggersRunPerRow(const Db &db);

// Makes the three triggers (and PostgreSQL's function) anew. In the
// caller's transaction; throws DbError.
void CreateChangeTriggers(Db &db, const ChangeTriggers &t, const ChangeStatements &statements);
// Drops those the table has. In the caller's transaction.
void DropChangeTriggers(Db &db, const ChangeTriggers &t);
// Work that writes many rows of the table inside the caller's write
// transaction, the table's triggers kept from running meanwhile: on
// PostgreSQL switched off for the work and on again after it
// ("alter table … disable trigger"), inside that transaction, so that no
// other connection ever finds them off and a failure takes both back; the
// lock this takes keeps others' writes to the table waiting until the
// commit, their reads go on. SQLite has no such switch: there (and for a
// table without them, or one the login does not own, which PostgreSQL
// lets only its owner alter) the work runs as it stands, the triggers
// running.
void WithChangeTriggersHeld(Db &db, const ChangeTriggers &t, const std::function<void()> &work);
// Work that writes many rows of the table inside the caller's write
// transaction, its changes summed once: on PostgreSQL the rows the table
// has are kept aside (a temporary table of the columns the statements
// read), the work runs with the triggers held (WithChangeTriggersHeld),
// and the statements then run once, as after one update that took away
// every row kept aside and brought every row the table now has: rows alike
// on both sides add nothing. On SQLite (and for a table without them, or
// one the login does not own) the work runs as it stands.
void WithChangeTriggersRunOnce(Db &db, const ChangeTriggers &t, const ChangeStatements &statements,
                               const std::function<void()> &work);
// Whether the table has all three.
bool HasChangeTriggers(const Db &db, const ChangeTriggers &t);
// Whether a trigger of the table, or a function, is one of them.
bool IsChangeTrigger(const ChangeTriggers &t, const QString &trigger);
bool IsChangeFunction(const ChangeTriggers &t, const QString &function);
