#include "documents/kinds/LentGoods.h"

// Whole days are compared by the start of the following day, so that a
// loan issued or due late on the last day is still in.
QVector<DbRow> LentGoodsList(const Db &db, const LentGoodsFilter &f)
{
    QString sql = QStringLiteral("select * from CKD_ZB where SH='T' and RQ>=? and RQ<? and GHQX>0");
    QVariantList params{f.from.startOfDay(), f.to.addDays(1).startOfDay()};
    const QString dept = f.department.trimmed();
    if (!dept.isEmpty() && dept != QLatin1String("%")) {
        sql += QStringLiteral(" and BMBM like ?");
        params << dept + QLatin1Char('%');
    }
    if (f.onlyOut) {
        sql += QStringLiteral(" and (ID_TKD is null or ID_TKD='')");
        bool whole = false;
        const int days = f.days.trimmed().toInt(&whole);
        if (whole) {
            sql += QStringLiteral(" and GHQZ<?");
            params << f.workDate.addDays(days + 1).startOfDay();
        } else {
            // A due date of no day: nothing is due.
            sql += QStringLiteral(" and 1=0");
        }
    }
    sql += QStringLiteral(" order by RQ,ID");
    return db.rows(sql, params);
}
