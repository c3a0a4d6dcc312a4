#include "stock/YearEndCarryForward.h"

#include "core/kinds/StockMovements.h"
#include "core/codes/BillNo.h"
#include "stock/StockRows.h"
#include "stock/StockScales.h"

#include <QSqlQuery>

namespace {
const QString kOpening = QStringLiteral("QCKCD");
constexpr int kValuesPerLine = 12;

QVariant nullable(const QVariant &v) { return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : v; }

struct OpeningLine {
    QString goods;
    QVariant name, sx1, sx2, sx3, sx4, unit; // as the goods have them, nulls too
    Decimal quantity, cost, amount;
};

QString valueMarks(int rows)
{
    QString one = QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?)");
    QString all;
    all.reserve(rows * (one.size() + 1));
    for (int i = 0; i < rows; ++i) {
        if (i) all += QLatin1Char(',');
        all += one;
    }
    return all;
}

// The lines of one warehouse in chunks of kRowsPerStatement rows; one
// statement text per chunk size, which the connection keeps prepared.
void insertLines(Db &db, const QString &id, const QVector<OpeningLine> &lines)
{
    static const QString head = QStringLiteral("insert into QCKCD_MX(ID,XH,SPBM,SPMC,SX01,SX02,SX03,SX04,JLDW,SL,DJ,JE) values ");
    const QString full = head + valueMarks(kRowsPerStatement);
    QVariantList params;
    params.reserve(kRowsPerStatement * kValuesPerLine);
    for (int start = 0; start < lines.size(); start += kRowsPerStatement) {
        const int n = std::min<int>(kRowsPerStatement, lines.size() - start);
        params.clear();
        for (int i = start; i < start + n; ++i) {
            const OpeningLine &l = lines[i];
            params << id << i + 1 << l.goods << l.name << l.sx1 << l.sx2 << l.sx3 << l.sx4 << l.unit
                   << l.quantity.toVariant() << l.cost.toVariant() << l.amount.toVariant();
        }
        db.exec(n == kRowsPerStatement ? full : head + valueMarks(n), params);
    }
}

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
    int done = 0;
    if (progress) progress(0, total);

    // Every warehouse code the stock table holds, in code order, so that no
    // stock row is left behind (one of a warehouse no longer listed too).
    const QVector<DbRow> warehouses = db.rows(
        QStringLiteral("select W.CKBM as BM,C.MC from (select distinct CKBM from KC_KCDTB) W left join BM_CK C on C.BM=W.CKBM order by ")
        + db.byteOrder(QStringLiteral("W.CKBM")));
    const QString read = QStringLiteral("select K.SPBM,K.KCSL,K.KCJE,K.CBJJ,S.MC,S.SX01,S.SX02,S.SX03,S.SX04,S.JLDW "
                                        "from KC_KCDTB K left join BM_SP S on S.BM=K.SPBM where K.CKBM=? order by ")
        + db.byteOrder(QStringLiteral("K.SPBM"));
    QVector<OpeningLine> lines;
    for (const DbRow &w : warehouses) {
        const QString warehouse = w.text(QStringLiteral("BM"));
        lines.clear();
        Decimal quantity, amount;
        QSqlQuery q = db.exec(read, {warehouse});
        while (q.next()) {
            ++done;
            if (progress && done % 4096 == 0) progress(done, total);
            OpeningLine l;
            // Rounded to the columns' scales: SQLite's REALs may hold
            // residues that are no quantity or amount at all.
            l.quantity = Decimal::fromVariant(q.value(1), StockScale::Quantity);
            l.amount = Decimal::fromVariant(q.value(2), StockScale::Amount);
            // A quantity at amount 0 (goods received at no price) is stock
            // too, and the new year must open with it.
            if (l.quantity.isZero() && l.amount.isZero()) continue;
            l.cost = Decimal::fromVariant(q.value(3), StockScale::Cost).round(StockScale::Quantity);
            l.goods = q.value(0).toString();
            l.name = nullable(q.value(4));
            l.sx1 = nullable(q.value(5));
            l.sx2 = nullable(q.value(6));
            l.sx3 = nullable(q.value(7));
            l.sx4 = nullable(q.value(8));
            l.unit = nullable(q.value(9));
            quantity += l.quantity;
            amount += l.amount;
            lines << l;
        }
        db.checkFetched(q);
        if (lines.isEmpty()) continue;

        const QString id = SaveBillNo(db, kOpening, GetNewBillNo(db, kOpening)).number;
        db.exec(QStringLiteral("insert into QCKCD_ZB(ID,RQ,CKBM,CKMC,ZDR,SHR,SH,ZSL,ZJE) values(?,?,?,?,?,?,'T',?,?)"),
                {id, date, warehouse, nullable(w.value(QStringLiteral("MC"))), operatorName, operatorName,
                 quantity.toVariant(), amount.toVariant()});
        insertLines(db, id, lines);
        result.numbers << id;
        result.lines += lines.size();
    }
    tx.commit();
    if (progress) progress(total, total);
    return result;
}
