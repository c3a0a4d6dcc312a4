/*
 * Fills a database with a stock benchmark data set that is the same on every run: warehouses, a
 * two-level category tree, goods, per-warehouse stock rows, and transfer headers with their lines.
 * create() makes the empty account set and then runs the add steps in one transaction. It commits
 * and then analyzes. addStock and addTransfers read the codes that addWarehouses and
 * addCategoriesAndGoods collect in m_goods and m_warehouses, so that order is required. Every
 * random value comes from the one m_rng in call order, so adding, removing or reordering a draw
 * changes all the data after it. All inserts go through insertRows, which batches them.
 */
#pragma once
// A generated account set for the stock-report benchmarks: 100,000 goods in
// 300 categories, 10 warehouses, a stock row for most goods in most
// warehouses (some empty, some negative), lowest and highest stock on a
// third of the goods, and audited transfers. The data is the same on every
// run (a fixed seed).
#include "core/accountset/AccountSetCreator.h"
#include "core/db/Db.h"
#include "core/numbers/Decimal.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>
#include <QVector>

namespace bench {

struct StockBenchSize {
    int goods = 100000;
    int warehouses = 10;
    int topCategories = 20;
    int subCategories = 15; // per top category: 300 leaves
    // A stock row is kept when generateDouble() is at or below this share, so 0.9 keeps about nine
    // in ten goods per warehouse.
    double stockedShare = 0.9;
    int transfers = 10000;
    int linesPerTransfer = 10;
};

class StockBenchData {
public:
    // The fixed seed makes the generated data depend only on the size.
    StockBenchData(Db &db, StockBenchSize size = {}) : m_db(db), m_size(size), m_rng(20260613) {}

    const QStringList &goods() const { return m_goods; }
    const QStringList &warehouses() const { return m_warehouses; }
    // Holds zero until create() has run addStock.
    qint64 stockRows() const { return m_stockRows; }

    void create()
    {
        CreateAccountSet(m_db, false);
        // All inserts share this transaction, and nothing is kept unless commit is reached.
        DbTransaction t(m_db);
        addWarehouses();
        addCategoriesAndGoods();
        addStock();
        addTransfers();
        t.commit();
        // Runs after the commit, so that statistics cover the new rows.
        m_db.exec(QStringLiteral("analyze"));
    }

private:
    void insertRows(const QString &table, const QStringList &columns, const QVector<QVariantList> &rows)
    {
        // Caps bound parameters near 2000 per statement. With 5 columns that is 400 rows per
        // insert; with 14 columns it is 142.
        const int perStatement = std::max(1, 2000 / int(columns.size()));
        QString one = QStringLiteral("(") + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
        for (int from = 0; from < rows.size(); from += perStatement) {
            // The last batch takes the remainder. For example, 100,000 goods at 142 rows per
            // insert give 704 full inserts and one insert of 32 rows.
            const int n = std::min(perStatement, int(rows.size()) - from);
            QStringList marks;
            QVariantList params;
            for (int i = 0; i < n; ++i) {
                marks << one;
                // Parameters are flattened row by row in placeholder order, so each row must hold
                // exactly columns.size() values in the order of the column list.
                params += rows[from + i];
            }
            m_db.exec(QStringLiteral("insert into %1(%2) values %3").arg(table, columns.join(u','), marks.join(u',')),
                      params);
        }
    }

    void addWarehouses()
    {
        QVector<QVariantList> rows;
        for (int i = 1; i <= m_size.warehouses; ++i) {
            // The code is zero-padded to at least two digits, so 1 becomes "01".
            const QString code = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            m_warehouses << code;
            rows << QVariantList{code, QStringLiteral("第%1仓库").arg(i), QStringLiteral("*"), 0, QStringLiteral("T")};
        }
        insertRows(QStringLiteral("BM_CK"), {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("FL"),
                                             QStringLiteral("CC"), QStringLiteral("QY_FLAG")},
                   rows);
    }

