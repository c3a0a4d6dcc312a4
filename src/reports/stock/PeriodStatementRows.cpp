/*
 * Builds the report rows of the two period statements from a PeriodStatement. Each goods item
 * becomes one DbRow whose values are appended in exactly the order of a field list built
 * beforehand, so names and values pair by position. Stock analysis rows carry the opening, the
 * movements, the closing with its average, the optional current stock and a remark. Change rows
 * spread each item's movement sides into columns taken from the movements' statement columns. Zero
 * values become nulls so their cells show empty.
 */
#include "reports/stock/PeriodStatementRows.h"

#include "stock/StockScales.h"

#include <algorithm>

namespace {
// A zero becomes a null QVariant, which leaves the cell empty; any other value is passed on as it
// is.
QVariant shown(const Decimal &d) { return d.isZero() ? QVariant() : d.toVariant(); }

// The index of the field among the columns; -1 for none.
int columnOf(const QVector<StatementColumn> &columns, const QString &field)
{
    // A linear search where the first column with the field wins, so callers also use it as a
    // membership test.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field == field) return i;
    return -1;
}

// The rows of a statement share one list of field names; each row only
// fills its values, by place.
QStringList goodsFields()
{
    return {QStringLiteral("SPBM"), QStringLiteral("SPMC"), QStringLiteral("SX01"), QStringLiteral("SX02"),
            QStringLiteral("JLDW")};
}

// Reserves room for the whole row because callers keep appending to the same list; the five values
// follow the order of goodsFields.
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
    // Seventeen names: 5 goods fields, 11 number fields and BZ. The values below must be appended
    // in this same order, one per name, even when the two stock columns are unused.
    const QStringList fields = goodsFields() + StockAnalysisNumberFields() + QStringList{QStringLiteral("BZ")};
    const QString unknown = QStringLiteral("该编码在") + options.goodsTerm + QStringLiteral("资料表中不存在！");
    const QString unmoved = QStringLiteral("该编码在业务单据中不存在！");
    QVector<DbRow> rows;
    rows.reserve(st.goods.size());
    for (const PeriodGoods &g : st.goods) {
        QVariantList values = goodsValues(g, fields.size());
        const Decimal quantity = g.closingQuantity(), amount = g.closingAmount();
        // QCSL through JCSL. The closing quantity is computed once and reused for CBJJ and KCCY:
        // an amount of 10 over a quantity of 3 at two price decimals gives 3.33, and a quantity of
        // zero or below leaves CBJJ empty.
        values << shown(g.openingQuantity) << shown(g.openingAmount) << shown(g.increaseQuantity())
               << shown(g.increaseAmount()) << shown(g.decreaseQuantity()) << shown(g.decreaseAmount())
               << shown(quantity);
        // The average only over a stock above zero, a half rounding up.
        values << (quantity > Decimal(0) ? amount.divided(quantity, options.priceDecimals).toVariant() : QVariant());
        values << shown(amount);
        QVariant stock, difference;
        // Without compareStock both values stay null but are still appended, which keeps BZ in its
        // place. An item with no stock value counts as 0, so a stock of 8 against a closing
        // quantity of 10 gives a KCCY of −2.
        if (options.compareStock) {
            const Decimal current = g.stock.value_or(Decimal());
            stock = shown(current);
            difference = shown((current - quantity).round(options.qtyDecimals));
        }
        values << stock << difference;
        // An unknown code takes precedence over an unmoved one; a known item that moved gets an
        // empty remark.
        values << (!g.known ? unknown : !g.moved ? unmoved : QString());
        rows.append(DbRow(fields, values));
    }
    return rows;
}

QVector<StatementColumn> ChangeColumns(const QVector<StockMovement> &movements)
{
    QVector<StatementColumn> columns;
    for (const StockMovement &m : movements) {
        // The opening stock movement adds no column, because its value has its own QC field in
        // ChangeStatementRows.
        if (m.code == OpeningStockCode()) continue;
        // A field already taken keeps the column of the first movement that listed it, so
        // movements that share a field share one column.
        for (const StatementColumn &c : m.statementColumns)
            if (columnOf(columns, c.field) < 0) columns << c;
    }
    // The sort is stable, so columns with an equal place keep the order the movements gave them.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const StatementColumn &a, const StatementColumn &b) { return a.place < b.place; });
    return columns;
}

QVector<StatementColumn> ChangeColumns() { return ChangeColumns(StockMovements()); }

QStringList ChangeKindFields()
{
    QStringList fields;
    for (const StatementColumn &c : ChangeColumns()) fields << c.field;
    return fields;
}

QVector<DbRow> ChangeStatementRows(const PeriodStatement &st, bool amounts)
{
    const QVector<StatementColumn> kinds = ChangeColumns(st.movements);
    QStringList kindFields;
    for (const StatementColumn &c : kinds) kindFields << c.field;
    const QStringList fields = goodsFields() + QStringList{QStringLiteral("QC")} + kindFields
        + QStringList{QStringLiteral("QM")};
    QVector<DbRow> rows;
    rows.reserve(st.goods.size());
    // Each movement's column on either side, found once for all goods.
    QVector<int> columnOfSide[2];
    for (const StockMovement &m : st.movements) {
        // Index 0 holds the decrease column and index 1 the increase column, with -1 when the
        // movement has no column on that side. If a movement lists two columns on one side, the
        // later one wins.
        int side[2] = {-1, -1};
        for (const StatementColumn &c : m.statementColumns) side[c.increase ? 1 : 0] = columnOf(kinds, c.field);
        columnOfSide[0] << side[0];
        columnOfSide[1] << side[1];
    }
    for (const PeriodGoods &g : st.goods) {
        // Goods without any movement get no row in this statement.
        if (!g.moved) continue;
        QVariantList values = goodsValues(g, fields.size());
        values << shown(amounts ? g.openingAmount : g.openingQuantity);
        QVector<Decimal> columns(kinds.size());
        // k indexes st.movements, the same order columnOfSide was filled in. Sides whose movement
        // has no column on that side are dropped, and several movements that map to one column add
        // up.
        for (const auto &[k, side] : g.sides) {
            const int c = columnOfSide[side.increase ? 1 : 0][k];
            if (c >= 0) columns[c] += amounts ? side.amount : side.quantity;
        }
        // The closing is the opening plus each increase column minus each decrease column: an
        // opening of 5, an increase column of 3 and a decrease column of 2 give 6.
        Decimal closing = amounts ? g.openingAmount : g.openingQuantity;
        for (int c = 0; c < kinds.size(); ++c) {
            values << shown(columns[c]);
            closing += kinds[c].increase ? columns[c] : -columns[c];
        }
        values << shown(closing);
        rows.append(DbRow(fields, values));
    }
    return rows;
}
