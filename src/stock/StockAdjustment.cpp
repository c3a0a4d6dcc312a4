/*
 * Edits one existing stock row in memory and writes it back only if the row is unchanged. load()
 * fills both the working values and a copy as read. setQuantity and setCost recompute the amount
 * from cost × quantity, while setAmount overrides it. save() locks the row, compares it with that
 * copy and writes only when nothing changed, then makes the saved, rounded values the new copy.
 */
#include "stock/StockAdjustment.h"

#include "core/db/WriteFailure.h"
#include "core/numbers/Rounding.h"
#include "stock/StockScales.h"

namespace {
const QString kRow = QStringLiteral("select KCSL,KCJE,CBJJ from KC_KCDTB where CKBM=? and SPBM=?");
} // namespace

StockAdjustment::StockAdjustment(Db &db, const QString &warehouse, const QString &goods)
    : m_db(db), m_warehouse(warehouse), m_goods(goods)
{
}

QString StockAdjustment::missingText() { return QStringLiteral("该库存记录已不存在！"); }

bool StockAdjustment::load()
{
    const auto row = m_db.firstRow(kRow, {m_warehouse, m_goods});
    if (!row) return false;
    m_quantity = m_readQuantity = row->decimal(QStringLiteral("KCSL"), StockScale::Quantity);
    m_amount = m_readAmount = row->decimal(QStringLiteral("KCJE"), StockScale::Amount);
    m_cost = m_readCost = row->decimal(QStringLiteral("CBJJ"), StockScale::Cost);
    return true;
}

QString StockAdjustment::setQuantity(const Decimal &quantity)
{
    m_quantity = quantity;
    return recomputeAmount();
}

QString StockAdjustment::setCost(const Decimal &cost)
{
    m_cost = cost;
    return recomputeAmount();
}

QString StockAdjustment::recomputeAmount()
{
    QStringList refusals;
    // Round2 reports an out-of-range result through the list; only its first refusal is returned,
    // or an empty text when there is none.
    m_amount = Round2(QStringLiteral("库存金额"), m_cost * m_quantity, refusals);
    return refusals.value(0);
}

void StockAdjustment::setAmount(const Decimal &amount) { m_amount = amount; }

StockAdjustment::SaveResult StockAdjustment::save(bool allowNegativeStock)
{
    const QString failed = QStringLiteral("保存失败！原因：");
    // Without negative stock no posting may leave a quantity below zero;
    // a negative row typed here would refuse every later posting of the goods.
    if (!allowNegativeStock && m_quantity.isNegative())
        return {SaveStatus::Refused, failed + QStringLiteral("不允许负库存，[实际数量]不能小于0！")};
    SaveResult result;
    try {
        DbTransaction tx(m_db);
        const auto row = m_db.firstRow(kRow + m_db.forUpdate(), {m_warehouse, m_goods});
        if (!row) return {SaveStatus::Missing, failed + missingText()};
        // The row is compared at the same scales load() used, so a row left untouched since then
        // matches exactly.
        if (row->decimal(QStringLiteral("KCSL"), StockScale::Quantity) != m_readQuantity
            || row->decimal(QStringLiteral("KCJE"), StockScale::Amount) != m_readAmount
            || row->decimal(QStringLiteral("CBJJ"), StockScale::Cost) != m_readCost)
            return {SaveStatus::Changed,
                    failed + QStringLiteral("该库存记录已被其他用户修改，请重新打开后再调整！")};
        m_db.exec(QStringLiteral("update KC_KCDTB set KCSL=?, CBJJ=?, KCJE=? where CKBM=? and SPBM=?"),
                  {m_quantity.round(StockScale::Quantity).toVariant(), m_cost.round(StockScale::Cost).toVariant(),
                   m_amount.round(StockScale::Amount).toVariant(), m_warehouse, m_goods});
        tx.commit();
    } catch (const std::exception &e) {
        return {SaveStatus::Failed, failed + WriteFailureText(e)};
    }
    // The copy is updated only after the commit, rounded as written, so a later save from the same
    // object checks against the row as it now stands.
    m_readQuantity = m_quantity.round(StockScale::Quantity);
    m_readCost = m_cost.round(StockScale::Cost);
    m_readAmount = m_amount.round(StockScale::Amount);
    return {SaveStatus::Saved, QStringLiteral("保存成功！")};
}
