// The triggers that keep KC_YDHZ and KC_LJHZ, and KC_SPYD and KC_SPLJ
// where the set has them, in step with the documents (KeptBalances.h), written out for each kept kind from its legs, over
// the database layer's change triggers (core/db/ChangeTriggers.h).
//
// Every change is added as one statement per table: the lines it takes
// away (factor -1) and those it brings (+1), per leg, grouped by the
// table's key, groups that come to nothing left out (an update that
// changes nothing the sums read), written in key order so that two
// postings wait on one another instead of deadlocking, and added onto the
// rows there are ("insert … on conflict do update"), each sum as the
// column stores it.
#include "core/accountset/KeptBalances.h"

#include "core/db/ChangeTriggers.h"

namespace {
const QString kName = QStringLiteral("KCHZ");

// Where a change's rows come from: the header's columns through "H.", the
// line's through "L.", and the rest of the select (its "from" and "where").
struct Source {
    QString rest;
    int factor = 1;
};

QString cellPart(const Db &db, const KeptLeg &leg, const Source &s)
{
    return QStringLiteral("select %1 as NY,coalesce(L.SPBM,'') as SPBM,%2 as LX,coalesce(H.%3,'') as CKBM,"
                          "%4*coalesce(L.SL,0) as SL,%4*coalesce(L.JE,0) as JE,%4 as BS ")
               .arg(db.yearMonth(QStringLiteral("H.RQ")))
               .arg(leg.order)
               .arg(leg.warehouseColumn)
               .arg(s.factor)
        + s.rest;
}

QString totalPart(const KeptLeg &leg, const Source &s)
{
    return QStringLiteral("select coalesce(L.SPBM,'') as SPBM,coalesce(H.%1,'') as CKBM,%2*coalesce(L.SL,0) as SL,"
                          "%2*coalesce(L.JE,0) as JE,%3 as BS ")
               .arg(leg.warehouseColumn)
               .arg(s.factor * leg.sign)
               .arg(s.factor)
        + s.rest;
}

// One statement adding the parts onto the table's rows, in key order.
QString upsert(const Db &db, const QString &table, const QString &key, const QStringList &parts)
{
    const auto added = [&](const QString &column, int scale) {
        return db.atScale(table + u'.' + column + QStringLiteral("+excluded.") + column, scale);
    };
    return QStringLiteral("insert into %1(%2,SL,JE,BS) select %2,sum(SL),sum(JE),sum(BS) from (%3) D where 1=1 "
                          "group by %2 having sum(BS)<>0 or sum(SL)<>0 or sum(JE)<>0 order by %2 "
                          "on conflict(%2) do update set SL=%4,JE=%5,BS=%1.BS+excluded.BS")
        .arg(table, key, parts.join(QStringLiteral(" union all ")), added(QStringLiteral("SL"), 4),
             added(QStringLiteral("JE"), 2));
}

// The statements of a change made of these sources: the sums per
// warehouse, then those over every warehouse from the same rows with the
// warehouse left out of the key. Every posting writes the tables in this
// one order.
QStringList changeStatements(const Db &db, const KeptKind &kind, const QVector<Source> &sources, bool overWarehouses)
{
    QStringList cells, totals;
    for (const Source &s : sources)
        for (const KeptLeg &leg : kind.legs) {
            cells << cellPart(db, leg, s);
            totals << totalPart(leg, s);
        }
    if (cells.isEmpty()) return {};
    QStringList statements{upsert(db, KeptMonthTable(), QStringLiteral("NY,SPBM,LX,CKBM"), cells),
                           upsert(db, KeptTotalTable(), QStringLiteral("SPBM,CKBM"), totals)};
    if (overWarehouses)
        statements << upsert(db, KeptGoodsMonthTable(), QStringLiteral("NY,SPBM,LX"), cells)
                   << upsert(db, KeptGoodsTotalTable(), QStringLiteral("SPBM"), totals);
    return statements;
}

// The changes of one table of the kind: its rows taken away and brought,
// joined to the other table of the document; only audited documents with
// a date count.
QStringList statementsOf(const Db &db, const KeptKind &kind, bool header, bool overWarehouses, const QString &taken,
                         const QString &brought)
{
    QVector<Source> sources;
    for (const auto &[rows, factor] : {std::pair{taken, -1}, std::pair{brought, 1}}) {
        if (rows.isEmpty()) continue;
        const QString from = header ? QStringLiteral("from %1 H join %2 L on L.ID=H.ID").arg(rows, kind.lineTable())
                                    : QStringLiteral("from %1 L join %2 H on H.ID=L.ID").arg(rows, kind.headerTable());
        sources.append({from + QStringLiteral(" where H.SH='T' and H.RQ is not null"), factor});
    }
    return changeStatements(db, kind, sources, overWarehouses);
}

ChangeTriggers headerTriggers(const KeptKind &kind)
{
    QStringList columns{QStringLiteral("ID"), QStringLiteral("SH"), QStringLiteral("RQ")};
    for (const KeptLeg &leg : kind.legs)
        if (!columns.contains(leg.warehouseColumn)) columns << leg.warehouseColumn;
    return {kind.headerTable(), kName, columns, columns};
}

ChangeTriggers lineTriggers(const KeptKind &kind)
{
    const QStringList columns{QStringLiteral("ID"), QStringLiteral("SPBM"), QStringLiteral("SL"), QStringLiteral("JE")};
    return {kind.lineTable(), kName, columns, columns};
}

// Whether both tables of the kind are there: a set made from a catalogue
// without the kind has nothing of it to keep.
bool present(const Db &db, const KeptKind &kind)
{
    return db.tableExists(kind.headerTable()) && db.tableExists(kind.lineTable());
}
} // namespace