    void addCategoriesAndGoods()
    {
        static const QStringList materials{QStringLiteral("不锈钢"), QStringLiteral("碳钢"), QStringLiteral("铝合金"),
                                           QStringLiteral("黄铜"), QStringLiteral("尼龙"), QStringLiteral("橡胶")};
        static const QStringList kinds{QStringLiteral("螺栓"), QStringLiteral("螺母"), QStringLiteral("垫圈"),
                                       QStringLiteral("法兰"), QStringLiteral("轴承"), QStringLiteral("密封圈"),
                                       QStringLiteral("管接头"), QStringLiteral("阀门")};
        static const QStringList units{QStringLiteral("个"), QStringLiteral("件"), QStringLiteral("套"),
                                       QStringLiteral("千克"), QStringLiteral("米")};
        QVector<QVariantList> categories, goods;
        QStringList leaves;
        for (int t = 1; t <= m_size.topCategories; ++t) {
            const QString top = QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0'));
            categories << QVariantList{top, QStringLiteral("大类%1").arg(t), QStringLiteral("*"), 0, QStringLiteral("T")};
            for (int s = 1; s <= m_size.subCategories; ++s) {
                const QString sub = top + QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
                // A leaf's code is its top code plus two digits (top "03", sub 7 gives "0307"). It
                // is level 1 with the top as its parent, while tops are level 0 under "*".
                categories << QVariantList{sub, QStringLiteral("小类%1-%2").arg(t).arg(s), top, 1, QStringLiteral("T")};
                leaves << sub;
            }
        }
        insertRows(QStringLiteral("BM_SPLB"), {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("FL"),
                                               QStringLiteral("CC"), QStringLiteral("QY_FLAG")},
                   categories);
        // This is a ceiling division. 100,000 goods over 300 leaves gives 334 per leaf, so i /
        // perLeaf never passes the last leaf, which gets only 134 goods.
        const int perLeaf = (m_size.goods + int(leaves.size()) - 1) / int(leaves.size());
        for (int i = 0; i < m_size.goods; ++i) {
            const QString leaf = leaves.at(i / perLeaf);
            // The per-leaf counter starts at 1. i = 334 is the first good of the second leaf, so
            // its code is that leaf's code followed by "0001".
            const QString code = leaf + QStringLiteral("%1").arg(i % perLeaf + 1, 4, 10, QLatin1Char('0'));
            m_goods << code;
            const QString name = materials.at(m_rng.bounded(int(materials.size())))
                                 + kinds.at(m_rng.bounded(int(kinds.size())));
            // Pick 0 sets only a lowest stock, 1 sets only a highest, and 2 sets neither, so about
            // a third of goods gets each.
            const int pick = m_rng.bounded(3);
            const QVariant lowest = pick == 0 ? QVariant(10 + m_rng.bounded(500)) : QVariant(0);
            const QVariant highest = pick == 1 ? QVariant(100 + m_rng.bounded(2000)) : QVariant(0);
            // These values must stay in the same order as the BM_SP column list below.
            goods << QVariantList{code,
                                  QStringLiteral("69%1").arg(10000000000LL + i),
                                  name,
                                  QStringLiteral("M%1").arg(m_rng.bounded(4, 64)),
                                  QStringLiteral("标准型"),
                                  QStringLiteral("厂家%1").arg(m_rng.bounded(40)),
                                  QString(),
                                  units.at(m_rng.bounded(int(units.size()))),
                                  lowest,
                                  highest,
                                  QStringLiteral("A-%1").arg(m_rng.bounded(100)),
                                  QStringLiteral("JP%1").arg(i),
                                  leaf,
                                  QStringLiteral("T")};
        }
        insertRows(QStringLiteral("BM_SP"),
                   {QStringLiteral("BM"), QStringLiteral("TM"), QStringLiteral("MC"), QStringLiteral("SX01"),
                    QStringLiteral("SX02"), QStringLiteral("SX03"), QStringLiteral("SX04"), QStringLiteral("JLDW"),
                    QStringLiteral("MIN_KC"), QStringLiteral("MAX_KC"), QStringLiteral("HWBH"), QStringLiteral("JP"),
                    QStringLiteral("LB"), QStringLiteral("QY_FLAG")},
                   goods);
    }

