/*
 * Builds the reference chooser's queries on a header table that is checked by name, adding the
 * audit flag and the visibility condition to a period filter or a number-prefix filter.
 */
#include "documents/ReferenceDocuments.h"

#include "core/codes/CodeRoutines.h"
#include "core/db/LikeLiteral.h"
#include "core/codes/BillNo.h"

namespace {
QString checkedTable(const QString &table)
{
    // The table name is pasted into SQL, so anything but a plain identifier ending in _ZB throws
    // DbError.
    if (!IsPlainIdentifier(table) || !table.endsWith(QLatin1String("_ZB"), Qt::CaseInsensitive))
        throw DbError(QStringLiteral("表名称不正确：") + table);
    return table;
}

// Audited documents the user may see, and the values of their marks.
QString visibleAudited(Db &db, const QString &headTable, QVariantList &params)
{
    // The visibility key is the table name without its _ZB, upper-cased; for example, ab_zb gives
    // AB.
    const SqlCondition visible = VisibleDocumentsCondition(db, headTable.chopped(3).toUpper());
    // The condition's parameters follow the caller's, matching their order in the SQL text.
    params += visible.params;
    return QStringLiteral(" and SH='T'") + visible.sql;
}
} // namespace

QVector<DbRow> ReferenceDocuments::byPeriod(Db &db, const QString &headTable, const QDate &from, const QDate &to,
                                            const QString &supplierCode)
{
    QString sql = QStringLiteral("select * from ") + checkedTable(headTable) + QStringLiteral(" where RQ>=? and RQ<?");
    // The upper bound is the start of the day after `to`, so `to` counts whole: from and to both
    // on day D give D 00:00 <= RQ < D+1 00:00.
    QVariantList params{from.startOfDay(), to.addDays(1).startOfDay()};
    if (!supplierCode.isEmpty()) {
        sql += QStringLiteral(" and GHSBM=?");
        params << supplierCode;
    }
    sql += visibleAudited(db, headTable, params);
    return db.rows(sql + QStringLiteral(" order by RQ,ID"), params);
}

QVector<DbRow> ReferenceDocuments::byNumber(Db &db, const QString &headTable, const QString &numberStart)
{
    // The start passes through LikeLiteral before % is appended, so numbers beginning with the
    // text match.
    QVariantList params{LikeLiteral(numberStart) + QLatin1Char('%')};
    const QString sql = QStringLiteral("select * from ") + checkedTable(headTable) + QStringLiteral(" where ")
        + db.likeLiteral(QStringLiteral("ID")) + visibleAudited(db, headTable, params);
    return db.rows(sql + QStringLiteral(" order by ID"), params);
}
