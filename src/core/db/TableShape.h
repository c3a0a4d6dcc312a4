#pragma once
// A table as the engine keeps it: its columns (declared type, null, place
// in the key, default), the indexes made by "create index" (not the key's
// own) and its triggers. Both engines are read into the same form, so that
// two tables of one engine compare field by field, and a table made from
// a definition can be compared with one brought up to it by steps.
#include "core/db/Db.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct ColumnShape {
    QString name;         // lower case
    QString type;         // as the engine declares it: "varchar(30)", "character varying(30)", ...
    bool notNull = false;
    int keyPosition = 0;  // 1, 2, ... within the primary key; 0 outside it
    QString defaultValue; // the engine's text of the default; "identity" / "autoincrement" for a numbering key
    bool operator==(const ColumnShape &) const = default;
};

struct IndexShape {
    QString name;        // lower case
    QStringList columns; // lower case, in the index's order
    bool unique = false;
    QString method;      // PostgreSQL: "USING btree (...)", with operator classes and storage options
    bool operator==(const IndexShape &) const = default;
};

// Throws DbError. An unknown table has no columns, indexes nor triggers.
QVector<ColumnShape> ReadColumnShapes(const Db &db, const QString &table);
QVector<IndexShape> ReadIndexShapes(const Db &db, const QString &table);
QStringList ReadTriggerNames(const Db &db, const QString &table); // lower case, sorted
// One column's type as the engine declares it, in the engine's letter
// case: "varchar(50)", "character varying(50)", "numeric(18,4)", ...
// ("blob" for an SQLite column declared without one); empty when the table
// has no such column.
QString ReadColumnType(const Db &db, const QString &table, const QString &column);

// One line of text per part, for comparisons and messages.
QString ShapeText(const ColumnShape &c);
QString ShapeText(const IndexShape &ix);

// Drops an index or a trigger where the set has it.
void DropIndexIfPresent(Db &db, const QString &index);
void DropTriggerIfPresent(Db &db, const QString &table, const QString &trigger);
