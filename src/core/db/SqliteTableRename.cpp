/*
 * Renames fresh to dropped with legacy_alter_table on only for the rename, and switches it back
 * off whether the rename succeeds or throws.
 */
#include "core/db/SqliteTableRename.h"

#include "core/db/SqlIdentifier.h"

void RenameSqliteTableInPlaceOf(Db &db, const QString &fresh, const QString &dropped)
{
    RequireTableName(fresh);
    RequireTableName(dropped);
    db.exec(QStringLiteral("pragma legacy_alter_table=on"));
    try {
        db.exec(QStringLiteral("alter table %1 rename to %2").arg(fresh, dropped));
    } catch (const DbError &) {
        // Switched off before rethrowing, so a failed rename does not leave the connection in the
        // older manner.
        db.exec(QStringLiteral("pragma legacy_alter_table=off"));
        throw;
    }
    db.exec(QStringLiteral("pragma legacy_alter_table=off"));
}