    void addStock()
    {
        QVector<QVariantList> rows;
        for (const QString &w : m_warehouses) {
            for (const QString &g : m_goods) {
                if (m_rng.generateDouble() > m_size.stockedShare) continue;
                // kind 0–3 (about 4%) empties the row, 4 keeps only the amount, 5 negates both,
                // and the rest stay as drawn.
                const int kind = m_rng.bounded(100);
                Decimal quantity(m_rng.bounded(1, 3000));
                Decimal cost = Decimal::fromRaw(m_rng.bounded(100, 50000), 2);
                // The amount is derived before the kind cases, so a negated row keeps the same
                // magnitude.
                Decimal amount = (quantity * cost).round(2);
                // Quantity and cost are drawn for every kept row, even one emptied here, so later
                // draws do not depend on the kind.
                if (kind < 4) quantity = amount = Decimal(); // empty
                else if (kind < 5) quantity = Decimal();    // no quantity, an amount left
                else if (kind < 6) quantity = -quantity, amount = -amount;
                rows << QVariantList{w, g, quantity.toVariant(), amount.toVariant(), cost.toVariant()};
            }
        }
        // The count is taken before insertion and covers every kept row, including empty and
        // negative ones.
        m_stockRows = rows.size();
        insertRows(QStringLiteral("KC_KCDTB"), {QStringLiteral("CKBM"), QStringLiteral("SPBM"), QStringLiteral("KCSL"),
                                                QStringLiteral("KCJE"), QStringLiteral("CBJJ")},
                   rows);
    }

    void addTransfers()
    {
        QVector<QVariantList> heads, lines;
        const QDate start(2026, 1, 1);
        for (int d = 0; d < m_size.transfers; ++d) {
            const QString id = QStringLiteral("DB%1").arg(d + 1, 8, 10, QLatin1Char('0'));
            const int from = m_rng.bounded(int(m_warehouses.size()));
            // Adding 1 plus an offset of at most n−2, modulo n, never lands on from. With 10
            // warehouses, from 9 and offset 0 give 0. This needs at least two warehouses.
            const int to = (from + 1 + m_rng.bounded(int(m_warehouses.size()) - 1)) % int(m_warehouses.size());
            // The date is one of 365 days from the start, at the start of that day.
            heads << QVariantList{id, start.addDays(m_rng.bounded(365)).startOfDay(), m_warehouses[from],
                                  m_warehouses[to], QStringLiteral("T")};
            for (int l = 1; l <= m_size.linesPerTransfer; ++l) {
                const Decimal quantity(m_rng.bounded(1, 100));
                const Decimal amount = (quantity * Decimal::fromRaw(m_rng.bounded(100, 50000), 2)).round(2);
                // Lines are numbered from 1 within a transfer. Goods are drawn independently, so
                // one transfer may repeat a good.
                lines << QVariantList{id, l, m_goods.at(m_rng.bounded(int(m_goods.size()))), quantity.toVariant(),
                                      amount.toVariant()};
            }
        }
        // Heads are inserted before the lines that refer to their ids.
        insertRows(QStringLiteral("DBD_ZB"), {QStringLiteral("ID"), QStringLiteral("RQ"), QStringLiteral("DCCKBM"),
                                              QStringLiteral("DRCKBM"), QStringLiteral("SH")},
                   heads);
        insertRows(QStringLiteral("DBD_MX"), {QStringLiteral("ID"), QStringLiteral("XH"), QStringLiteral("SPBM"),
                                              QStringLiteral("SL"), QStringLiteral("JE")},
                   lines);
    }

    Db &m_db;
    StockBenchSize m_size;
    QRandomGenerator m_rng;
    QStringList m_goods, m_warehouses;
    qint64 m_stockRows = 0;
};

} // namespace bench
