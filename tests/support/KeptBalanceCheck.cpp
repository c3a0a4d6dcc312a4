/*
 * Checks the kept stock sum tables against the audited documents they sum up. fromDocuments reads
 * every audited line of each kept kind and leg, and builds four maps keyed like the kept tables.
 * kept reads each kept table into the same shape, and compare reports each key whose two Sums
 * differ. KeptBalanceRows counts the kept rows that still carry lines.
 */
#include "support/KeptBalanceCheck.h"

#include "core/accountset/KeptBalances.h"

#include <QMap>

namespace {
// The sums for one key: quantity from SL, amount from JE, and the number of lines from BS. A
// default Sums is empty, which is what compare sees for a key that only one side has.
struct Sums {
    Decimal quantity, amount;
    qint64 lines = 0;
    bool isEmpty() const { return lines == 0 && quantity.isZero() && amount.isZero(); }
    bool operator==(const Sums &o) const { return quantity == o.quantity && amount == o.amount && lines == o.lines; }
    QString text() const
    {
        // Labels the three values with the kept tables' column names, so a difference reads like
        // the row it came from.
        return QStringLiteral("SL %1 JE %2 BS %3").arg(quantity.toString(), amount.toString()).arg(lines);
    }
};
using Table = QMap<QString, Sums>;

// Keys join their parts with '|'; {"M","G1","2","01"} gives "M|G1|2|01".
QString key(const QStringList &parts) { return parts.join(QLatin1Char('|')); }

Table kept(const Db &db, const QString &table, const QStringList &keyColumns)
{
    Table out;
    // Key columns are read in the given order, so the list must follow the order in which
    // fromDocuments builds its keys.
    for (const DbRow &r : db.rows(QStringLiteral("select %1,SL,JE,BS from %2").arg(keyColumns.join(u','), table))) {
        QStringList parts;
        for (const QString &c : keyColumns) parts << r.text(c);
        const Sums s{r.decimal(QStringLiteral("SL"), 4), r.decimal(QStringLiteral("JE"), 2),
                     r.value(QStringLiteral("BS")).toLongLong()};
        // A row with no lines and zero sums is left out, since fromDocuments never makes such a
        // key.
        if (!s.isEmpty()) out.insert(key(parts), s);
    }
    return out;
}

// Every audited line of every kept kind, per leg, summed in C++: per
// warehouse and over every warehouse.
void fromDocuments(const Db &db, Table &months, Table &totals, Table &goodsMonths, Table &goodsTotals)
{
    for (const KeptKind &kind : KeptKinds())
        for (const KeptLeg &leg : kind.legs) {
            const QString sql = QStringLiteral("select H.RQ,H.%1 as CK,L.SPBM,L.SL,L.JE from %2 L join %3 H on H.ID=L.ID where H.SH=?")
                                    .arg(leg.warehouseColumn, kind.lineTable(), kind.headerTable());
            for (const DbRow &r : db.rows(sql, {QStringLiteral("T")})) {
                // Lines whose header has no RQ belong to no month and are skipped from the monthly
                // sums and the totals alike.
                if (r.value(QStringLiteral("RQ")).isNull()) continue;
                const QString month = ParseDbDateTime(r.value(QStringLiteral("RQ"))).date().toString(QStringLiteral("yyyy-MM"));
                const QString goods = r.text(QStringLiteral("SPBM")), warehouse = r.text(QStringLiteral("CK"));
                const Decimal quantity = r.decimal(QStringLiteral("SL"), 4), amount = r.decimal(QStringLiteral("JE"), 2);
                // Monthly sums keep the line's own sign, with the leg's order as a key part of its
                // own, so one audited line is counted once for each leg of its kind.
                for (Sums *m : {&months[key({month, goods, QString::number(leg.order), warehouse})],
                                &goodsMonths[key({month, goods, QString::number(leg.order)})]}) {
                    m->quantity += quantity;
                    m->amount += amount;
                    ++m->lines;
                }
                // Totals merge the legs, so a leg with a negative sign subtracts. A line of
                // quantity 5 on a +1 leg and on a -1 leg leaves 0 in goodsTotals but counts 2
                // lines.
                for (Sums *t : {&totals[key({goods, warehouse})], &goodsTotals[goods]}) {
                    t->quantity += leg.sign > 0 ? quantity : -quantity;
                    t->amount += leg.sign > 0 ? amount : -amount;
                    ++t->lines;
                }
            }
        }
}

void compare(const QString &table, const Table &keptRows, const Table &documents, QStringList &out)
{
    // Keys come from both sides, so a row missing on either side shows up with an empty Sums on
    // that side.
    QStringList keys = keptRows.keys() + documents.keys();
    keys.removeDuplicates();
    keys.sort();
    for (const QString &k : keys) {
        const Sums a = keptRows.value(k), b = documents.value(k);
        if (a == b) continue;
        out << QStringLiteral("%1 %2: kept %3, documents %4").arg(table, k, a.text(), b.text());
    }
}
} // namespace

QStringList KeptBalanceDifferences(const Db &db)
{
    Table months, totals, goodsMonths, goodsTotals;
    fromDocuments(db, months, totals, goodsMonths, goodsTotals);
    const QString ny = QStringLiteral("NY"), spbm = QStringLiteral("SPBM"), lx = QStringLiteral("LX"), ckbm = QStringLiteral("CKBM");
    QStringList out;
    compare(KeptMonthTable(), kept(db, KeptMonthTable(), {ny, spbm, lx, ckbm}), months, out);
    compare(KeptTotalTable(), kept(db, KeptTotalTable(), {spbm, ckbm}), totals, out);
    // A set of the version before has no sums over every warehouse.
    if (db.tableExists(KeptGoodsMonthTable()) || db.tableExists(KeptGoodsTotalTable())) {
        compare(KeptGoodsMonthTable(), kept(db, KeptGoodsMonthTable(), {ny, spbm, lx}), goodsMonths, out);
        compare(KeptGoodsTotalTable(), kept(db, KeptGoodsTotalTable(), {spbm}), goodsTotals, out);
    }
    return out;
}

int KeptBalanceRows(const Db &db)
{
    int n = 0;
    for (const QString &t : KeptBalanceTables())
        if (db.tableExists(t)) n += db.scalar(QStringLiteral("select count(*) from %1 where BS<>0").arg(t)).toInt();
    return n;
}