void CreateKeptBalanceTriggers(Db &db)
{
    DropKeptBalanceTriggers(db);
    const bool overWarehouses = db.tableExists(KeptGoodsMonthTable()) && db.tableExists(KeptGoodsTotalTable());
    for (const KeptKind &kind : KeptKinds()) {
        if (!present(db, kind)) continue;
        CreateChangeTriggers(db, headerTriggers(kind), [&](const QString &taken, const QString &brought) {
            return statementsOf(db, kind, true, overWarehouses, taken, brought);
        });
        CreateChangeTriggers(db, lineTriggers(kind), [&](const QString &taken, const QString &brought) {
            return statementsOf(db, kind, false, overWarehouses, taken, brought);
        });
    }
}

void DropKeptBalanceTriggers(Db &db)
{
    for (const KeptKind &kind : KeptKinds()) {
        DropChangeTriggers(db, headerTriggers(kind));
        DropChangeTriggers(db, lineTriggers(kind));
    }
}

void WithKeptBalancesSummedOnce(Db &db, const QString &table, const std::function<void()> &work)
{
    const bool overWarehouses = db.tableExists(KeptGoodsMonthTable()) && db.tableExists(KeptGoodsTotalTable());
    for (const KeptKind &kind : KeptKinds())
        for (const bool header : {true, false}) {
            const ChangeTriggers t = header ? headerTriggers(kind) : lineTriggers(kind);
            if (table.compare(t.table, Qt::CaseInsensitive) != 0) continue;
            WithChangeTriggersRunOnce(
                db, t,
                [&](const QString &taken, const QString &brought) {
                    return statementsOf(db, kind, header, overWarehouses, taken, brought);
                },
                work);
            return;
        }
    work();
}

bool HasKeptBalanceTriggers(const Db &db, const KeptKind &kind)
{
    return present(db, kind) && HasChangeTriggers(db, headerTriggers(kind)) && HasChangeTriggers(db, lineTriggers(kind));
}

bool IsKeptBalanceTrigger(const QString &table, const QString &trigger)
{
    for (const KeptKind &kind : KeptKinds())
        for (const ChangeTriggers &t : {headerTriggers(kind), lineTriggers(kind)})
            if (table.compare(t.table, Qt::CaseInsensitive) == 0 && IsChangeTrigger(t, trigger)) return true;
    return false;
}

bool IsKeptBalanceFunction(const QString &function)
{
    for (const KeptKind &kind : KeptKinds())
        for (const ChangeTriggers &t : {headerTriggers(kind), lineTriggers(kind)})
            if (IsChangeFunction(t, function)) return true;
    return false;
}
