/*
 * Computes one stock row's quantity, amount and average cost from the audited movements of its
 * goods in exactly that warehouse. It writes them only when they still match the figures the
 * caller confirmed. figuresOf is the single computation used both for the figures shown and for
 * the recheck inside the write transaction, where the row is first created if missing and then
 * locked. UpdateStockFromLedger retries retryable database errors up to five attempts.
 */
#include "stock/LedgerStockUpdate.h"

#include "core/db/WriteFailure.h"
#include "stock/GoodsMovements.h"
#include "stock/StockScales.h"

namespace {
constexpr int kMaxAttempts = 5;

// A quantity this small has no average cost.
const Decimal kCostQuantity = *Decimal::parse(u"0.0001");

// The one computation of what is asked and what is written; `lock` takes
// the row for the write.
LedgerStockFigures figuresOf(const Db &db, const QString &warehouse, const QString &goods, const QDate &start,
                             const QDate &end, int priceDecimals, bool lock)
{
    // Only CBJJ is read: it is the fallback cost when the balance quantity is too small to
    // average.
    const auto row = db.firstRow(QStringLiteral("select CBJJ from KC_KCDTB where CKBM=? and SPBM=?")
                                     + (lock ? db.forUpdate() : QString()),
                                 {warehouse, goods});
    const StockBalance balance =
        SumMovements(db, GoodsMovementsStatement(goods, start, end, ExactWarehouse(warehouse)));
    LedgerStockFigures f;
    f.quantity = balance.quantity;
    f.amount = balance.amount;
    // Above 0.0001 the cost is amount / quantity; for example 10 units worth 25.00 at 2 price
    // decimals give 2.50. At or below it, zero and negative included, the row's CBJJ is kept, or 0
    // when there is no row.
    f.cost = balance.quantity > kCostQuantity
                 ? balance.amount.divided(balance.quantity, priceDecimals)
                 : (row ? row->decimal(QStringLiteral("CBJJ"), StockScale::Cost) : Decimal());
    f.cost = f.cost.round(StockScale::Cost);
    return f;
}
} // namespace

LedgerStockFigures ReadLedgerStockFigures(const Db &db, const QString &warehouse, const QString &goods,
                                          const QDate &start, const QDate &end, int priceDecimals)
{
    return figuresOf(db, warehouse, goods, start, end, priceDecimals, false);
}

LedgerStockUpdateResult UpdateStockFromLedger(Db &db, const QString &warehouse, const QString &goods,
                                              const QDate &start, const QDate &end, int priceDecimals,
                                              const LedgerStockFigures &confirmed)
{
    LedgerStockUpdateResult result;
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        try {
            DbTransaction tx(db);
            // The row first, locked: a posting of the goods into the warehouse
            // waits until this write has committed and then adds to it.
            db.exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) values (?,?,0,0,0) "
                                   "on conflict (CKBM,SPBM) do nothing"),
                    {warehouse, goods});
            const LedgerStockFigures now = figuresOf(db, warehouse, goods, start, end, priceDecimals, true);
            result.reason.clear();
            result.figures = now;
            // Any difference in quantity, cost or amount means the balance moved after the figures
            // were confirmed; the caller gets the new figures to ask again.
            if (!(now == confirmed)) {
                result.changed = true;
                return result; // rolled back: the row made above goes too
            }
            db.exec(QStringLiteral("update KC_KCDTB set KCSL=?,KCJE=?,CBJJ=? where CKBM=? and SPBM=?"),
                    {now.quantity.toVariant(), now.amount.toVariant(), now.cost.toVariant(), warehouse, goods});
            tx.commit();
            result.ok = true;
            return result;
        } catch (const DbError &e) {
            result.reason = e.text();
            // A retry happens only when db reports no transaction still open after the failure,
            // and only up to five attempts; otherwise the last error text is returned.
            if (e.retryable() && attempt < kMaxAttempts && !db.inTransaction()) continue;
            return result;
        } catch (const std::exception &e) {
            result.reason = WriteFailureText(e);
            return result;
        }
    }
    return result;
}
