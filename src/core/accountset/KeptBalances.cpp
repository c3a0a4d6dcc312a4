/*
 * Keeps four summary tables of audited stock movements and rebuilds them from the documents when
 * needed. KeptKinds groups the registered movements by document code into kinds with their stock
 * legs. Each rebuild fills the monthly per-warehouse sums from the document lines, the
 * per-warehouse totals from those months, and then the sums over every warehouse from both. The
 * With… and Without… wrappers drop the triggers around bulk or schema work and afterwards either
 * recreate them, or recreate them and rebuild the tables. All of this runs in the caller's
 * transaction, except RepairKeptBalances, which opens its own.
 */
#include "core/accountset/KeptBalances.h"

#include "core/accountset/SchemaVersion.h"
#include "core/db/ChangeTriggers.h"
#include "core/kinds/StockMovements.h"

#include <algorithm>
#include <tuple>

QString KeptMonthTable() { return QStringLiteral("KC_YDHZ"); }
QString KeptTotalTable() { return QStringLiteral("KC_LJHZ"); }
QString KeptGoodsMonthTable() { return QStringLiteral("KC_SPYD"); }
QString KeptGoodsTotalTable() { return QStringLiteral("KC_SPLJ"); }

QStringList KeptBalanceTables() { return {KeptMonthTable(), KeptTotalTable(), KeptGoodsMonthTable(), KeptGoodsTotalTable()}; }

bool IsKeptBalanceTable(const QString &table)
{
    const QStringList tables = KeptBalanceTables();
    return std::any_of(tables.cbegin(), tables.cend(),
                       [&](const QString &t) { return table.compare(t, Qt::CaseInsensitive) == 0; });
}

QVector<KeptKind> KeptKinds()
{
    QVector<KeptKind> kinds;
    for (const StockMovement &m : StockMovements()) {
        // The opening stock is left out; the statements read it from its own documents.
        if (m.code == OpeningStockCode()) continue;
        // A linear search groups the movements by code, so kinds keep the order of their first
        // movement, and a code with several movements becomes one kind with one leg per movement.
        auto it = std::find_if(kinds.begin(), kinds.end(), [&](const KeptKind &k) { return k.code == m.code; });
        if (it == kinds.end()) it = kinds.insert(kinds.end(), KeptKind{m.code, {}});
        it->legs.append({m.warehouseColumn, m.order, m.sign});
    }
    return kinds;
}

