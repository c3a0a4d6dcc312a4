/*
 * Builds stocktake lines as maps keyed by column name, either from the warehouse's preparation
 * sheet (PDD_FB) compared with its stock rows (KC_KCDTB), or from stock alone filtered by
 * category, location prefix and sign of quantity. Both generators fill the goods columns through
 * one helper, and they read quantity, unit cost and amount with the same constants that bookValues
 * uses for a single goods item. difference gives the signed gap and its Round2 amount, keeping the
 * first refusal Round2 reports. uncountedGoods and firstDuplicate are standalone checks that share
 * no state with the generators.
 */
#include "documents/kinds/StocktakeRules.h"

#include "core/numbers/Rounding.h"
#include "documents/kinds/WarehouseStock.h"

#include <QHash>
#include <QMap>

namespace Stocktake {

namespace {
// Passed to Round2 as the label of every difference amount it rounds.
const QString kAmountLabel = QStringLiteral("盈亏金额");

// The second argument of each decimal read of a quantity, unit cost or amount column, kept in one
// place so that the generators and bookValues read these columns alike.
constexpr int kQty = 4, kCost = 6, kAmount = 2;

// Copies the goods columns that both generators share into a new line. Only the code, barcode and
// name come from columns whose names differ by source: SPBM/SPTM/SPMC on the sheet, BM/TM/MC in
// the goods table.
QVariantMap goodsColumns(const DbRow &r, const QString &code, const QString &barcode, const QString &name)
{
    return {{QStringLiteral("SPBM"), r.value(code)},
            {QStringLiteral("SPTM"), r.value(barcode)},
            {QStringLiteral("SPMC"), r.value(name)},
            {QStringLiteral("SX01"), r.value(QStringLiteral("SX01"))},
            {QStringLiteral("SX02"), r.value(QStringLiteral("SX02"))},
            {QStringLiteral("SX03"), r.value(QStringLiteral("SX03"))},
            {QStringLiteral("SX04"), r.value(QStringLiteral("SX04"))},
            {QStringLiteral("JLDW"), r.value(QStringLiteral("JLDW"))},
            {QStringLiteral("HWBH"), r.value(QStringLiteral("HWBH"))}};
}
} // namespace

// Reads the warehouse's one stock row for the goods. When there is no such row, hasRow stays false
// and the three values stay default-constructed Decimals.
BookValues bookValues(Db &db, const QString &warehouse, const QString &goods)
{
    BookValues b;
    const auto row = db.firstRow(QStringLiteral("select KCSL,KCJE,CBJJ from KC_KCDTB where CKBM=? and SPBM=?"),
                                 {warehouse, goods});
    if (!row) return b;
    b.hasRow = true;
    b.quantity = row->decimal(QStringLiteral("KCSL"), kQty);
    b.amount = row->decimal(QStringLiteral("KCJE"), kAmount);
    b.cost = row->decimal(QStringLiteral("CBJJ"), kCost);
    return b;
}

// A missing book counts as zero: book nullopt, counted 5 and value 2.5 give quantity 5 and amount
// Round2(12.5). Only the first refusal is kept; with none, value(0) of an empty list is an empty
// string, so refusal stays empty.
Difference difference(const std::optional<Decimal> &book, const Decimal &counted, const Decimal &value)
{
    Difference d;
    d.quantity = counted - book.value_or(Decimal());
    QStringList refusals;
    d.amount = Round2(kAmountLabel, d.quantity * value, refusals);
    d.refusal = refusals.value(0);
    return d;
}

QVector<QVariantMap> linesFromSheet(Db &db, const QString &warehouse, QStringList &refusals)
{
    // One read of the sheet with each row's stock: rows of one goods item
    // are summed, so a goods counted on several rows (two counters, two
    // counting runs) is compared once with its whole book quantity.
    const QVector<DbRow> rows = db.rows(
        QStringLiteral("select F.SPBM,F.SPTM,F.SPMC,F.SX01,F.SX02,F.SX03,F.SX04,F.JLDW,F.HWBH,F.SPSL,"
                       "K.KCSL,K.KCJE,K.CBJJ,K.SPBM as KSPBM from PDD_FB F left join KC_KCDTB K "
                       "on K.CKBM=F.CKBM and K.SPBM=F.SPBM where F.CKBM=? order by F.XH,F.ID"),
        {warehouse});
    QVector<int> order;            // first row of each goods, in sheet order
    QHash<QString, int> firstRow;  // goods -> index into rows
    // Total count per goods code: rows counting 3 and 2 of the same goods give 5.
    QHash<QString, Decimal> counted;
    for (int i = 0; i < rows.size(); ++i) {
        const QString goods = rows[i].text(QStringLiteral("SPBM"));
        // Rows without a goods code are skipped entirely, so they neither open a line nor add to a
        // count.
        if (goods.trimmed().isEmpty()) continue;
        if (!firstRow.contains(goods)) {
            firstRow.insert(goods, i);
            order << i;
        }
        counted[goods] += rows[i].decimal(QStringLiteral("SPSL"), kQty);
    }
    QVector<QVariantMap> lines;
    for (int i : order) {
        const DbRow &r = rows[i];
        const QString goods = r.text(QStringLiteral("SPBM"));
        // KSPBM is the stock row's own key from the left join, so a null marks a goods item the
        // warehouse holds no stock row for, as opposed to a stock row holding 0.
        const bool hasStock = !r.value(QStringLiteral("KSPBM")).isNull();
        // Book quantity and cost are read from the goods' first sheet row.
        const Decimal book = r.decimal(QStringLiteral("KCSL"), kQty);
        const Decimal count = counted.value(goods);
        // A goods item whose summed count equals its book quantity makes no line.
        if (book == count) continue;
        const Decimal cost = r.decimal(QStringLiteral("CBJJ"), kCost);
        QVariantMap line = goodsColumns(r, QStringLiteral("SPBM"), QStringLiteral("SPTM"), QStringLiteral("SPMC"));
        // FLAG T marks a line made from the sheet; linesFromStock writes F.
        line.insert(QStringLiteral("FLAG"), QStringLiteral("T"));
        line.insert(QStringLiteral("DJ"), cost.toVariant());
        line.insert(QStringLiteral("SPSL"), count.toVariant());
        // A book quantity of 0 leaves the book columns empty.
        const std::optional<Decimal> bookShown = book.isZero() ? std::nullopt : std::optional<Decimal>(book);
        // The difference is priced at the stock's unit cost: book 10, counted 7 and cost 2.5 give
        // quantity -3 and amount -7.5.
        const Difference d = difference(bookShown, count, cost);
        // A refused amount still produces its line; the refusal is only collected for the caller.
        if (!d.refusal.isEmpty()) refusals << d.refusal;
        line.insert(QStringLiteral("SL"), d.quantity.toVariant());
        line.insert(QStringLiteral("JE"), d.amount.toVariant());
        if (bookShown) {
            line.insert(QStringLiteral("ZMSL"), book.toVariant());
            // KCJE is set only when a stock row exists, so a line never shows an amount from a
            // stock row that the join did not find.
            if (hasStock) line.insert(QStringLiteral("KCJE"), r.decimal(QStringLiteral("KCJE"), kAmount).toVariant());
        }
        lines << line;
    }
    return lines;
}

// Makes one line per stock row joined to its goods, with the counted quantity set equal to the
// book quantity so that the line starts with no difference. Filter terms are appended in order,
// and their parameters follow the warehouse in the same order.
QVector<QVariantMap> linesFromStock(Db &db, const QString &warehouse, const StockFilter &filter)
{
    QString sql = QStringLiteral("select S.BM,S.TM,S.MC,S.SX01,S.SX02,S.SX03,S.SX04,S.JLDW,S.HWBH,K.KCSL,K.KCJE,K.CBJJ "
                                 "from BM_SP S, KC_KCDTB K where S.BM=K.SPBM and K.CKBM=?");
    QVariantList params{warehouse};
    // By default only positive stock is listed; withNonPositive also brings rows of zero or
    // negative quantity.
    if (!filter.withNonPositive) sql += QStringLiteral(" and K.KCSL>0");
    if (!filter.locationPrefix.isEmpty()) {
        // startsWithPattern supplies the like pattern; the escape clause makes backslash its
        // escape character.
        sql += QStringLiteral(" and S.HWBH like ? escape '\\'");
        params << WarehouseStock::startsWithPattern(filter.locationPrefix);
    }
    // A category of "%" means all goods, the same as an empty one, so no term is added.
    if (!filter.category.isEmpty() && filter.category != QLatin1String("%")) {
        sql += QStringLiteral(" and S.LB like ? escape '\\'");
        params << WarehouseStock::startsWithPattern(filter.category);
    }
    // Ordered by category, then code, the same order that uncountedGoods uses.
    sql += QStringLiteral(" order by S.LB,S.BM");
    QVector<QVariantMap> lines;
    const QVector<DbRow> rows = db.rows(sql, params);
    lines.reserve(rows.size());
    for (const DbRow &r : rows) {
        QVariantMap line = goodsColumns(r, QStringLiteral("BM"), QStringLiteral("TM"), QStringLiteral("MC"));
        const QVariant qty = r.decimal(QStringLiteral("KCSL"), kQty).toVariant();
        line.insert(QStringLiteral("DJ"), r.decimal(QStringLiteral("CBJJ"), kCost).toVariant());
        line.insert(QStringLiteral("ZMSL"), qty);
        line.insert(QStringLiteral("SPSL"), qty);
        line.insert(QStringLiteral("KCJE"), r.decimal(QStringLiteral("KCJE"), kAmount).toVariant());
        line.insert(QStringLiteral("FLAG"), QStringLiteral("F"));
        lines << line;
    }
    return lines;
}

// Lists stocked goods of the warehouse that have no counted row. With fromSheet true the check is
// against the warehouse's PDD_FB rows; otherwise it is against the stored PDD_MX lines of
// stocktakeNo. No quantity filter applies here, so zero and negative stock also appear.
QVector<DbRow> uncountedGoods(Db &db, bool fromSheet, const QString &warehouse, const QString &stocktakeNo,
                              const StockFilter &filter)
{
    QString sql = QStringLiteral("select S.BM,S.TM,S.MC,S.SX01,S.SX02,S.SX03,S.SX04,S.JLDW,K.KCSL,K.CBJJ,K.KCJE,S.HWBH "
                                 "from BM_SP S, KC_KCDTB K where S.BM=K.SPBM");
    QVariantList params;
    if (!filter.locationPrefix.isEmpty()) {
        sql += QStringLiteral(" and S.HWBH like ? escape '\\'");
        params << WarehouseStock::startsWithPattern(filter.locationPrefix);
    }
    if (!filter.category.isEmpty() && filter.category != QLatin1String("%")) {
        sql += QStringLiteral(" and S.LB like ? escape '\\'");
        params << WarehouseStock::startsWithPattern(filter.category);
    }
    // The warehouse parameter follows the filter parameters because its term is appended after
    // theirs, and placeholders bind in text order.
    sql += QStringLiteral(" and K.CKBM=?");
    params << warehouse;
    // "not exists", not "not in": a counted row without goods must not
    // empty the list.
    if (fromSheet) {
        sql += QStringLiteral(" and not exists (select 1 from PDD_FB F where F.CKBM=? and F.SPBM=K.SPBM)");
        params << warehouse;
    } else {
        sql += QStringLiteral(" and not exists (select 1 from PDD_MX M where M.ID=? and M.SPBM=K.SPBM)");
        params << stocktakeNo;
    }
    sql += QStringLiteral(" order by S.LB,S.BM");
    return db.rows(sql, params);
}

// Walks the lines in the order given, remembering each code's first index, and returns at the
// first code met a second time. Codes compare exactly, letter case included: (0,A),(1,B),(2,A)
// gives A, 0 and 2, and any later A is never reached.
Duplicate firstDuplicate(const QVector<QPair<int, QString>> &lines)
{
    QHash<QString, int> seen;
    for (const auto &[index, goods] : lines) {
        const auto it = seen.constFind(goods);
        if (it != seen.constEnd()) return {goods, it.value(), index};
        seen.insert(goods, index);
    }
    return {};
}

} // namespace Stocktake
