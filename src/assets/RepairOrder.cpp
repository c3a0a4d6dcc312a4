/*
 * Holds one repair order as the only row of a GridModel over WXD_ZB. load opens a stored order or
 * starts a new one under the given number. setAsset copies the asset's details after refusing an
 * asset already under repair. save and remove lock the assets involved and write in one
 * transaction, then recompute the under-repair mark of both the order's asset and the asset it was
 * stored with. The free functions read orders by date, the enabled repair units and the names
 * offered for people.
 */
#include "assets/RepairOrder.h"

#include "core/db/WriteFailure.h"
#include "assets/AssetRules.h"
#include "core/grid/CatalogInputLimits.h"
#include "core/codes/CodeLists.h"
#include "core/codes/CodeRoutines.h"
#include "core/grid/GridRoutines.h"

namespace {
const QString kTable = QStringLiteral("WXD_ZB");

GridColumn edit(const QString &field, const QString &title) { return GridColumn::text(field, title).asEditable(); }
} // namespace

RepairOrder::RepairOrder(Db &db) : m_db(db)
{
    m_model.setColumns({
        edit(QStringLiteral("ID"), QStringLiteral("维修单号")),
        GridColumn::date(QStringLiteral("RQ"), QStringLiteral("送修日期")).asEditable(),
        edit(QStringLiteral("SXR"), QStringLiteral("送修人")),
        edit(QStringLiteral("ZCBM"), QStringLiteral("固定资产编号")),
        edit(QStringLiteral("ZCMC"), QStringLiteral("固定资产名称")),
        edit(QStringLiteral("XHGG"), QStringLiteral("型号规格")),
        edit(QStringLiteral("SCCJ"), QStringLiteral("生产厂家")),
        edit(QStringLiteral("CFWZ"), QStringLiteral("存放位置")),
        edit(QStringLiteral("SYBMBM"), QStringLiteral("使用部门编码")),
        edit(QStringLiteral("SYBMMC"), QStringLiteral("使用部门")),
        edit(QStringLiteral("SYR"), QStringLiteral("使用人")),
        edit(QStringLiteral("GZXX"), QStringLiteral("故障现象")),
        edit(QStringLiteral("PZWXR"), QStringLiteral("批准维修人")),
        edit(QStringLiteral("WXDWBM"), QStringLiteral("维修单位编码")),
        edit(QStringLiteral("WXDWMC"), QStringLiteral("维修单位")),
        GridColumn::decimal(QStringLiteral("WXFY"), QStringLiteral("维修费用"), 2).asEditable(),
        edit(QStringLiteral("GZYY"), QStringLiteral("故障原因")),
        edit(QStringLiteral("WXQK"), QStringLiteral("维修情况")),
        GridColumn::text(QStringLiteral("XLWB"), QStringLiteral("修理完毕"), 1).asEditable().asCheckBox(),
        GridColumn::date(QStringLiteral("WBRQ"), QStringLiteral("修理完结毕日期")).asEditable(),
    });
    SetBCDOnSetText(m_model, CheckNumeric());
    try {
        ApplyCatalogWidths(m_model, m_db, kTable);
    } catch (const DbError &) {
        // Only the input limits are missing then; the save still reports
        // what the engine refuses.
    }
}

QString RepairOrder::text(const QString &field) const
{
    // Every accessor works on row 0, the only row. With no order open, text is empty and setValue
    // does nothing.
    return isOpen() ? m_model.value(0, field).toString() : QString();
}

void RepairOrder::setValue(const QString &field, const QVariant &value)
{
    if (isOpen()) m_model.setValue(0, field, value);
}

bool RepairOrder::isEdited() const
{
    if (!isOpen()) return false;
    // A stored order counts as edited by its cache. A new one counts only when a user field holds
    // text or the finished box is ticked, because load itself fills ID and XLWB.
    if (!m_isNew) return m_model.hasPendingChanges();
    static const QStringList entered = {QStringLiteral("ZCBM"), QStringLiteral("SXR"),  QStringLiteral("PZWXR"),
                                        QStringLiteral("WXDWBM"), QStringLiteral("WXFY"), QStringLiteral("GZXX"),
                                        QStringLiteral("GZYY"), QStringLiteral("WXQK")};
    for (const QString &f : entered)
        if (!text(f).isEmpty()) return true;
    return isFinished();
}

