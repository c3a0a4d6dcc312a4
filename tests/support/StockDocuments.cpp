/*
 * Writes documents straight into a document kind's header table <code>_ZB and line table <code>_MX
 * using inserts whose columns come from maps and whose values are bound. It also builds lines with
 * decimal amounts and reads back stock rows, audit flags and counts. InsertRandomDocument draws
 * warehouses and lines from the given QRandomGenerator, so the same seed writes the same
 * documents, and then calls InsertDocument. AddRandomProofRows supplies the data rows for tests
 * that replay those random documents on both engines.
 */
#include "support/StockDocuments.h"

#include <QStringList>
#include <QTest>

void InsertDocument(Db &db, const QString &code, const QString &id, const QVariantMap &header,
                    const QVector<DocLine> &lines)
{
    QVariantMap head = header;
    // ID always comes from the argument, while SH and ZDR are only defaults that the caller's
    // header can override.
    head.insert(QStringLiteral("ID"), id);
    if (!head.contains(QStringLiteral("SH"))) head.insert(QStringLiteral("SH"), QStringLiteral("F"));
    if (!head.contains(QStringLiteral("ZDR"))) head.insert(QStringLiteral("ZDR"), QStringLiteral("测试员"));
    QStringList marks;
    QVariantList values;
    // QVariantMap iterates in key order, the same order keys() returns, so the column list and the
    // bound values line up. For example, ID, RQ, SH and ZDR come out in that sorted order.
    for (auto it = head.cbegin(); it != head.cend(); ++it) {
        marks << QStringLiteral("?");
        values << it.value();
    }
    db.exec(QStringLiteral("insert into %1_ZB(%2) values (%3)")
                .arg(code, head.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
    int xh = 0;
    for (const DocLine &line : lines) {
        // extra is copied first, so the fixed columns below override any key of the same name in
        // it.
        QVariantMap row = line.extra;
        row.insert(QStringLiteral("ID"), id);
        row.insert(QStringLiteral("XH"), ++xh);
        row.insert(QStringLiteral("SPBM"), line.goods);
        row.insert(QStringLiteral("SL"), line.quantity.toVariant());
        row.insert(QStringLiteral("DJ"), line.price.toVariant());
        row.insert(QStringLiteral("JE"), line.amount.toVariant());
        QStringList m;
        QVariantList v;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            m << QStringLiteral("?");
            v << it.value();
        }
        db.exec(QStringLiteral("insert into %1_MX(%2) values (%3)")
                    .arg(code, row.keys().join(QLatin1Char(',')), m.join(QLatin1Char(','))),
                v);
    }
}

DocLine Line(const QString &goods, const char *quantity, const char *price, const char *amount)
{
    DocLine l;
    l.goods = goods;
    // quantity and price must be decimal literals such as "2.5", because the parse result is
    // dereferenced without a check.
    l.quantity = *Decimal::parse(QString::fromLatin1(quantity));
    l.price = *Decimal::parse(QString::fromLatin1(price));
    // Without an amount it is quantity × price rounded to 2 places: "3" and "1.25" give 3.75.
    l.amount = amount ? *Decimal::parse(QString::fromLatin1(amount)) : (l.quantity * l.price).round(2);
    return l;
}

std::optional<StockRowValues> ReadStock(Db &db, const QString &warehouse, const QString &goods)
{
    const auto row = db.firstRow(QStringLiteral("select KCSL,KCJE,CBJJ,DEF1,DEF4 from KC_KCDTB where CKBM=? and SPBM=?"),
                                 {warehouse, goods});
    // No stock row for this warehouse and goods pair gives nullopt.
    if (!row) return std::nullopt;
    StockRowValues v;
    v.quantity = row->decimal(QStringLiteral("KCSL"), 4);
    v.amount = row->decimal(QStringLiteral("KCJE"), 2);
    v.cost = row->decimal(QStringLiteral("CBJJ"), 6);
    v.def1 = row->value(QStringLiteral("DEF1"));
    v.def4 = row->value(QStringLiteral("DEF4"));
    return v;
}

QString AuditFlag(Db &db, const QString &code, const QString &id)
{
    // A missing document gives a null value, and toString turns that into "".
    return db.scalar(QStringLiteral("select SH from %1_ZB where ID=?").arg(code), {id}).toString();
}

// The query must return a single value; null gives 0.
int CountRows(Db &db, const QString &sql, const QVariantList &params) { return db.scalar(sql, params).toInt(); }

// bounded returns an integer in [0, below·100), which is divided by 100 at 2 places. With below =
// 200 the result lies between 0.00 and 199.99.
Decimal RandomCents(QRandomGenerator &rng, int below) { return Decimal(int(rng.bounded(below * 100))).divided(Decimal(100), 2); }

void InsertRandomDocument(Db &db, QRandomGenerator &rng, const QString &code, const QString &id, QVariantMap header,
                          const QStringList &warehouses, const QStringList &goods)
{
    // warehouses must not be empty, and a transfer (DBD) needs at least two.
    const int from = rng.bounded(warehouses.size());
    if (code == QLatin1String("DBD")) {
        header.insert(QStringLiteral("DCCKBM"), warehouses[from]);
        // The destination is (from + 1 + k) mod n with k in [0, n−2], so it never equals the
        // source. For n = 3, from = 2 and k = 0, the destination is warehouse 0.
        header.insert(QStringLiteral("DRCKBM"), warehouses[(from + 1 + rng.bounded(warehouses.size() - 1)) % warehouses.size()]);
    } else {
        header.insert(QStringLiteral("CKBM"), warehouses[from]);
    }
    QVector<DocLine> lines;
    Decimal total;
    // Gives 1 to 3 lines.
    for (int l = 1 + rng.bounded(3); l > 0; --l) {
        DocLine line;
        line.goods = goods[rng.bounded(goods.size())];
        line.quantity = Decimal(1 + int(rng.bounded(20)));
        line.amount = RandomCents(rng, 200);
        // A stocktake line is negated on both quantity and amount half the time, so the derived
        // price stays positive.
        if (code == QLatin1String("PDD") && rng.bounded(2)) {
            line.quantity = -line.quantity;
            line.amount = -line.amount;
        }
        // The amount is exact and the price is derived from it at 4 places. The quantity is at
        // least 1 in magnitude, so the division never divides by zero.
        line.price = line.amount.divided(line.quantity, 4);
        total += line.amount;
        lines << line;
    }
    // The header total is the exact sum of the line amounts.
    header.insert(QStringLiteral("ZJE"), total.toVariant());
    InsertDocument(db, code, id, header, lines);
}

void AddRandomProofRows()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("seed");
    // Adds six rows named like "sqlite-1" to "postgres-3".
    for (const char *engine : {"sqlite", "postgres"})
        for (int seed : {1, 2, 3}) QTest::addRow("%s-%d", engine, seed) << QString::fromLatin1(engine) << seed;
}
