/*
 * Lists loans and writes their returns. LentGoodsList builds one parameterised query from the
 * filter: audited issues with a positive return period, within the issue dates, optionally by
 * department prefix and by not-yet-returned-and-due. WriteLoanReturn copies a loan's head and
 * lines into a new unaudited return inside one transaction.
 */
#include "documents/kinds/LentGoods.h"

#include "core/db/LikeLiteral.h"

// Whole days are compared by the start of the following day, so that a
// loan issued or due late on the last day is still in.
QVector<DbRow> LentGoodsList(const Db &db, const LentGoodsFilter &f)
{
    QString sql = QStringLiteral("select * from CKD_ZB where SH='T' and RQ>=? and RQ<? and GHQX>0");
    // An upper bound at the start of the day after `to` is exclusive, so every time on `to` is
    // included.
    QVariantList params{f.from.startOfDay(), f.to.addDays(1).startOfDay()};
    const QString dept = f.department.trimmed();
    // "%" means all departments. Otherwise BMBM must start with the typed code, with its own "%"
    // and "_" escaped by LikeLiteral.
    if (!dept.isEmpty() && dept != QLatin1String("%")) {
        sql += QStringLiteral(" and ") + db.likeLiteral(QStringLiteral("BMBM"));
        params << LikeLiteral(dept) + QLatin1Char('%');
    }
    if (f.onlyOut) {
        sql += QStringLiteral(" and (ID_TKD is null or ID_TKD='')");
        bool whole = false;
        // With days "3", GHQZ must be before the start of the fourth day after the work date, so
        // loans due up to three days ahead are listed. Text that is not a whole number adds a
        // condition that no row meets.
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

void WriteLoanReturn(Db &db, const QString &issueNo, const QString &returnNo, const QString &maker, const QDate &date)
{
    // Both inserts run in one transaction that is committed only after the lines are copied.
    DbTransaction tx(db);
    const auto loan = db.firstRow(QStringLiteral("select * from CKD_ZB where ID=?"), {issueNo});
    if (!loan) throw DbError(QStringLiteral("该领用出库单已不存在！"));
    db.exec(QStringLiteral("insert into TKD_ZB (ID,RQ,CKBM,CKMC,BMBM,BMMC,JSRBM,JSRMC,JBRBM,JBRMC,ZDR,ZSL,ZJE,BZ,SH,ID_CKD) "
                           "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,'F',?)"),
            {returnNo, date.startOfDay(), loan->value(QStringLiteral("CKBM")), loan->value(QStringLiteral("CKMC")),
             loan->value(QStringLiteral("BMBM")), loan->value(QStringLiteral("BMMC")), loan->value(QStringLiteral("JSRBM")),
             loan->value(QStringLiteral("JSRMC")), loan->value(QStringLiteral("JBRBM")), loan->value(QStringLiteral("JBRMC")),
             maker, loan->value(QStringLiteral("ZSL")), loan->value(QStringLiteral("ZJE")), QString(), issueNo});
    // The lines are copied in one insert-select that keeps each line's XH and values, with the new
    // return number as their ID.
    db.exec(QStringLiteral("insert into TKD_MX (ID,XH,SPBM,SPTM,SPMC,SX01,SX02,SX03,SX04,JLDW,SL,DJ,JE) "
                           "select ?,XH,SPBM,SPTM,SPMC,SX01,SX02,SX03,SX04,JLDW,SL,DJ,JE from CKD_MX where ID=?"),
            {returnNo, issueNo});
    tx.commit();
}
