#include "documents/kinds/IssueRules.h"

#include "core/codes/CodeRoutines.h"

namespace IssueRules {

QVector<DbRow> goodsInWarehouse(const Db &db, const QString &warehouse, const QString &text, int mode,
                                bool allowNegativeStock)
{
    QString sql = QStringLiteral("select S.*,K.SL from BM_SP S ") + (allowNegativeStock ? QStringLiteral("left") : QStringLiteral("inner"))
        + QStringLiteral(" join (select SPBM,KCSL as SL from KC_KCDTB where CKBM=?")
        + (allowNegativeStock ? QString() : QStringLiteral(" and KCSL>0")) + QStringLiteral(") K on S.BM=K.SPBM where ");
    QVariantList params{warehouse};
    if (mode == 1) {
        sql += QStringLiteral("S.BM=?");
        params << text;
    } else {
        sql += QStringLiteral("(") + CodeEqualsSql(db, QStringLiteral("S.TM"), text) + QStringLiteral(" or ")
            + CodeEqualsSql(db, QStringLiteral("S.BM"), text) + QStringLiteral(" or ") + db.ciLike(QStringLiteral("S.JP"))
            + QStringLiteral(")");
        params << text << text << QLatin1Char('%') + text + QLatin1Char('%');
    }
    sql += QStringLiteral(" and S.QY_FLAG='T' order by S.LB,S.BM");
    return db.rows(sql, params);
}

Decimal averageCostPrice(const Db &db, const QString &warehouse, const QString &goods, const Decimal &referencePrice)
{
    if (!warehouse.isEmpty()) {
        const Decimal cost = Decimal::fromVariant(
            db.scalar(QStringLiteral("select CBJJ from KC_KCDTB where CKBM=? and SPBM=?"), {warehouse, goods}), 6);
        if (!cost.isZero()) return cost;
    }
    return referencePrice;
}

QVariant dueDate(const QDate &date, int periodDays)
{
    if (periodDays == 0 || !date.isValid()) return QVariant();
    return date.addDays(periodDays).startOfDay();
}

QVector<HeaderField> departmentHeader(const QString &recipientLabel)
{
    HeaderField dept = HeaderField::codeList(QStringLiteral("BMBM"), QStringLiteral("BMMC"), QStringLiteral("部门"),
                                             HeaderField::List::Departments, QStringLiteral("DBLookupComboboxEh_BM"),
                                             QStringLiteral("DBEdit_BMMC"), 120);
    HeaderField recipient = HeaderField::codeList(
        QStringLiteral("JSRBM"), QStringLiteral("JSRMC"), recipientLabel, HeaderField::List::Employees,
        QStringLiteral("DBLookupComboboxEh_JSR"), QStringLiteral("DBEdit_JSRMC"), 162);
    recipient.listFilterField = QStringLiteral("BMBM");
    HeaderField warehouse = HeaderField::codeList(
        QStringLiteral("CKBM"), QStringLiteral("CKMC"), QStringLiteral("仓库"), HeaderField::List::Warehouses,
        QStringLiteral("DBLookupComboboxEh_CK"), QStringLiteral("DBEdit_CKMC"), 111);
    warehouse.defaultValue = HeaderField::Default::DefaultWarehouse;
    HeaderField handler = HeaderField::codeList(
        QStringLiteral("JBRBM"), QStringLiteral("JBRMC"), QStringLiteral("经办人"), HeaderField::List::Employees,
        QStringLiteral("DBLookupComboboxEh_JBR"), QStringLiteral("DBEdit_JBRMC"), 161);
    handler.defaultValue = HeaderField::Default::Operator;
    return {HeaderField::date(QStringLiteral("DateTimePicker_RQ"), 102), dept, recipient, warehouse, handler};
}

} // namespace IssueRules
