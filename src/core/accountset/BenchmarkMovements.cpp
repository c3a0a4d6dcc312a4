// The movements of the benchmark account set: audited receipts, issues and
// transfers, and the stock table their audits leave. The audits are not run
// one by one (the core cannot link the posting service, and a million
// audits would be far slower); each line is posted in
// memory by the posting service's arithmetic, in the order the documents
// would have been audited.
#include "core/accountset/BenchmarkAccountSet.h"

#include "core/accountset/KeptBalances.h"
#include "core/numbers/Decimal.h"

#include <QDateTime>
#include <algorithm>
#include <functional>

namespace {
// What a document line copies from its goods item.
struct GoodsFacts {
    QString code, barcode, name, spec, unit;
    Decimal price;
};

QVector<GoodsFacts> ReadGoodsFacts(Db &db)
{
    QVector<GoodsFacts> out;
    for (const DbRow &r : db.rows(QStringLiteral("select BM,TM,MC,SX01,JLDW,DJ from BM_SP order by BM")))
        out.append({r.text(QStringLiteral("BM")), r.text(QStringLiteral("TM")), r.text(QStringLiteral("MC")),
                    r.text(QStringLiteral("SX01")), r.text(QStringLiteral("JLDW")), r.decimal(QStringLiteral("DJ"), 4)});
    return out;
}

QHash<QString, QString> ReadNames(Db &db, const QString &table)
{
    QHash<QString, QString> out;
    for (const DbRow &r : db.rows(QStringLiteral("select BM,MC from ") + table))
        out.insert(r.text(QStringLiteral("BM")), r.text(QStringLiteral("MC")));
    return out;
}

// The decimals of prices and average costs: the group of "DJ" in GG_TB_XS,
// as the login reads it.
int PriceDecimals(Db &db)
{
    for (const DbRow &r : db.rows(QStringLiteral("select XSW,FW from GG_TB_XS")))
        if (r.text(QStringLiteral("FW")).contains(QLatin1String(",DJ,"))) return r.value(QStringLiteral("XSW")).toInt();
    return 2;
}

// One stock row in the making, as integers: whole units (every generated
// quantity is whole), amount in cents, cost at the price decimals.
struct Cell {
    qint64 quantity = 0;
    qint64 amount = 0;
    qint64 cost = 0;
    bool posted = false; // the first posting creates the row
};

// The stock of every warehouse × goods, with the goods each warehouse holds
// (quantity above 0) for drawing issues from.
class Stock {
public:
    Stock(int warehouses, int goods, int priceDecimals)
        : m_goods(goods), m_decimals(priceDecimals), m_cells(size_t(warehouses) * goods),
          m_held(warehouses), m_slot(size_t(warehouses) * goods, -1)
    {
    }
    Cell &cell(int w, int g) { return m_cells[size_t(w) * m_goods + g]; }
    const QVector<int> &held(int w) const { return m_held[w]; }

    // A line's quantity and amount (cents) into (sign +1) or out of
    // (sign -1) the row: the cost is the amount over the quantity while
    // the quantity is above 0, and stays as it was otherwise.
    void post(int w, int g, int sign, qint64 quantity, qint64 amount)
    {
        Cell &c = cell(w, g);
        c.posted = true;
        c.quantity += sign * quantity;
        c.amount += sign * amount;
        if (c.quantity > 0)
            c.cost = qint64(Decimal::fromRaw(c.amount, 2).divided(Decimal(c.quantity), m_decimals).mantissa());
        hold(w, g, c.quantity > 0);
    }

private:
    void hold(int w, int g, bool held)
    {
        int &slot = m_slot[size_t(w) * m_goods + g];
        if (held == (slot >= 0)) return;
        QVector<int> &list = m_held[w];
        if (held) {
            slot = int(list.size());
            list.append(g);
        } else {
            const int last = list.last();
            list[slot] = last;
            m_slot[size_t(w) * m_goods + last] = slot;
            list.removeLast();
            slot = -1;
        }
    }

    int m_goods, m_decimals;
    std::vector<Cell> m_cells;
    QVector<QVector<int>> m_held;
    std::vector<int> m_slot;
};

enum Kind { Receipt, Issue, Transfer };
} // namespace

