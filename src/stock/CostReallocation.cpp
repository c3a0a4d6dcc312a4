#include "stock/CostReallocation.h"

#include "core/db/WriteFailure.h"
#include "core/kinds/KindRegistry.h"
#include "stock/StockRows.h"
#include "stock/StockScales.h"

#include <QSqlQuery>

namespace {
constexpr int kMaxAttempts = 5;
constexpr int kLinePriceScale = 4;

struct Stop {
    QString reason;
};

// Inside the write transaction; a Stop leaves it to be rolled back.
std::optional<Stop> reallocate(Db &db, const KindFacts &kind, const QString &id, const QString &goods,
                               const Decimal &price, int priceDecimals, Decimal &fall)
{
    const StockEffect &effect = *kind.stockEffect;
    QStringList columns{QStringLiteral("ZJE")};
    for (const StockLeg &leg : effect.legs) columns << leg.warehouseColumn;
    // The header held first, as the posting's claim holds it: a cancel of
    // the audit waits for this, or this finds the document no longer audited.
    const auto head = db.firstRow(QStringLiteral("select ") + columns.join(u',') + QStringLiteral(" from ")
                                      + kind.headerTable() + QStringLiteral(" where ID=? and SH=?") + db.forUpdate(),
                                  {id, QStringLiteral("T")});
    if (!head) return Stop{NotAuditedText()};

    struct Line {
        int xh;
        Decimal amount;
    };
    QVector<Line> lines;
    fall = Decimal();
    QSqlQuery q = db.exec(QStringLiteral("select XH,SL,JE from ") + kind.lineTable()
                              + QStringLiteral(" where ID=? and SPBM=? order by XH"),
                          {id, goods});
    while (q.next()) {
        const Decimal quantity = Decimal::fromVariant(q.value(1), StockScale::Quantity);
        const Decimal amount = Decimal::fromVariant(q.value(2), StockScale::Amount);
        const Decimal d = (amount - quantity * price).round(2);
        lines.append({q.value(0).toInt(), (amount - d).round(2)});
        fall += d;
    }
    db.checkFetched(q);
    if (lines.isEmpty()) return std::nullopt;

    // The lines first: their triggers hold the kept stock sums
    // (core/accountset/KeptBalances.h) before the stock rows, in the order
    // a posting holds them, whose claim of the header moves those sums.
    for (const Line &line : lines)
        db.exec(QStringLiteral("update ") + kind.lineTable() + QStringLiteral(" set DJ=?,JE=? where ID=? and XH=?"),
                {price.toVariant(), line.amount.toVariant(), id, line.xh});
    const Decimal total = head->decimal(QStringLiteral("ZJE"), StockScale::Amount);
    db.exec(QStringLiteral("update ") + kind.headerTable() + QStringLiteral(" set ZJE=? where ID=?"),
            {(total - fall).round(2).toVariant(), id});

    QStringList warehouses;
    for (const StockLeg &leg : effect.legs) warehouses << head->text(leg.warehouseColumn);
    StockRows rows = LockStockRows(db, warehouses, kind.lineTable(), id, {goods});

    for (const StockLeg &leg : effect.legs) {
        const auto found = rows.find(StockKey(head->text(leg.warehouseColumn), goods));
        if (found == rows.end()) throw DbError(QStringLiteral("库存记录没有找到，请重试！"));
        StockRow &row = found->second;
        // What the audit added to the row fell by D: an increase takes D
        // away, a decrease gives it back.
        row.amount = (leg.sign > 0 ? row.amount - fall : row.amount + fall).round(StockScale::Amount);
        if (row.quantity > Decimal(0)) row.cost = row.amount.divided(row.quantity, priceDecimals);
        row.changed = true;
    }
    WriteStockRows(db, rows);
    return std::nullopt;
}
} // namespace

QString NotAuditedText() { return QStringLiteral("该单据已不是审核状态（可能已被其他用户取消审核），请重新汇总后再试！"); }

CostReallocationResult ReallocateCost(Db &db, const QString &code, const QString &documentId, const QString &goods,
                                      const Decimal &price, int priceDecimals)
{
    CostReallocationResult result;
    const KindFacts *kind = FindKindFacts(code);
    if (!kind || !kind->stockEffect || kind->stockEffect->flagOnly()) {
        result.reason = QStringLiteral("单据类型[%1]不影响库存！").arg(code);
        return result;
    }
    const Decimal linePrice = price.round(kLinePriceScale);
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        try {
            DbTransaction tx(db);
            Decimal fall;
            if (const std::optional<Stop> stop = reallocate(db, *kind, documentId, goods, linePrice, priceDecimals, fall)) {
                result.reason = stop->reason;
                return result;
            }
            tx.commit();
            result.ok = true;
            result.reason.clear();
            result.fall = fall;
            return result;
        } catch (const DbError &e) {
            result.reason = e.text();
            if (e.retryable() && attempt < kMaxAttempts && !db.inTransaction()) continue;
            return result;
        } catch (const std::exception &e) {
            result.reason = WriteFailureText(e);
            return result;
        }
    }
    return result;
}
