#include "core/accountset/AccountSetUpgrade.h"

#include "core/accountset/AccountSetCatalog.h"

#include <QSet>

void AddMissingCatalogColumns(Db &db)
{
    const AccountSetCatalog &catalog = AccountSetCatalog::Standard();
    QStringList statements;
    for (const CatalogTable &t : catalog.tablesInUse()) {
        if (!db.tableExists(t.tableName)) continue;
        QSet<QString> have;
        for (const QString &c : db.columnNames(t.tableName)) have.insert(c.toUpper());
        for (const CatalogColumn &c : catalog.columnsOf(t.tableName)) {
            if (!c.allowNull || have.contains(c.mc.toUpper())) continue;
            // Names and defaults are the catalogue's own, checked when it is read.
            QString sql = QStringLiteral("alter table ") + t.tableName + QStringLiteral(" add ") + SqlColumnName(c.mc)
                + QLatin1Char(' ') + EngineColumnType(c, db.engine());
            if (c.mr.startsWith(QLatin1String("default"), Qt::CaseInsensitive)) sql += QLatin1Char(' ') + c.mr;
            statements << sql;
        }
    }
    if (statements.isEmpty()) return;
    DbTransaction tx(db);
    for (const QString &sql : statements) db.exec(sql);
    tx.commit();
}