void BenchmarkAccountSet::addMovements(const ProgressFn &progress)
{
    if (m_warehouses.isEmpty() || m_suppliers.isEmpty()) readCodes();
    QVector<GoodsFacts> goods = ReadGoodsFacts(m_db);
    const int warehouses = int(m_warehouses.size());
    const QString kinds[] = {QStringLiteral("RKD"), QStringLiteral("CKD"), QStringLiteral("DBD")};
    const QString admin = QStringLiteral("000"), maker = QStringLiteral("管理员");
    const bool kept = m_db.tableExists(KeptMonthTable()) && m_db.tableExists(KeptTotalTable());
    {
        DbTransaction clear(m_db);
        for (const QString &k : kinds) {
            m_db.exec(QStringLiteral("delete from %1_MX").arg(k));
            m_db.exec(QStringLiteral("delete from %1_ZB").arg(k));
            m_db.exec(QStringLiteral("delete from GG_LSH where YGBM=? and DJLX=?"), {admin, k});
        }
        m_db.exec(QStringLiteral("delete from KC_KCDTB"));
        // The stock sums are summed once the documents are in, instead of a
        // trigger per line.
        if (kept) DropKeptBalanceTriggers(m_db);
        clear.commit();
    }
    const auto keepBalances = [&] {
        if (!kept) return;
        DbTransaction tx(m_db);
        EnsureKeptBalances(m_db);
        tx.commit();
    };
    if (goods.isEmpty() || warehouses == 0 || m_size.documentLines <= 0) {
        keepBalances();
        return;
    }
    const QHash<QString, QString> warehouseNames = ReadNames(m_db, QStringLiteral("BM_CK"));
    const QHash<QString, QString> supplierNames = ReadNames(m_db, QStringLiteral("BM_GHS"));
    const QHash<QString, QString> departmentNames = ReadNames(m_db, QStringLiteral("BM_BM"));
    const int decimals = PriceDecimals(m_db);
    Stock stock(warehouses, int(goods.size()), decimals);

    const QStringList common = {QStringLiteral("ID"),  QStringLiteral("RQ"),  QStringLiteral("ZDR"),
                                QStringLiteral("SHR"), QStringLiteral("ZSL"), QStringLiteral("ZJE"),
                                QStringLiteral("SH")};
    const QStringList headColumns[] = {
        common + QStringList{QStringLiteral("CKBM"), QStringLiteral("CKMC"), QStringLiteral("GHSBM"), QStringLiteral("GHSMC")},
        common + QStringList{QStringLiteral("CKBM"), QStringLiteral("CKMC"), QStringLiteral("BMBM"), QStringLiteral("BMMC")},
        common + QStringList{QStringLiteral("DCCKBM"), QStringLiteral("DCCKMC"), QStringLiteral("DRCKBM"), QStringLiteral("DRCKMC")},
    };
    const QStringList lineColumns = {QStringLiteral("ID"),   QStringLiteral("XH"),   QStringLiteral("SPBM"),
                                     QStringLiteral("SPTM"), QStringLiteral("SPMC"), QStringLiteral("SX01"),
                                     QStringLiteral("JLDW"), QStringLiteral("SL"),   QStringLiteral("DJ"),
                                     QStringLiteral("JE")};

    // The documents' days in order, the last one the work date: they are
    // audited as they are numbered.
    const int perDocument = std::max(1, m_size.linesPerDocument);
    const int documents = (m_size.documentLines + perDocument - 1) / perDocument;
    const QDate workDate = m_size.workDate.isValid() ? m_size.workDate : QDate::currentDate();
    const int days = std::max(1, m_size.days);
    QVector<int> dayBack(documents);
    for (int &d : dayBack) d = m_rng.bounded(days);
    std::sort(dayBack.begin(), dayBack.end(), std::greater<int>());

    // Numbers as the program gives the administrator: the date, his code,
    // the account set's infix and a serial of the day per kind.
    struct LastSerial {
        QDate day;
        int serial = 0;
    } last[3];
    QVector<QVariantList> heads[3], lines[3];
    const auto flush = [&] {
        DbTransaction tx(m_db);
        for (int k = 0; k < 3; ++k) {
            insertRows(kinds[k] + QStringLiteral("_ZB"), headColumns[k], heads[k]);
            insertRows(kinds[k] + QStringLiteral("_MX"), lineColumns, lines[k]);
            heads[k].clear();
            lines[k].clear();
        }
        tx.commit();
    };
    // Each goods' price of its last receipt line: the audit makes it the reference price.
    QVector<Decimal> receiptPrice(goods.size());
    QVector<bool> received(goods.size(), false);
    QVector<int> chosen;
    int linesLeft = m_size.documentLines;
    for (int d = 0; d < documents; ++d) {
        const int n = std::min(perDocument, linesLeft);
        linesLeft -= n;
        const int pickKind = m_rng.bounded(20);
        Kind kind = pickKind < 9 ? Receipt : pickKind < 18 ? Issue : Transfer;
        int w = m_rng.bounded(warehouses);
        // Issues and transfers leave a warehouse holding enough goods; while
        // none does (at the start), the document is a receipt.
        if (kind != Receipt) {
            int found = -1;
            for (int i = 0; i < warehouses && found < 0; ++i)
                if (stock.held((w + i) % warehouses).size() >= n) found = (w + i) % warehouses;
            if (found < 0) kind = Receipt;
            else w = found;
        }
        const int to = kind == Transfer && warehouses > 1 ? (w + 1 + m_rng.bounded(warehouses - 1)) % warehouses : w;
        if (kind == Transfer && to == w) kind = Issue;

        const QDate day = workDate.addDays(-dayBack[d]);
        LastSerial &serial = last[kind];
        if (serial.day != day) serial = {day, 0};
        if (++serial.serial > 9999)
            throw DbError(QStringLiteral("每种单据每天最多9999张：请增加天数或减少单据行数"));
        const QString id = day.toString(QStringLiteral("yyMMdd")) + admin + m_size.billNoInfix
                           + QStringLiteral("%1").arg(serial.serial, 4, 10, QLatin1Char('0'));

        Decimal totalQuantity, totalAmount;
        chosen.clear();
        for (int x = 1; x <= n; ++x) {
            int g;
            qint64 quantity, amount;
            Decimal price;
            if (kind == Receipt) {
                do g = m_rng.bounded(int(goods.size()));
                while (chosen.contains(g));
                // The purchase price strays a little from the reference price.
                price = (goods[g].price * Decimal::fromRaw(90 + m_rng.bounded(21), 2)).round(decimals);
                quantity = 1 + m_rng.bounded(200);
                amount = qint64((Decimal(quantity) * price).round(2).mantissa());
                stock.post(w, g, +1, quantity, amount);
                receiptPrice[g] = price;
                received[g] = true;
            } else {
                const QVector<int> &held = stock.held(w);
                do g = held.at(m_rng.bounded(int(held.size())));
                while (chosen.contains(g));
                // At the warehouse's average cost; one line in eight takes
                // all there is, and with it the amount left.
                const Cell &c = stock.cell(w, g);
                price = Decimal::fromRaw(c.cost, decimals);
                quantity = c.quantity == 1 || m_rng.bounded(8) == 0 ? c.quantity
                                                                    : 1 + m_rng.bounded(int(std::min<qint64>(50, c.quantity - 1)));
                amount = qint64((Decimal(quantity) * price).round(2).mantissa());
                if (quantity == c.quantity || amount >= c.amount) {
                    quantity = c.quantity;
                    amount = c.amount;
                }
                stock.post(w, g, -1, quantity, amount);
                if (kind == Transfer) stock.post(to, g, +1, quantity, amount);
            }
            chosen.append(g);
            const GoodsFacts &f = goods[g];
            const Decimal q(quantity), a = Decimal::fromRaw(amount, 2);
            totalQuantity += q;
            totalAmount += a;
            lines[kind].append({id, x, f.code, f.barcode, f.name, f.spec, f.unit, q.toVariant(), price.toVariant(), a.toVariant()});
        }
        QVariantList head{id, day.startOfDay().addSecs(8 * 3600 + m_rng.bounded(10 * 3600)), maker, maker,
                          totalQuantity.toVariant(), totalAmount.toVariant(), QStringLiteral("T")};
        const QString &warehouse = m_warehouses[w];
        head << warehouse << warehouseNames.value(warehouse);
        if (kind == Receipt) {
            const QString supplier = pick(m_suppliers);
            head << supplier << supplierNames.value(supplier);
        } else if (kind == Issue) {
            const QString dept = m_departments.isEmpty() ? QString() : pick(m_departments);
            head << dept << departmentNames.value(dept);
        } else {
            head << m_warehouses[to] << warehouseNames.value(m_warehouses[to]);
        }
        heads[kind].append(head);
        if ((d + 1) % 5000 == 0 || d + 1 == documents) {
            flush();
            if (progress) progress(d + 1, documents);
        }
    }

    // What the audits left: the stock rows, the reference prices and the
    // serials, so that the administrator's next number is a new one.
    DbTransaction tx(m_db);
    QVector<QVariantList> rows;
    for (int w = 0; w < warehouses; ++w) {
        for (int g = 0; g < goods.size(); ++g) {
            const Cell &c = stock.cell(w, g);
            if (!c.posted) continue;
            rows.append({m_warehouses[w], goods[g].code, Decimal(c.quantity).toVariant(),
                         Decimal::fromRaw(c.amount, 2).toVariant(), Decimal::fromRaw(c.cost, decimals).toVariant()});
        }
        insertRows(QStringLiteral("KC_KCDTB"),
                   {QStringLiteral("CKBM"), QStringLiteral("SPBM"), QStringLiteral("KCSL"), QStringLiteral("KCJE"),
                    QStringLiteral("CBJJ")},
                   rows);
        rows.clear();
    }
    QVector<QVariantList> prices;
    for (int g = 0; g < goods.size(); ++g)
        if (received[g]) prices.append({goods[g].code, receiptPrice[g].toVariant()});
    constexpr int kPerStatement = 500;
    for (int start = 0; start < prices.size(); start += kPerStatement) {
        const int n = std::min<int>(kPerStatement, int(prices.size()) - start);
        QStringList marks;
        QVariantList params;
        for (int i = start; i < start + n; ++i) {
            marks << QStringLiteral("(cast(? as varchar(30)),cast(? as numeric(18,4)))");
            params += prices[i];
        }
        m_db.exec(QStringLiteral("with v(bm,dj) as (values %1) update BM_SP set DJ=v.dj from v where BM_SP.BM=v.bm")
                      .arg(marks.join(QLatin1Char(','))),
                  params);
    }
    for (int k = 0; k < 3; ++k)
        if (last[k].serial > 0)
            m_db.exec(QStringLiteral("insert into GG_LSH(YGBM,DJLX,RQ,LSH) values(?,?,?,?)"),
                      {admin, kinds[k], last[k].day.toString(QStringLiteral("yyyyMMdd")), last[k].serial});
    tx.commit();
    keepBalances();
}
