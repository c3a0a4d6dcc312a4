/*
 * Reads one table's GG_TB_MX rows, matching TableName without regard to case, into a width per
 * upper-case column name.
 */
#include "core/accountset/CatalogWidths.h"

QHash<QString, int> CatalogColumnWidths(const Db &db, const QString &table)
{
    QHash<QString, int> widths;
    const QVector<DbRow> rows = db.rows(
        QStringLiteral("select MC,KD from GG_TB_MX where %1").arg(db.ciEquals(QStringLiteral("TableName"))), {table});
    for (const DbRow &r : rows) {
        const int kd = r.value(QStringLiteral("KD")).toInt();
        // A zero or negative KD means no width is recorded, so the column is left out.
        if (kd > 0) widths.insert(r.text(QStringLiteral("MC")).trimmed().toUpper(), kd);
    }
    return widths;
}
