#include "stock/YearEndCarryForward.h"

#include "core/kinds/StockMovements.h"
#include "core/codes/BillNo.h"
#include "stock/StockScales.h"

#include <algorithm>

namespace {
const QString kOpening = QStringLiteral("QCKCD");

QVariant nullable(const QVariant &v) { return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : v; }

// A stock row's quantity, amount and average cost as its line carries them,
// rounded to the columns' scales (SQLite's REALs may hold residues that are
// no quantity or amount at all), the cost first to its own scale, then to
// the line's price.
QString quantityOf() { return QStringLiteral("round(coalesce(K.KCSL,0),%1)").arg(StockScale::Quantity); }
QString amountOf() { return QStringLiteral("round(coalesce(K.KCJE,0),%1)").arg(StockScale::Amount); }
QString costOf()
{
    return QStringLiteral("round(round(coalesce(K.CBJJ,0),%1),%2)").arg(StockScale::Cost).arg(StockScale::Quantity);
}
// The rows that carry: a quantity at amount 0 (goods received at no
// price) is stock too, and so is an amount left without a quantity.
QString carries() { return QStringLiteral("(%1<>0 or %2<>0)").arg(quantityOf(), amountOf()); }
} // namespace

QDate CarryForwardDate(int year) { return QDate(year + 1, 1, 1); }

CarryForwardCheck CheckCarryForward(const Db &db, int year)
{
    const QDate from = CarryForwardDate(year);
    CarryForwardCheck c;
    c.existingOpenings = db.scalar(QStringLiteral("select count(*) from QCKCD_ZB where RQ>=? and RQ<?"),
                                   {from, from.addYears(1)})
                             .toInt();
    QStringList seen;
    for (const StockMovement &m : StockMovements()) {
        if (m.code == kOpening || seen.contains(m.code)) continue;
        seen << m.code;
        c.laterDocuments += db.scalar(QStringLiteral("select count(*) from ") + m.headerTable()
                                          + QStringLiteral(" where SH='T' and RQ>=?"),
                                      {from})
                                .toInt();
    }
    return c;
}

QString CarryForwardRefusal(const CarryForwardCheck &check, int year)
{
    if (check.laterDocuments == 0) return {};
    return QStringLiteral("[%1]年及以后已有%2张审核通过的单据，库存已不是[%3]年末的库存，结转后新年度的期初库存将重复计算这些单据！\n"
                          "请在[%3]年的单据全部审核、[%1]年的单据尚未审核时进行结转。")
        .arg(year + 1)
        .arg(check.laterDocuments)
        .arg(year);
}

QString CarryForwardAgainQuestion(const CarryForwardCheck &check, int year)
{
    if (check.existingOpenings == 0) return {};
    return QStringLiteral("[%1]年已有%2张期初库存单，[%3]年可能已经结转过，再次结转将使期初库存重复！\n\n您确信要再次结转吗?")
        .arg(year + 1)
        .arg(check.existingOpenings)
        .arg(year);
}

CarryForwardResult CarryForwardStock(Db &db, int year, const QString &operatorName, const CarryForwardProgress &progress)
{
    const QDateTime date = CarryForwardDate(year).startOfDay();
    CarryForwardResult result;
    DbTransaction tx(db);
    // Nobody posts while the stock is read: SQLite's write transaction holds
    // the file; on PostgreSQL postings wait for the commit.
    db.lockAgainstWrites(QStringLiteral("KC_KCDTB"));
    const int total = db.scalar(QStringLiteral("select count(*) from KC_KCDTB")).toInt();
    if (progress) progress(0, total);

    // Every warehouse the stock table holds rows of that carry, in code
    // order (one no longer listed too), with its document's totals. The
    // lines are then written by the database from the stock rows, a
    // statement per warehouse, however many goods it holds.
    const QVector<DbRow> warehouses = db.rows(
        QStringLiteral("select K.CKBM as BM,max(C.MC) as MC,count(*) as N,%1 as ZSL,%2 as ZJE from KC_KCDTB K "
                       "left join BM_CK C on C.BM=K.CKBM where %3 group by K.CKBM order by %4")
            .arg(db.exactSum(quantityOf(), StockScale::Quantity), db.exactSum(amountOf(), StockScale::Amount), carries(),
                 db.byteOrder(QStringLiteral("K.CKBM"))));
    const QString lines =
        QStringLiteral("insert into QCKCD_MX(ID,XH,SPBM,SPMC,SX01,SX02,SX03,SX04,JLDW,SL,DJ,JE) "
                       "select cast(? as varchar(30)),row_number() over (order by %1),K.SPBM,S.MC,S.SX01,S.SX02,S.SX03,"
                       "S.SX04,S.JLDW,%2,%3,%4 from KC_KCDTB K left join BM_SP S on S.BM=K.SPBM where K.CKBM=? and %5")
            .arg(db.byteOrder(QStringLiteral("K.SPBM")), quantityOf(), costOf(), amountOf(), carries());
    int done = 0;
    for (const DbRow &w : warehouses) {
        const QString warehouse = w.text(QStringLiteral("BM"));
        const int count = w.value(QStringLiteral("N")).toInt();
        const QString id = SaveBillNo(db, kOpening, GetNewBillNo(db, kOpening)).number;
        db.exec(QStringLiteral("insert into QCKCD_ZB(ID,RQ,CKBM,CKMC,ZDR,SHR,SH,ZSL,ZJE) values(?,?,?,?,?,?,'T',?,?)"),
                {id, date, warehouse, nullable(w.value(QStringLiteral("MC"))), operatorName, operatorName,
                 db.sumValue(w.value(QStringLiteral("ZSL")), StockScale::Quantity).toVariant(),
                 db.sumValue(w.value(QStringLiteral("ZJE")), StockScale::Amount).toVariant()});
        db.exec(lines, {id, warehouse});
        result.numbers << id;
        result.lines += count;
        done += count;
        if (progress) progress(std::min(done, total), total);
    }
    tx.commit();
    if (progress) progress(total, total);
    return result;
}
