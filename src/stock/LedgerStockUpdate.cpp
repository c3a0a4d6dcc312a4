#include "stock/LedgerStockUpdate.h"

#include "core/db/WriteFailure.h"
#include "stock/GoodsMovements.h"
#include "stock/StockScales.h"

namespace {
constexpr int kMaxAttempts = 5;

// A quantity this small has no average cost.
const Decimal kCostQuantity = *Decimal::parse(u"0.0001");
} // namespace

LedgerStockUpdateResult UpdateStockFromLedger(Db &db, const QString &warehouse, const QString &goods,
                                              const QDate &start, const QDate &end, int priceDecimals)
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
            const auto row = db.firstRow(QStringLiteral("select CBJJ from KC_KCDTB where CKBM=? and SPBM=?") + db.forUpdate(),
                                         {warehouse, goods});
            Decimal cost = row ? row->decimal(QStringLiteral("CBJJ"), StockScale::Cost) : Decimal();
            const StockBalance balance =
                SumMovements(db, GoodsMovementsStatement(goods, start, end, ExactWarehouse(warehouse)));
            if (balance.quantity > kCostQuantity) cost = balance.amount.divided(balance.quantity, priceDecimals);
            db.exec(QStringLiteral("update KC_KCDTB set KCSL=?,KCJE=?,CBJJ=? where CKBM=? and SPBM=?"),
                    {balance.quantity.toVariant(), balance.amount.toVariant(), cost.round(StockScale::Cost).toVariant(),
                     warehouse, goods});
            tx.commit();
            result.ok = true;
            result.reason.clear();
            result.quantity = balance.quantity;
            result.amount = balance.amount;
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
