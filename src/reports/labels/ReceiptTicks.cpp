/*
 * Loads a receipt's lines with their FLAG marks into a grid model and lets them be ticked. Only
 * the marks that differ from what was read are written back, in one transaction. tickedLines then
 * gives the XH numbers the label list takes.
 */
#include "reports/labels/ReceiptTicks.h"

#include "core/db/WriteFailure.h"
#include "core/codes/BillNo.h"

namespace {
const QString kFlag = QStringLiteral("FLAG");

QVector<GridColumn> tickColumns()
{
    using C = GridColumn;
    // FLAG is the only editable column; the others only show the line.
    return {C::integer(QStringLiteral("XH"), QStringLiteral("序号")).withWidth(45),
            C::text(kFlag, QStringLiteral("选择"), 1).asCheckBox().asEditable().withWidth(45),
            C::text(QStringLiteral("SPBM"), QStringLiteral("商品编码")).withWidth(110),
            C::text(QStringLiteral("TM"), QStringLiteral("商品条码")).withGoodsRole(GoodsRole::Barcode).withWidth(120),
            C::text(QStringLiteral("SPMC"), QStringLiteral("商品名称")).withWidth(150),
            C::text(QStringLiteral("SX01"), QStringLiteral("SX01")).withWidth(90),
            C::text(QStringLiteral("SX02"), QStringLiteral("SX02")).withWidth(70),
            C::text(QStringLiteral("SX03"), QStringLiteral("SX03")).withWidth(70),
            C::text(QStringLiteral("SX04"), QStringLiteral("SX04")).asHidden(),
            C::text(QStringLiteral("JLDW"), QStringLiteral("单位")).withWidth(50),
            C::decimal(QStringLiteral("SL"), QStringLiteral("数量"), 2).withWidth(80)};
}
} // namespace

ReceiptTicks::ReceiptTicks(Db &db) : m_db(db) { m_model.setColumns(tickColumns()); }

void ReceiptTicks::load(const QString &receipt)
{
    const SqlCondition visible = VisibleDocumentsCondition(m_db, QStringLiteral("RKD"));
    // The receipt number is bound twice, to M.ID and to the RKD_ZB subquery, ahead of the
    // visibility condition's own parameters, in the order the placeholders appear.
    QVariantList params{receipt, receipt};
    params += visible.params;
    QVector<DbRow> rows = m_db.rows(
        QStringLiteral("select M.*,S.TM from RKD_MX M inner join (select BM,TM from BM_SP) S on M.SPBM=S.BM "
                       "where M.ID=? and M.ID in (select ID from RKD_ZB where ID=?")
            + visible.sql + QStringLiteral(") order by M.XH"),
        params);
    m_model.loadRows(rows);
    // The number is kept even when no line is visible to the user.
    m_receipt = receipt;
    // A line never marked shows "F"; the save writes it only once ticked.
    for (int r = 0; r < m_model.rowCount(); ++r)
        if (m_model.value(r, kFlag).toString().isEmpty()) m_model.setValue(r, kFlag, QStringLiteral("F"));
}

void ReceiptTicks::clear()
{
    m_model.loadRows({});
    m_receipt.clear();
}

void ReceiptTicks::tickAll(bool on)
{
    const QString tick = on ? QStringLiteral("T") : QStringLiteral("F");
    for (int r = 0; r < m_model.rowCount(); ++r)
        if (m_model.value(r, kFlag).toString() != tick) m_model.setValue(r, kFlag, tick);
}

QString ReceiptTicks::save()
{
    try {
        DbTransaction tx(m_db);
        for (int r = 0; r < m_model.rowCount(); ++r) {
            const QString tick = m_model.value(r, kFlag).toString();
            const QString read = m_model.originalValue(r, kFlag).toString();
            // A blank mark as read counts as "F": a line read blank and left unticked is not
            // written, and once ticked it writes "T".
            if (tick == (read.isEmpty() ? QStringLiteral("F") : read)) continue;
            // The update keys on the loaded receipt and the row's XH, not on whatever number the
            // dialog's box holds.
            m_db.exec(QStringLiteral("update RKD_MX set FLAG=? where ID=? and XH=?"),
                      {tick, m_receipt, m_model.value(r, QStringLiteral("XH"))});
        }
        tx.commit();
    } catch (const DbError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return WriteFailureText(e);
    }
    // Reached only after the commit, so after a failure the next save compares against the same
    // read marks and tries the same writes.
    m_model.commitCache();
    return {};
}

QList<int> ReceiptTicks::tickedLines() const
{
    QList<int> lines;
    for (int r = 0; r < m_model.rowCount(); ++r)
        if (m_model.value(r, kFlag).toString() == QLatin1String("T")) lines << m_model.value(r, QStringLiteral("XH")).toInt();
    return lines;
}
