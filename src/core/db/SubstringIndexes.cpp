/*
 * Creates trigram GIN indexes on PostgreSQL under a savepoint, beginning and committing a write
 * transaction of its own only when the caller has none open.
 */
#include "core/db/SubstringIndexes.h"

#include "core/db/SqlIdentifier.h"

bool CreateSubstringIndexes(Db &db, const QString &table, const QVector<SubstringIndex> &indexes)
{
    if (!db.isPostgres()) return false;
    RequireTableName(table);
    for (const SubstringIndex &ix : indexes) {
        RequireTableName(ix.name);
        RequireColumnName(ix.column);
    }
    // Read before beginWrite: own means this call must also commit, on the success path and on the
    // failure path alike.
    const bool own = !db.inTransaction();
    if (own) db.beginWrite();
    db.exec(QStringLiteral("savepoint substring_indexes"));
    try {
        db.exec(QStringLiteral("create extension if not exists pg_trgm"));
        for (const SubstringIndex &ix : indexes) {
            const QString with = ix.takesRowsAtOnce ? QStringLiteral(" with (fastupdate=off)") : QString();
            db.exec(QStringLiteral("create index if not exists %1 on %2 using gin (%3 gin_trgm_ops)%4")
                        .arg(ix.name, table, ix.column, with));
        }
        db.exec(QStringLiteral("release savepoint substring_indexes"));
    } catch (const DbError &) {
        // Rolling back to the savepoint undoes the extension and any indexes already made, while
        // the enclosing transaction stays usable.
        db.exec(QStringLiteral("rollback to savepoint substring_indexes"));
        if (own) db.commit();
        return false;
    }
    if (own) db.commit();
    return true;
}