QString RepairOrder::newNumber() { return GetNewBillNo(m_db, QStringLiteral("WXD")); }

void RepairOrder::load(const QString &number)
{
    const QVector<DbRow> rows = m_db.rows(QStringLiteral("select * from WXD_ZB where ID = ?"), {number});
    m_model.loadRows(rows);
    // No stored row means a new order: it keeps the given number, starts unfinished and has no
    // stored asset.
    m_isNew = rows.isEmpty();
    if (m_isNew) {
        m_model.appendRow({{QStringLiteral("ID"), number}, {QStringLiteral("XLWB"), QStringLiteral("F")}});
        m_storedAsset.clear();
    } else {
        // m_storedAsset remembers the asset as stored, so that moving the order to another asset
        // releases the old asset's mark at save.
        m_storedAsset = text(QStringLiteral("ZCBM"));
    }
}

void RepairOrder::close()
{
    m_model.clear();
    m_isNew = false;
    m_storedAsset.clear();
}

RepairOrder::AssetCheck RepairOrder::setAsset(const QString &number)
{
    // An empty number or no open order gives Empty and changes nothing.
    if (number.isEmpty() || !isOpen()) return AssetCheck::Empty;
    const auto asset = m_db.firstRow(
        QStringLiteral("select MC,XHGG,SCCJ,CFWZ,SYBM,SYR,ZX from GDZC_ZB where BM=?"), {number});
    if (!asset) return AssetCheck::NotFound;
    // The order's own asset is under repair through this very order.
    if (number != m_storedAsset
        && (asset->text(QStringLiteral("ZX")) == QLatin1String("T")
            || AssetHasOpenOrder(m_db, number, m_isNew ? QString() : this->number())))
        return AssetCheck::UnderRepair;
    // From here the asset is accepted: each detail cell is overwritten, and the department name is
    // looked up from its code in BM_BM.
    const QString department = asset->text(QStringLiteral("SYBM"));
    setValue(QStringLiteral("ZCBM"), number);
    setValue(QStringLiteral("ZCMC"), asset->value(QStringLiteral("MC")));
    setValue(QStringLiteral("XHGG"), asset->value(QStringLiteral("XHGG")));
    setValue(QStringLiteral("SCCJ"), asset->value(QStringLiteral("SCCJ")));
    setValue(QStringLiteral("CFWZ"), asset->value(QStringLiteral("CFWZ")));
    setValue(QStringLiteral("SYBMBM"), department);
    setValue(QStringLiteral("SYBMMC"), GetNameByCode(m_db, QStringLiteral("BM_BM"), department));
    setValue(QStringLiteral("SYR"), asset->value(QStringLiteral("SYR")));
    return AssetCheck::Taken;
}

QString RepairOrder::AssetCheckText(AssetCheck check)
{
    switch (check) {
    case AssetCheck::NotFound: return QStringLiteral("该固定资产不存在！");
    case AssetCheck::UnderRepair: return QStringLiteral("该固定资产已在维修！");
    default: return {};
    }
}

void RepairOrder::setRepairUnit(const QString &code, const QString &name)
{
    // An empty code clears both cells, so a name never stays without its code.
    setValue(QStringLiteral("WXDWBM"), code.isEmpty() ? QVariant() : QVariant(code));
    setValue(QStringLiteral("WXDWMC"), code.isEmpty() ? QVariant() : QVariant(name));
}

QString RepairOrder::missingField() const
{
    // The asset is checked before the repair unit, so only the first missing field is reported.
    if (text(QStringLiteral("ZCBM")).isEmpty()) return QStringLiteral("ZCBM");
    if (text(QStringLiteral("WXDWBM")).isEmpty()) return QStringLiteral("WXDWBM");
    return {};
}

QString RepairOrder::MissingText(const QString &field)
{
    if (field == QLatin1String("ZCBM")) return QStringLiteral("还没有填写[送修固定资产]呢！");
    if (field == QLatin1String("WXDWBM")) return QStringLiteral("还没有填写[维修单位]呢！");
    return {};
}

