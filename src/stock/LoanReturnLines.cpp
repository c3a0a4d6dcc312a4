/*
 * Compares a return's lines with those of the loan issue (CKD_MX), each summed per goods code. It
 * reports the first goods in code order whose quantity or amount differs, with the return's first
 * line number for that goods.
 */
#include "stock/LoanReturnLines.h"

#include "stock/StockScales.h"

#include <QMap>
#include <QSqlQuery>

namespace {
struct Totals {
    Decimal quantity;
    Decimal amount;
    int firstXh = 0;
    // Equality ignores firstXh, which only locates the line to point at.
    bool operator==(const Totals &o) const { return quantity == o.quantity && amount == o.amount; }
};

QMap<QString, Totals> totalsByGoods(const Db &db, const QString &table, const QString &id)
{
    QMap<QString, Totals> totals;
    QSqlQuery q = db.exec(QStringLiteral("select SPBM,SL,JE,XH from ") + table + QStringLiteral(" where ID=? order by XH"), {id});
    while (q.next()) {
        const QString goods = q.value(0).toString();
        if (goods.isEmpty()) continue;
        Totals &t = totals[goods];
        t.quantity += Decimal::fromVariant(q.value(1), StockScale::Quantity);
        t.amount += Decimal::fromVariant(q.value(2), StockScale::Amount);
        // The lines come in XH order, so the first XH kept for a goods is its lowest.
        if (t.firstXh == 0) t.firstXh = q.value(3).toInt();
    }
    db.checkFetched(q);
    return totals;
}
} // namespace

std::optional<LoanReturnDifference> LoanReturnDiffers(const Db &db, const QString &returnTable, const QString &returnId,
                                                      const QString &loanId)
{
    const QMap<QString, Totals> returned = totalsByGoods(db, returnTable, returnId);
    const QMap<QString, Totals> lent = totalsByGoods(db, QStringLiteral("CKD_MX"), loanId);
    // The keys of both maps are merged and sorted. A goods missing on one side compares against
    // zero totals, so goods lent but not returned, or returned but not lent, both count as
    // differing.
    QStringList goods = returned.keys() + lent.keys();
    goods.sort();
    for (const QString &code : goods) {
        const Totals back = returned.value(code), out = lent.value(code);
        if (!(back == out)) return LoanReturnDifference{code, back.firstXh};
    }
    return std::nullopt;
}

QString LoanReturnDiffersText(const QString &loanId, const QString &goods, const QString &goodsTerm)
{
    return QStringLiteral("该单是领用出库单(") + loanId + QStringLiteral(")的归还，必须如数归还出库单的全部明细；") + goodsTerm
        + QStringLiteral("[") + goods + QStringLiteral("]的数量或金额与出库单不符！");
}
