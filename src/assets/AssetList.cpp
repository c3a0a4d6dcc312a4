/*
 * Builds the select statements and grid columns shared by the asset lists. Each statement puts
 * kSelect, which ends in "where ", before a condition text starting with "1=1", then appends the
 * caller's order. The names of the code columns come from correlated subqueries, so a code missing
 * from its table shows a null name. AssetListColumns picks column definitions out of one fixed
 * list, and FindAssetRow searches a model built from them.
 */
#include "assets/AssetList.h"

#include "core/grid/GridModel.h"

namespace {
// The register's columns with the names of the codes beside them, read for
// each row from its code table.
const QString kSelect = QStringLiteral(
    "select Z.BM,Z.MC,Z.XHGG,Z.SCCJ,Z.CFWZ,Z.LB,Z.ZJFS,Z.SYZT,Z.RZRQ,Z.SYNX,Z.JLDW,Z.SL,Z.YZ,Z.SYBM,Z.SYR,Z.BXQX,"
    "Z.ZX,Z.BZ,Z.XZ,"
    "(select MC from BM_ZJFS where BM=Z.ZJFS) as ZJFSMC,(select MC from BM_SYZT where BM=Z.SYZT) as SYZTMC,"
    "(select MC from BM_JLDW where BM=Z.JLDW) as JLDWMC,(select MC from BM_BM where BM=Z.SYBM) as SYBMMC "
    "from GDZC_ZB Z where ");
} // namespace

SqlCondition AssetListStatement(const Db &db, const AssetConditions &conditions, const QString &order)
{
    SqlCondition s = AssetConditionSql(db, conditions);
    // kSelect ends with "where " and the condition text starts with "1=1", so they join directly.
    s.sql = kSelect + s.sql + QStringLiteral(" order by ") + order;
    return s;
}

SqlCondition AssetListStatement(const SqlCondition &where, const QString &order)
{
    // The condition's text must consist of " and ..." terms; its parameters are passed on in their
    // order.
    return {kSelect + QStringLiteral("1=1") + where.sql + QStringLiteral(" order by ") + order, where.params};
}

QVector<GridColumn> AssetListColumns(const QStringList &fields)
{
    // Every text column of the list is read-only and gets only a title and a width.
    const auto text = [](const QString &f, const QString &t, int w) { return GridColumn::text(f, t).withWidth(w); };
    const QVector<GridColumn> all{
        text(QStringLiteral("BM"), QStringLiteral("固定资产编号"), 100),
        text(QStringLiteral("MC"), QStringLiteral("固定资产名称"), 140),
        text(QStringLiteral("XHGG"), QStringLiteral("型号规格"), 100),
        text(QStringLiteral("SCCJ"), QStringLiteral("生产厂家"), 160),
        text(QStringLiteral("CFWZ"), QStringLiteral("存放位置"), 90),
        text(QStringLiteral("ZJFSMC"), QStringLiteral("增加方式"), 60),
        text(QStringLiteral("SYZTMC"), QStringLiteral("使用状态"), 60),
        GridColumn::date(QStringLiteral("RZRQ"), QStringLiteral("入帐日期")).withWidth(85),
        GridColumn::decimal(QStringLiteral("SYNX"), QStringLiteral("使用年限"), 2).withWidth(60),
        text(QStringLiteral("JLDWMC"), QStringLiteral("计量单位"), 60),
        GridColumn::decimal(QStringLiteral("SL"), QStringLiteral("数量"), 2).withWidth(60),
        GridColumn::decimal(QStringLiteral("YZ"), QStringLiteral("原值"), 2).withWidth(90),
        text(QStringLiteral("SYBMMC"), QStringLiteral("使用部门"), 90),
        text(QStringLiteral("SYR"), QStringLiteral("使用人"), 60),
        text(QStringLiteral("BXQX"), QStringLiteral("保修期限"), 60),
        GridColumn::text(QStringLiteral("ZX"), QStringLiteral("在修"), 1).asCheckBox().withWidth(40),
        text(QStringLiteral("BZ"), QStringLiteral("备注"), 160),
    };
    // No fields given: every column, in the order of all.
    if (fields.isEmpty()) return all;
    QVector<GridColumn> chosen;
    // The result follows the order of fields; a field not in all is dropped, and a field named
    // twice appears twice.
    for (const QString &f : fields)
        for (const GridColumn &c : all)
            if (c.field == f) chosen << c;
    return chosen;
}

int FindAssetRow(const GridModel &model, const QString &number)
{
    const int column = model.columnIndex(QStringLiteral("BM"));
    // -1 when the model has no BM column.
    if (column < 0) return -1;
    for (int r = 0; r < model.rowCount(); ++r)
        if (model.value(r, column).toString().compare(number, Qt::CaseInsensitive) == 0) return r;
    return -1;
}
