#include "documents/ReferenceDocuments.h"

#include "core/codes/CodeRoutines.h"
#include "core/db/LikeLiteral.h"
#include "documents/DocumentKind.h"

namespace {
QString checkedTable(const QString &table)
{
    if (!IsPlainIdentifier(table)) throw DbError(QStringLiteral("表名称不正确：") + table);
    return table;
}
} // namespace

QVector<DbRow> ReferenceDocuments::byPeriod(const Db &db, const QString &headTable, const QDate &from,
                                            const QDate &to, const QString &supplierCode)
{
    QString sql = QStringLiteral("select * from ") + checkedTable(headTable)
        + QStringLiteral(" where RQ>=? and RQ<? and SH='T'");
    QVariantList params{from.startOfDay(), to.addDays(1).startOfDay()};
    if (!supplierCode.isEmpty()) {
        sql += QStringLiteral(" and GHSBM=?");
        params << supplierCode;
    }
    return db.rows(sql + QStringLiteral(" order by RQ,ID"), params);
}

QVector<DbRow> ReferenceDocuments::byNumber(const Db &db, const QString &headTable, const QString &numberStart)
{
    return db.rows(QStringLiteral("select * from ") + checkedTable(headTable)
                       + QStringLiteral(" where ") + db.likeLiteral(QStringLiteral("ID")) + QStringLiteral(" order by ID"),
                   {LikeLiteral(numberStart) + QLatin1Char('%')});
}
