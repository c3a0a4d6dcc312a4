#pragma once
// A column the database keeps equal to an expression of its own row, so
// that whichever statement writes the row, the column follows. SQLite:
// two triggers after an insert and after an update of the columns it is
// made of write it into the row (found by its rowid); PostgreSQL: one
// trigger before either sets it through a trigger function.
#include "core/db/Db.h"

#include <QStringList>

struct DerivedColumn {
    QString table;
    QString column;
    QStringList from;      // the columns whose change writes it again
    QString insertTrigger; // PostgreSQL's one trigger takes this name
    QString updateTrigger; // SQLite's second trigger
    QString function;      // PostgreSQL's trigger function
};

// Makes the triggers where missing and, on PostgreSQL, the function anew;
// expression reads the row's columns as "new.<column>". In the caller's
// transaction; throws DbError.
void EnsureDerivedColumnTriggers(Db &db, const DerivedColumn &derived, const QString &expression);
