#include "reports/stock/PeriodStatementRows.h"

#include "stock/StockScales.h"

namespace {
QVariant shown(const Decimal &d) { return d.isZero() ? QVariant() : d.toVariant(); }

// The column of each movement kind and side in 增减变动情况表.
struct KindColumn {
    const char *code;
    bool increase;
    const char *field;
};
constexpr KindColumn kKindColumns[] = {
    {"RKD", true, "RK"},  {"TKD", true, "TK"},  {"DBD", true, "DR"},  {"BYD", true, "BY"},  {"PDD", true, "PY"},
    {"CKD", false, "LY"}, {"THD", false, "TH"}, {"DBD", false, "DC"}, {"BSD", false, "BS"}, {"PDD", false, "PK"},
};

int kindColumn(const QString &code, bool increase)
{
    for (int i = 0; i < int(std::size(kKindColumns)); ++i)
        if (code == QLatin1String(kKindColumns[i].code) && increase == kKindColumns[i].increase) return i;
    return -1;
}

// The rows of a statement share one list of field names; each row only
// fills its values, by place.
QStringList goodsFields()
{
    return {QStringLiteral("SPBM"), QStringLiteral("SPMC"), QStringLiteral("SX01"), QStringLiteral("SX02"),
            QStringLiteral("JLDW")};
}

QVariantList goodsValues(const PeriodGoods &g, qsizetype fields)
{
    QVariantList values;
    values.reserve(fields);
    values << g.code << g.name << g.attr1 << g.attr2 << g.unit;
    return values;
}
} // namespace

QStringList StockAnalysisNumberFields()
{
    return {QStringLiteral("QCSL"), QStringLiteral("QCJE"), QStringLiteral("RKSL"), QStringLiteral("RKJE"),
            QStringLiteral("CKSL"), QStringLiteral("CKJE"), QStringLiteral("JCSL"), QStringLiteral("CBJJ"),
            QStringLiteral("JCJE"), QStringLiteral("KCSL"), QStringLiteral("KCCY")};
}

QVector<DbRow> StockAnalysisRows(const PeriodStatement &st, const StockAnalysisOptions &options)
{
    const QStringList fields = goodsFields() + StockAnalysisNumberFields() + QStringList{QStringLiteral("BZ")};
    const QString unknown = QStringLiteral("该编码在") + options.goodsTerm + QStringLiteral("资料表中不存在！");
    const QString unmoved = QStringLiteral("该编码在业务单据中不存在！");
    QVector<DbRow> rows;
    rows.reserve(st.goods.size());
    for (const PeriodGoods &g : st.goods) {
        QVariantList values = goodsValues(g, fields.size());
        const Decimal quantity = g.closingQuantity(), amount = g.closingAmount();
        values << shown(g.openingQuantity) << shown(g.openingAmount) << shown(g.increaseQuantity())
               << shown(g.increaseAmount()) << shown(g.decreaseQuantity()) << shown(g.decreaseAmount())
               << shown(quantity);
        // The average only over a stock above zero, a half rounding up.
        values << (quantity > Decimal(0) ? amount.divided(quantity, options.priceDecimals).toVariant() : QVariant());
        values << shown(amount);
        QVariant stock, difference;
        if (options.compareStock) {
            const Decimal current = g.stock.value_or(Decimal());
            stock = shown(current);
            difference = shown((current - quantity).round(options.qtyDecimals));
        }
        values << stock << difference;
        values << (!g.known ? unknown : !g.moved ? unmoved : QString());
        rows.append(DbRow(fields, values));
    }
    return rows;
}

QStringList ChangeKindFields()
{
    QStringList fields;
    for (const KindColumn &c : kKindColumns) fields << QLatin1String(c.field);
    return fields;
}

QVector<DbRow> ChangeStatementRows(const PeriodStatement &st, bool amounts)
{
    const QStringList fields = goodsFields() + QStringList{QStringLiteral("QC")} + ChangeKindFields()
        + QStringList{QStringLiteral("QM")};
    QVector<DbRow> rows;
    rows.reserve(st.goods.size());
    // Each movement's column on either side, found once for all goods.
    QVector<int> columnOf[2];
    for (const StockMovement &m : st.movements) {
        columnOf[0] << kindColumn(m.code, false);
        columnOf[1] << kindColumn(m.code, true);
    }
    for (const PeriodGoods &g : st.goods) {
        if (!g.moved) continue;
        QVariantList values = goodsValues(g, fields.size());
        values << shown(amounts ? g.openingAmount : g.openingQuantity);
        Decimal columns[std::size(kKindColumns)];
        for (int k = 0; k < st.movements.size(); ++k) {
            const MovementSide &side = g.sides[k];
            const int c = columnOf[side.increase ? 1 : 0][k];
            if (c >= 0) columns[c] += amounts ? side.amount : side.quantity;
        }
        Decimal closing = amounts ? g.openingAmount : g.openingQuantity;
        for (int c = 0; c < int(std::size(kKindColumns)); ++c) {
            values << shown(columns[c]);
            closing += kKindColumns[c].increase ? columns[c] : -columns[c];
        }
        values << shown(closing);
        rows.append(DbRow(fields, values));
    }
    return rows;
}
