/*
 * Builds parameterised SQL over the goods table BM_SP and the stock table KC_KCDTB for documents
 * bound to one warehouse. lookup joins goods to one warehouse's stock rows; the join type and a
 * positive-quantity filter depend on whether negative stock is allowed. linePrice and quantityText
 * read single values for a warehouse and goods pair. wholeStockLines turns each positive stock row
 * into a document line map. The warehouse is always bound as a parameter; only the search
 * condition and the LIKE expression come from helpers.
 */
#include "documents/kinds/WarehouseStock.h"

#include "core/db/LikeLiteral.h"
#include "core/codes/SearchConditions.h"
#include "core/numbers/Rounding.h"

namespace WarehouseStock {

// The text is escaped before % is appended, so "A1" matches "A1" and "A102", and a % typed in the
// text matches only itself.
QString startsWithPattern(const QString &text) { return LikeLiteral(text) + QLatin1Char('%'); }

QVector<DbRow> lookup(Db &db, const QString &warehouse, const QString &text, int mode, bool allowNegativeStock)
{
    // The left join keeps goods that have no stock row; their SL is then null.
    const QString join = allowNegativeStock ? QStringLiteral(" left join ") : QStringLiteral(" inner join ");
    QString sql = QStringLiteral("select S.*, K.KCSL as SL from BM_SP S") + join
        + QStringLiteral("KC_KCDTB K on K.SPBM=S.BM and K.CKBM=? where ");
    // The warehouse is the first parameter because its ? comes before those of the WHERE clause.
    QVariantList params{warehouse};
    if (mode == 1) {
        sql += QStringLiteral("S.BM=?");
        params << text;
    } else {
        const SqlCondition named = GoodsCodeOrInitials(db, text, QStringLiteral("S"));
        sql += named.sql;
        params += named.params;
    }
    sql += QStringLiteral(" and S.QY_FLAG='T'");
    // Excludes zero and negative stock, and with the inner join no null quantity can remain.
    if (!allowNegativeStock) sql += QStringLiteral(" and K.KCSL>0");
    return db.rows(sql + QStringLiteral(" order by S.LB,S.BM"), params);
}

Decimal linePrice(Db &db, const QString &warehouse, const QString &goods, const Decimal &goodsPrice)
{
    // Example: with no row or a CBJJ of 0, a goodsPrice of 8 gives 8; a CBJJ of 7.25 gives 7.25
    // whatever the goods price.
    const QVariant cost = db.scalar(QStringLiteral("select CBJJ from KC_KCDTB where CKBM=? and SPBM=?"), {warehouse, goods});
    const Decimal c = Decimal::fromVariant(cost, 6);
    return c.isZero() ? goodsPrice : c;
}

QString quantityText(Db &db, const QString &warehouse, const QString &goods)
{
    // sum is null when the warehouse has no row, so no row yields the empty text rather than "0".
    const QVariant qty =
        db.scalar(QStringLiteral("select sum(KCSL) from KC_KCDTB where CKBM=? and SPBM=?"), {warehouse, goods});
    if (!qty.isValid() || qty.isNull()) return {};
    // Read to 4 decimals and printed plainly, so 3.5000 becomes "3.5".
    return Decimal::fromVariant(qty, 4).toPlainString();
}

QVector<QVariantMap> wholeStockLines(Db &db, const QString &warehouse, const QString &category,
                                     QStringList &refusals)
{
    QString sql = QStringLiteral("select S.BM,S.TM,S.MC,S.SX01,S.SX02,S.SX03,S.SX04,S.JLDW,S.DJ,K.KCSL,K.CBJJ "
                                 "from KC_KCDTB K, BM_SP S where K.SPBM=S.BM and K.CKBM=?");
    QVariantList params{warehouse};
    // An empty category or a bare "%" adds no category filter.
    if (!category.isEmpty() && category != QLatin1String("%")) {
        sql += QStringLiteral(" and ") + db.likeLiteral(QStringLiteral("S.LB"));
        params << startsWithPattern(category);
    }
    // Zero and negative stock is skipped, so each line has a positive quantity.
    sql += QStringLiteral(" and K.KCSL>0 order by K.SPBM");
    QVector<QVariantMap> lines;
    for (const DbRow &r : db.rows(sql, params)) {
        const Decimal qty = r.decimal(QStringLiteral("KCSL"), 4);
        const Decimal cost = r.decimal(QStringLiteral("CBJJ"), 6);
        // Example: CBJJ 0, DJ 8 and KCSL 3 give the price 8 and JE 24.
        const Decimal price = cost > Decimal() ? cost : r.decimal(QStringLiteral("DJ"), 6);
        lines.append({{QStringLiteral("SPBM"), r.value(QStringLiteral("BM"))},
                      {QStringLiteral("SPTM"), r.value(QStringLiteral("TM"))},
                      {QStringLiteral("SPMC"), r.value(QStringLiteral("MC"))},
                      {QStringLiteral("SX01"), r.value(QStringLiteral("SX01"))},
                      {QStringLiteral("SX02"), r.value(QStringLiteral("SX02"))},
                      {QStringLiteral("SX03"), r.value(QStringLiteral("SX03"))},
                      {QStringLiteral("SX04"), r.value(QStringLiteral("SX04"))},
                      {QStringLiteral("JLDW"), r.value(QStringLiteral("JLDW"))},
                      {QStringLiteral("SL"), qty.toVariant()},
                      {QStringLiteral("DJ"), price.toVariant()},
                      {QStringLiteral("JE"), Round2(QStringLiteral("金额"), qty * price, refusals).toVariant()}});
    }
    return lines;
}

} // namespace WarehouseStock