RepairOrder::SaveResult RepairOrder::save(const QDate &sent, const QDate &finished)
{
    SaveResult result;
    if (!isOpen()) return result;
    const auto setDate = [this](const QString &field, const QDate &date) {
        // A date is set only when it differs or the cell is null, so an unchanged date adds no
        // pending change to a stored order.
        if (ParseDbDateTime(m_model.value(0, field)).date() != date || m_model.value(0, field).isNull())
            setValue(field, date);
    };
    setDate(QStringLiteral("RQ"), sent);
    // A finished date is kept only while the repair is finished; clearing the
    // box later leaves the stored date as it was.
    if (isFinished()) setDate(QStringLiteral("WBRQ"), finished);

    const QString requested = number();
    const QString asset = text(QStringLiteral("ZCBM"));
    // result.number starts from the requested number. For a new order, SaveBillNo may replace it
    // below.
    result.number = {requested, requested};
    constexpr int kAttempts = 3;
    // Up to three attempts. A DbError marked retryable runs the whole transaction again. Any other
    // error, or a failure on the third attempt, returns at once with its message.
    for (int attempt = 1;; ++attempt) {
        try {
            DbTransaction tx(m_db);
            // Both the current and the stored asset are locked before the check. An empty stored
            // asset, as on a new order, is skipped.
            LockAssets(m_db, {asset, m_storedAsset});
            // Checked again here, where no other workstation can open an
            // order of the asset at the same time.
            // A new order is none of the stored ones, whatever number it
            // was drawn under (another workstation may have saved that one).
            if (!isFinished() && AssetHasOpenOrder(m_db, asset, m_isNew ? QString() : requested))
                throw DbError(AssetCheckText(AssetCheck::UnderRepair));
            if (m_isNew) {
                // The number is only taken inside the transaction. ID is set to it, so
                // applyUpdates writes the row under that number.
                result.number = SaveBillNo(m_db, QStringLiteral("WXD"), requested);
                setValue(QStringLiteral("ID"), result.number.number);
            }
            m_model.applyUpdates(m_db, kTable, {QStringLiteral("ID")});
            // The mark is recomputed for both assets, so moving an order from asset A to asset B
            // clears A's mark and sets B's.
            UpdateUnderRepair(m_db, {asset, m_storedAsset});
            tx.commit();
            result.error.clear();
            break;
        } catch (const DbError &e) {
            // ID goes back to the requested number, so a retry or a later save starts from the
            // same request rather than from a number of the failed transaction.
            setValue(QStringLiteral("ID"), requested);
            result.error = e.text();
            if (!e.retryable() || attempt >= kAttempts) return result;
        } catch (const std::exception &e) {
            setValue(QStringLiteral("ID"), requested);
            result.error = WriteFailureText(e);
            return result;
        }
    }
    // Only after the commit does the cache become the stored state and the asset become the stored
    // asset.
    m_model.commitCache();
    m_isNew = false;
    m_storedAsset = asset;
    return result;
}

QString RepairOrder::remove()
{
    if (!isOpen()) return {};
    const QString asset = text(QStringLiteral("ZCBM"));
    try {
        DbTransaction tx(m_db);
        LockAssets(m_db, {asset, m_storedAsset});
        // After the delete, the marks of both assets are recomputed, so an asset whose only open
        // order this was is no longer under repair.
        m_db.exec(QStringLiteral("delete from WXD_ZB where ID=?"), {number()});
        UpdateUnderRepair(m_db, {asset, m_storedAsset});
        tx.commit();
    } catch (const std::exception &e) {
        return WriteFailureText(e);
    }
    // The order is closed only once the delete is committed. On failure it stays open.
    close();
    return {};
}

QVector<DbRow> ReadRepairOrders(const Db &db, const QDate &from, const QDate &to)
{
    // The to date is inclusive: comparing below the start of the next day takes its whole day.
    return db.rows(QStringLiteral("select * from WXD_ZB where RQ >= ? and RQ < ? order by ID"),
                   {from.startOfDay(), to.addDays(1).startOfDay()});
}

QVector<DbRow> RepairUnits(const Db &db)
{
    // Only suppliers with QY_FLAG 'T' are offered, ordered by code.
    return db.rows(QStringLiteral("select BM,MC from BM_GHS where QY_FLAG='T' order by BM"));
}

QStringList RepairOrderPeople(const Db &db)
{
    // Because the comparison uses lower(DLMC), the admin login is left out in any capitalisation.
    QStringList names;
    // Employees without a login name are offered too.
    FillPickList(db, QStringLiteral("select MC from BM_YG where DLMC is null or lower(DLMC)<>? order by BM"), names,
                 {QStringLiteral("admin")});
    return names;
}
