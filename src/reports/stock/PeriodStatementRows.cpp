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

void appendNames(DbRow &row, const PeriodGoods &g)
{
    row.append(QStringLiteral("SPBM"), g.code);
    row.append(QStringLiteral("SPMC"), g.name);
    row.append(QStringLiteral("SX01"), g.attr1);
    row.append(QStringLiteral("SX02"), g.attr2);
    row.append(QStringLiteral("JLDW"), g.unit);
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
    QVector<DbRow> rows;
    rows.reserve(st.goods.size());
    for (const PeriodGoods &g : st.goods) {
        DbRow row;
        appendNames(row, g);
        const Decimal quantity = g.closingQuantity(), amount = g.closingAmount();
        row.append(QStringLiteral("QCSL"), shown(g.openingQuantity));
        row.append(QStringLiteral("QCJE"), shown(g.openingAmount));
        row.append(QStringLiteral("RKSL"), shown(g.increaseQuantity()));
        row.append(QStringLiteral("RKJE"), shown(g.increaseAmount()));
        row.append(QStringLiteral("CKSL"), shown(g.decreaseQuantity()));
        row.append(QStringLiteral("CKJE"), shown(g.decreaseAmount()));
        row.append(QStringLiteral("JCSL"), shown(quantity));
        // The average only over a stock above zero, a half rounding up.
        row.append(QStringLiteral("CBJJ"),
                   quantity > Decimal(0) ? amount.divided(quantity, options.priceDecimals).toVariant() : QVariant());
        row.append(QStringLiteral("JCJE"), shown(amount));
        QVariant stock, difference;
        if (options.compareStock) {
            const Decimal current = g.stock.value_or(Decimal());
            stock = shown(current);
            difference = shown((current - quantity).round(options.qtyDecimals));
        }
        row.append(QStringLiteral("KCSL"), stock);
        row.append(QStringLiteral("KCCY"), difference);
        QString memo;
        if (!g.known) memo = QStringLiteral("该编码在") + options.goodsTerm + QStringLiteral("资料表中不存在！");
        else if (!g.moved) memo = QStringLiteral("该编码在业务单据中不存在！");
        row.append(QStringLiteral("BZ"), memo);
        rows.append(row);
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
        DbRow row;
        appendNames(row, g);
        row.append(QStringLiteral("QC"), shown(amounts ? g.openingAmount : g.openingQuantity));
        Decimal columns[std::size(kKindColumns)];
        for (int k = 0; k < st.movements.size(); ++k) {
            const MovementSide &side = g.sides[k];
            const int c = columnOf[side.increase ? 1 : 0][k];
            if (c >= 0) columns[c] += amounts ? side.amount : side.quantity;
        }
        Decimal closing = amounts ? g.openingAmount : g.openingQuantity;
        for (int c = 0; c < int(std::size(kKindColumns)); ++c) {
            row.append(QLatin1String(kKindColumns[c].field), shown(columns[c]));
            closing += kKindColumns[c].increase ? columns[c] : -columns[c];
        }
        row.append(QStringLiteral("QM"), shown(closing));
        rows.append(row);
    }
    return rows;
}
