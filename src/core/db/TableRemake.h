#pragma once
// A table made anew in another shape, keeping every row: the change an
// engine cannot make in place (a column's type, width or null, the key,
// a default). SQLite follows the procedure it documents for this: the new
// table under a second name, the rows copied and counted, the old table
// dropped, the new one renamed, its indexes and triggers made again, the
// foreign keys checked. PostgreSQL keeps the rows in a table of the
// session while the table is made anew under its own name, so that the
// key's and the numbering's names are those of a new table; its indexes
// and triggers go with the old table.
#include "core/db/Db.h"

#include <QHash>
#include <QStringList>
#include <functional>

struct TableRemake {
    QString table;
    // The statement that makes the table in its new shape under the name given.
    std::function<QString(const QString &name)> create;
    // Column definitions added after it is made ("NAME type ...").
    QStringList addedColumns;
    // The new table's columns filled from the old rows, and what fills each
    // (an expression over the old row; none: the column of that name).
    QStringList columns;
    QStringList values;
};

// In the caller's transaction; on SQLite after AllowTableRemakes. Throws
// DbError, the table as it was, when the rows counted differ or break a
// foreign key, or the statements fail (a row breaking the new key).
void RemakeTableWithRows(Db &db, const TableRemake &remake);

// SQLite: foreign keys go unenforced on this connection, so that the drop
// of a table being remade does not reach other tables' rows (the remake
// checks them itself). Outside a transaction, where SQLite takes it;
// PostgreSQL needs nothing.
void AllowTableRemakes(Db &db);

// SQLite: the statement that makes table again under name as SQLite keeps
// it now (columns in order with their names, types, null, defaults and
// key), the type of each column named in newTypes (upper case) replaced.
// PostgreSQL changes a column's type in place ("alter column … type").
QString SqliteTableDefinition(const Db &db, const QString &table, const QString &name,
                              const QHash<QString, QString> &newTypes);