bool IsKeptKindTable(const QString &table)
{
    for (const KeptKind &kind : KeptKinds())
        if (table.compare(kind.headerTable(), Qt::CaseInsensitive) == 0
            || table.compare(kind.lineTable(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool KeepsBalances(const Db &db)
{
    // Without the schema version or either per-warehouse table, nothing is kept and the triggers
    // are not looked for.
    if (ReadSchemaVersion(db) < kKeptBalancesVersion || !db.tableExists(KeptMonthTable())
        || !db.tableExists(KeptTotalTable()))
        return false;
    const QVector<KeptKind> kinds = KeptKinds();
    // Only the first kind's triggers are checked here; KeptBalancesWantRepair checks every kind.
    return !kinds.isEmpty() && HasKeptBalanceTriggers(db, kinds.first());
}

bool KeepsGoodsBalances(const Db &db)
{
    // The goods sums also require that the per-warehouse sums are kept.
    return ReadSchemaVersion(db) >= kKeptGoodsBalancesVersion && db.tableExists(KeptGoodsMonthTable())
        && db.tableExists(KeptGoodsTotalTable()) && KeepsBalances(db);
}

void RebuildKeptBalances(Db &db)
{
    const QString month = KeptMonthTable(), total = KeptTotalTable();
    db.exec(QStringLiteral("delete from ") + month);
    db.exec(QStringLiteral("delete from ") + total);
    // Each sum as the column stores it, as the triggers write it.
    const auto sum = [&db](const QString &expr, int scale) {
        // Each sum is rounded by db.atScale to the scale passed: 4 for SL and 2 for JE.
        return db.atScale(QStringLiteral("coalesce(sum(%1),0)").arg(expr), scale);
    };
    QStringList parts;
    QVariantList params, decreasing;
    for (const KeptKind &kind : KeptKinds())
        for (const KeptLeg &leg : kind.legs) {
            // There is one select per leg, so a kind with two legs reads its lines twice, once
            // through each warehouse column, tagged with that leg's order as LX. Only audited
            // lines with a dated header count, and a null goods or warehouse code becomes ''.
            parts << QStringLiteral("select %1 as NY,coalesce(L.SPBM,'') as SPBM,%2 as LX,coalesce(H.%3,'') as CKBM,L.SL as SL,"
                                    "L.JE as JE from %4 L join %5 H on H.ID=L.ID where H.SH=? and H.RQ is not null")
                         .arg(db.yearMonth(QStringLiteral("H.RQ")))
                         .arg(leg.order)
                         .arg(leg.warehouseColumn, kind.lineTable(), kind.headerTable());
            // One 'T' is bound per part, matching the H.SH=? placeholder of each select in order.
            params << QStringLiteral("T");
            // The orders of the negative legs are collected so that the totals can flip their
            // sign.
            if (leg.sign < 0) decreasing << leg.order;
        }
    // With no kinds, both tables stay empty and the goods sums are not rebuilt.
    if (parts.isEmpty()) return;
    const QString key = QStringLiteral("NY,SPBM,LX,CKBM");
    // Rows are grouped and inserted in key order; BS counts the lines behind each key.
    db.exec(QStringLiteral("insert into %1(%2,SL,JE,BS) select %2,%3,%4,count(*) from (%5) D group by %2 order by %2")
                .arg(month, key, sum(QStringLiteral("SL"), 4), sum(QStringLiteral("JE"), 2),
                     parts.join(QStringLiteral(" union all "))),
            params);
    // Each leg with its sign, from the months just written.
    QString signedSl = QStringLiteral("SL"), signedJe = QStringLiteral("JE");
    // For example, decreasing legs {2,5} give "case when LX in (?,?) then -SL else SL end", and
    // the same for JE.
    if (!decreasing.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < decreasing.size(); ++i) marks << QStringLiteral("?");
        const QString taken = QStringLiteral("LX in (") + marks.join(u',') + u')';
        signedSl = QStringLiteral("case when %1 then -SL else SL end").arg(taken);
        signedJe = QStringLiteral("case when %1 then -JE else JE end").arg(taken);
    }
    // The marks appear twice, first in the SL sum and then in the JE sum, so the orders are bound
    // twice in that order. For example, a month row of leg 2 with SL 10 adds -10 to its goods and
    // warehouse total, and BS adds up the months' line counts.
    db.exec(QStringLiteral("insert into %1(SPBM,CKBM,SL,JE,BS) select SPBM,CKBM,%2,%3,sum(BS) from %4 group by SPBM,CKBM "
                           "order by SPBM,CKBM")
                .arg(total, sum(signedSl, 4), sum(signedJe, 2), month),
            decreasing + decreasing);
    db.refreshStatistics(month);
    db.refreshStatistics(total);
    // The goods tables are derived from the per-warehouse rows just written.
    RebuildKeptGoodsBalances(db);
}

void RebuildKeptGoodsBalances(Db &db)
{
    // A set brought only to the earlier version has no goods tables, so they are skipped.
    if (!db.tableExists(KeptGoodsMonthTable()) || !db.tableExists(KeptGoodsTotalTable())) return;
    const auto sum = [&db](const QString &column, int scale) {
        return db.atScale(QStringLiteral("coalesce(sum(%1),0)").arg(column), scale);
    };
    // A row per warehouse whose lines are all gone adds nothing; a goods
    // row made only of such rows is left out, as the triggers leave it.
    for (const auto &[to, from, key] : {std::tuple{KeptGoodsMonthTable(), KeptMonthTable(), QStringLiteral("NY,SPBM,LX")},
                                        std::tuple{KeptGoodsTotalTable(), KeptTotalTable(), QStringLiteral("SPBM")}}) {
        db.exec(QStringLiteral("delete from ") + to);
        // The having clause drops a group where the count and both sums are all zero. For example,
        // two warehouse rows each with BS 0, SL 0 and JE 0 give no goods row.
        db.exec(QStringLiteral("insert into %1(%2,SL,JE,BS) select %2,%3,%4,sum(BS) from %5 group by %2 "
                               "having sum(BS)<>0 or sum(SL)<>0 or sum(JE)<>0 order by %2")
                    .arg(to, key, sum(QStringLiteral("SL"), 4), sum(QStringLiteral("JE"), 2), from));
        db.refreshStatistics(to);
    }
}

void EnsureKeptBalances(Db &db)
{
    // The triggers are made or replaced first, then the tables are refilled from the documents.
    CreateKeptBalanceTriggers(db);
    RebuildKeptBalances(db);
}

bool KeptBalancesWantRepair(const Db &db)
{
    const QVector<KeptKind> kinds = KeptKinds();
    // A set without the version or the tables, or a registry with no kinds, has nothing to repair.
    if (kinds.isEmpty() || ReadSchemaVersion(db) < kKeptBalancesVersion || !db.tableExists(KeptMonthTable())
        || !db.tableExists(KeptTotalTable()))
        return false;
    // Repair is wanted as soon as any one kind lacks its triggers.
    return !std::all_of(kinds.cbegin(), kinds.cend(), [&](const KeptKind &k) { return HasKeptBalanceTriggers(db, k); });
}

void RepairKeptBalances(Db &db)
{
    // The commit is reached only when both the trigger creation and the rebuild return without
    // throwing.
    DbTransaction tx(db);
    EnsureKeptBalances(db);
    tx.commit();
}

void WithKeptBalancesRebuilt(Db &db, const std::function<void()> &work)
{
    // Only the existence of the tables is tested here, not the schema version or the triggers.
    const bool kept = db.tableExists(KeptMonthTable()) && db.tableExists(KeptTotalTable());
    if (kept) DropKeptBalanceTriggers(db);
    work();
    // The rebuild after the work counts whatever rows the work wrote straight from the documents.
    if (kept) EnsureKeptBalances(db);
}

void WithKeptBalancesForManyRows(Db &db, const QString &table, const std::function<void()> &work)
{
    // Work on other tables, or on sets that keep no balances, runs directly.
    if (!IsKeptKindTable(table) || !KeepsBalances(db)) {
        work();
        return;
    }
    // Per-row triggers, as on SQLite, are dropped and the sums rebuilt; otherwise the difference
    // is summed once.
    if (ChangeTriggersRunPerRow(db)) {
        WithKeptBalancesRebuilt(db, work);
        return;
    }
    WithKeptBalancesSummedOnce(db, table, work);
}

void WithoutKeptBalanceTriggers(Db &db, const QString &table, const std::function<void()> &work)
{
    const QVector<KeptKind> kinds = KeptKinds();
    // Finds the kind whose header or line table this is, ignoring case.
    const auto kind = std::find_if(kinds.cbegin(), kinds.cend(), [&](const KeptKind &k) {
        return table.compare(k.headerTable(), Qt::CaseInsensitive) == 0 || table.compare(k.lineTable(), Qt::CaseInsensitive) == 0;
    });
    // The triggers are recreated only if this kind's tables exist and had all their triggers
    // before the work.
    const bool had = kind != kinds.cend() && db.tableExists(kind->headerTable()) && db.tableExists(kind->lineTable())
        && HasKeptBalanceTriggers(db, *kind);
    if (had) DropKeptBalanceTriggers(db);
    work();
    if (had) CreateKeptBalanceTriggers(db);
}
