// The stock posting of every document kind: quantity, amount and average
// cost as each audit and cancel leaves them, the backward line order with its
// all-or-nothing refusal, the receipt's extras (goods price, order lines,
// custom fields), the flag that lets a document be posted only once, and the
// kinds' own rows (transfer, stocktake, lent goods, flag-only kinds). On
// PostgreSQL the goods prices of a large receipt are written where the
// goods rows stand, found by their key.
#include "core/accountset/SearchIndexes.h"
#include "core/kinds/KindRegistry.h"
#include "stock/StockPosting.h"
#include "support/DecimalTestOutput.h"
#include "support/StockDocuments.h"
#include "support/TestSupport.h"

#include <map>
#include <memory>

namespace {
const QString kWh = QStringLiteral("01");
const QString kWh2 = QStringLiteral("02");

PostingSettings settings(int priceDecimals = 2, bool allowNegative = false, const QString &term = QStringLiteral("物品"))
{
    PostingSettings s;
    s.priceDecimals = priceDecimals;
    s.allowNegativeStock = allowNegative;
    s.goodsTerm = term;
    return s;
}

QString headerWarehouseColumn(const QString &code)
{
    return code == QLatin1String("DBD") ? QStringLiteral("DCCKBM") : QStringLiteral("CKBM");
}

// PostgreSQL: the page of every goods row whose code starts with `prefix`,
// "code page" lines in code order.
QStringList goodsPages(Db &db, const QString &prefix)
{
    QStringList out;
    for (const DbRow &r : db.rows(QStringLiteral("select BM, (ctid::text::point)[0] as page from BM_SP where BM like ? order by BM"),
                                  {prefix + QLatin1Char('%')}))
        out << r.text(QStringLiteral("BM")) + QLatin1Char(' ') + r.text(QStringLiteral("page"));
    return out;
}

// PostgreSQL 15 and later: how often the trigram index of the goods code
// has been read, this connection's reads included; -1 where the server
// cannot hand its statistics over at once.
qlonglong codeTrigramIndexReads(Db &db)
{
    if (!db.scalar(QStringLiteral("select to_regproc('pg_stat_force_next_flush') is not null")).toBool()) return -1;
    // The counts reach the shared statistics when the connection next waits.
    db.exec(QStringLiteral("select pg_stat_force_next_flush()"));
    return db.scalar(QStringLiteral("select idx_scan from pg_catalog.pg_stat_user_indexes where indexrelname='ix_bm_sp_trgm_bm'"))
        .toLongLong();
}
} // namespace

class TestStockPosting : public QObject {
    Q_OBJECT

private:
    // One account set per engine, shared by the cases; every case uses
    // goods codes of its own.
    Db &db(DbEngine engine)
    {
        auto &slot = m_dbs[int(engine)];
        if (!slot) {
            slot = std::make_unique<Db>(QStringLiteral("posting_%1").arg(int(engine)));
            OpenFreshAccountSet(*slot, engine, m_dir.path(), false);
        }
        return *slot;
    }
    QString nextId(const QString &code) { return QStringLiteral("%1-%2").arg(code).arg(++m_serial, 4, 10, QLatin1Char('0')); }

    // Writes and audits a one-warehouse document; returns its number.
    QString audited(Db &d, const QString &code, const QVector<DocLine> &lines, const PostingSettings &s = settings(),
                    const QString &warehouse = kWh)
    {
        const QString id = nextId(code);
        InsertDocument(d, code, id, {{headerWarehouseColumn(code), warehouse}}, lines);
        const PostingResult r = PostDocument(d, code, id, PostDirection::Audit, QStringLiteral("张三"), {}, s);
        if (!r.ok()) qWarning("%s", qPrintable(r.message()));
        return r.ok() ? id : QString();
    }

    QTemporaryDir m_dir;
    std::map<int, std::unique_ptr<Db>> m_dbs;
    int m_serial = 0;

private slots:
    // Each row: documents audited in turn on one stock row, then the row.
    void averaging_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QStringList>("steps"); // "CODE quantity amount"
        QTest::addColumn<int>("priceDecimals");
        QTest::addColumn<bool>("allowNegative");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("cost");
        struct Case {
            const char *name;
            QStringList steps;
            int decimals;
            bool negative;
            const char *qty, *amt, *cost;
        };
        const QVector<Case> cases = {
            {"first receipt", {"RKD 3 10.00"}, 2, false, "3", "10.00", "3.33"},
            {"receipt onto stock", {"RKD 10 20.00", "RKD 10 10.00"}, 2, false, "20", "30.00", "1.5"},
            {"cost 1.005 rounds up", {"RKD 2 2.01"}, 2, false, "2", "2.01", "1.01"},
            {"cost to four decimals", {"RKD 3 10.00"}, 4, false, "3", "10.00", "3.3333"},
            {"cost to whole units", {"RKD 4 10.00"}, 0, false, "4", "10.00", "3"},
            {"residual amount at zero", {"RKD 3 10.00", "CKD 3 9.99"}, 2, false, "0", "0.01", "3.33"},
            {"zero keeps the cost, next receipt sets it", {"RKD 3 10.00", "CKD 3 10.00", "RKD 1 5.00"}, 2, false, "1",
             "5.00", "5"},
            {"negative stock keeps the cost", {"RKD 2 4.00", "CKD 5 10.00"}, 2, true, "-3", "-6.00", "2"},
            {"return at purchase price", {"RKD 10 10.00", "THD 5 12.00"}, 2, false, "5", "-2.00", "-0.4"},
            {"decimal sums come back to zero", {"RKD 0.1 0.10", "RKD 0.2 0.20", "CKD 0.3 0.30"}, 2, false, "0", "0",
             "1"},
            {"four-decimal quantities", {"RKD 1.2345 1.23", "RKD 0.0001 0.01"}, 4, false, "1.2346", "1.24", "1.0044"},
            {"overflow posts the difference", {"QCKCD 10 20.00", "BYD 2 4.00", "BSD 3 6.00"}, 2, false, "9", "18.00",
             "2"},
            {"cost out of range is stored as 0", {"RKD 0.0001 99999999.99"}, 4, false, "0.0001", "99999999.99", "0"},
        };
        for (int engine : {int(DbEngine::SQLite), int(DbEngine::PostgreSQL)})
            for (const Case &c : cases)
                QTest::addRow("%s/%s", engine ? "postgres" : "sqlite", c.name)
                    << engine << c.steps << c.decimals << c.negative << QString::fromLatin1(c.qty)
                    << QString::fromLatin1(c.amt) << QString::fromLatin1(c.cost);
    }
    void averaging()
    {
        KG_ENGINE(engine);
        QFETCH(QStringList, steps);
        QFETCH(int, priceDecimals);
        QFETCH(bool, allowNegative);
        QFETCH(QString, quantity);
        QFETCH(QString, amount);
        QFETCH(QString, cost);
        Db &d = db(engine);
        MsgRecorder msgs;
        const QString goods = QStringLiteral("AV%1").arg(++m_serial);
        QStringList notices;
        for (const QString &step : steps) {
            const QStringList p = step.split(QLatin1Char(' '));
            DocLine line;
            line.goods = goods;
            line.quantity = *Decimal::parse(p[1]);
            line.amount = *Decimal::parse(p[2]);
            const QString id = nextId(p[0]);
            InsertDocument(d, p[0], id, {{QStringLiteral("CKBM"), kWh}}, {line});
            const PostingResult r = PostDocument(d, p[0], id, PostDirection::Audit, QStringLiteral("张三"), {},
                                                 settings(priceDecimals, allowNegative));
            QVERIFY2(r.ok(), qPrintable(r.message()));
            notices << r.notices;
        }
        const auto row = ReadStock(d, kWh, goods);
        QVERIFY(row);
        QCOMPARE(row->quantity, *Decimal::parse(quantity));
        QCOMPARE(row->amount, *Decimal::parse(amount));
        QCOMPARE(row->cost, *Decimal::parse(cost));
        // What the database holds compares exactly as well (no binary residue).
        QCOMPARE(CountRows(d, QStringLiteral("select count(*) from KC_KCDTB where SPBM=? and KCSL=? and KCJE=?"),
                           {goods, row->quantity.toVariant(), row->amount.toVariant()}),
                 1);
        if (QByteArray(QTest::currentDataTag()).endsWith("stored as 0"))
            QCOMPARE(notices, QStringList{QStringLiteral("[成本均价]的值[999999999900]超出允许范围！")});
        else
            QVERIFY(notices.isEmpty());
        // Nothing is shown by the posting itself, least of all inside its transaction.
        QCOMPARE(msgs.count(), 0);
    }

    // The lines go last to first, and the first refusal undoes the whole
    // audit: stock rows (even new ones), goods price, flag.
    void backwardOrderAllOrNothing_data() { AddEngineColumn(); }
    void backwardOrderAllOrNothing()
    {
        KG_ENGINE(engine);
        Db &d = db(engine);
        d.exec(QStringLiteral("insert into BM_SP(BM,MC,DJ,QY_FLAG) values ('BW1','甲',9,'T')"));

        // +5 then -5 on empty stock: the -5 line comes first and is refused.
        const QString r1 = nextId(QStringLiteral("RKD"));
        InsertDocument(d, QStringLiteral("RKD"), r1, {{QStringLiteral("CKBM"), kWh}},
                       {Line(QStringLiteral("BW1"), "5", "1"), Line(QStringLiteral("BW1"), "-5", "1")});
        PostingResult r = PostDocument(d, QStringLiteral("RKD"), r1, PostDirection::Audit, QStringLiteral("张三"), {},
                                       settings(2, false, QStringLiteral("材料")));
        QCOMPARE(int(r.status), int(PostingStatus::Refused));
        QCOMPARE(r.lineXh, 2);
        QCOMPARE(r.goodsCode, QStringLiteral("BW1"));
        QCOMPARE(r.message(), QStringLiteral("审核通过失败！原因：审核通过后，当前行材料的库存数量(0)将为负数！"));
        QVERIFY(!ReadStock(d, kWh, QStringLiteral("BW1")));
        QCOMPARE(Decimal::fromVariant(d.scalar(QStringLiteral("select DJ from BM_SP where BM='BW1'")), 4), Decimal(9));
        QCOMPARE(AuditFlag(d, QStringLiteral("RKD"), r1), QStringLiteral("F"));
        QVERIFY(d.scalar(QStringLiteral("select SHR from RKD_ZB where ID=?"), {r1}).isNull());

        // -3 then +5: +5 first, so the audit passes; its cancel takes the +5
        // first and is refused at stock 2.
        const QString r2 = nextId(QStringLiteral("RKD"));
        InsertDocument(d, QStringLiteral("RKD"), r2, {{QStringLiteral("CKBM"), kWh}},
                       {Line(QStringLiteral("BW2"), "-3", "1"), Line(QStringLiteral("BW2"), "5", "1")});
        QVERIFY(PostDocument(d, QStringLiteral("RKD"), r2, PostDirection::Audit, QStringLiteral("张三"), {}, settings()).ok());
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("BW2"))->quantity, Decimal(2));
        r = PostDocument(d, QStringLiteral("RKD"), r2, PostDirection::Cancel, QStringLiteral("张三"), {}, settings());
        QCOMPARE(r.message(), QStringLiteral("取消审核失败！原因：取消审核后，当前行物品的库存数量(2)将为负数！"));
        QCOMPARE(r.lineXh, 2);

        // Three lines: the refused first line is posted last, after two lines
        // that had passed; none of them stays.
        audited(d, QStringLiteral("RKD"), {Line(QStringLiteral("BW3"), "10", "2"), Line(QStringLiteral("BW4"), "10", "3")});
        const QString issue = nextId(QStringLiteral("CKD"));
        InsertDocument(d, QStringLiteral("CKD"), issue, {{QStringLiteral("CKBM"), kWh}},
                       {Line(QStringLiteral("BW3"), "20", "2"), Line(QStringLiteral("BW4"), "4", "3"),
                        Line(QStringLiteral("BW3"), "1", "2")});
        r = PostDocument(d, QStringLiteral("CKD"), issue, PostDirection::Audit, QStringLiteral("张三"), {}, settings());
        QCOMPARE(r.lineXh, 1);
        QCOMPARE(r.reason, QStringLiteral("审核通过后，当前行物品的库存数量(9)将为负数！"));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("BW3"))->quantity, Decimal(10));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("BW4"))->quantity, Decimal(10));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("BW4"))->amount, Decimal(30));
        QCOMPARE(AuditFlag(d, QStringLiteral("CKD"), issue), QStringLiteral("F"));

        // A receipt onto negative stock that stays negative is refused too.
        audited(d, QStringLiteral("CKD"), {Line(QStringLiteral("BW5"), "5", "1")}, settings(2, true));
        const QString r3 = nextId(QStringLiteral("RKD"));
        InsertDocument(d, QStringLiteral("RKD"), r3, {{QStringLiteral("CKBM"), kWh}}, {Line(QStringLiteral("BW5"), "2", "1")});
        r = PostDocument(d, QStringLiteral("RKD"), r3, PostDirection::Audit, QStringLiteral("张三"), {}, settings());
        QCOMPARE(r.reason, QStringLiteral("审核通过后，当前行物品的库存数量(-5)将为负数！"));
    }

    // The Part's own case: a receipt whose goods have since been issued.
    void refusedCancel_data() { AddEngineColumn(); }
    void refusedCancel()
    {
        KG_ENGINE(engine);
        Db &d = db(engine);
        const QString receipt = audited(d, QStringLiteral("RKD"), {Line(QStringLiteral("RC1"), "10", "2.5")});
        QVERIFY(!audited(d, QStringLiteral("CKD"), {Line(QStringLiteral("RC1"), "8", "2.5")}).isEmpty());
        const PostingResult r = PostDocument(d, QStringLiteral("RKD"), receipt, PostDirection::Cancel,
                                             QStringLiteral("李四"), {}, settings());
        QCOMPARE(int(r.status), int(PostingStatus::Refused));
        QCOMPARE(r.message(), QStringLiteral("取消审核失败！原因：取消审核后，当前行物品的库存数量(2)将为负数！"));
        QCOMPARE(AuditFlag(d, QStringLiteral("RKD"), receipt), QStringLiteral("T"));
        QCOMPARE(d.scalar(QStringLiteral("select SHR from RKD_ZB where ID=?"), {receipt}).toString(), QStringLiteral("张三"));
        const auto row = ReadStock(d, kWh, QStringLiteral("RC1"));
        QCOMPARE(row->quantity, Decimal(2));
        QCOMPARE(row->amount, Decimal(5));
        // With negative stock allowed the same cancel goes through.
        QVERIFY(PostDocument(d, QStringLiteral("RKD"), receipt, PostDirection::Cancel, QStringLiteral("李四"), {},
                             settings(2, true))
                    .ok());
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("RC1"))->quantity, Decimal(-8));
        QCOMPARE(d.scalar(QStringLiteral("select SHR from RKD_ZB where ID=?"), {receipt}).toString(), QStringLiteral("李四"));
    }

    // The receipt's extras: the first line's price becomes the goods price,
    // the quantities move into the first order line of each goods (relative,
    // an empty YDSL counting as 0), the first line's custom fields go into
    // the stock row; the order cannot be cancelled while a receipt names it.
    void receiptExtrasAndOrderLink_data() { AddEngineColumn(); }
    void receiptExtrasAndOrderLink()
    {
        KG_ENGINE(engine);
        Db &d = db(engine);
        d.exec(QStringLiteral("insert into BM_SP(BM,MC,DJ,QY_FLAG) values ('OA','甲',7,'T'),('OB','乙',8,'T'),('OC','丙',9,'T'),"
                             "('OD','丁',null,'T'),('OE','戊',2,'T')"));
        const QString order = nextId(QStringLiteral("DHD"));
        DocLine a1 = Line(QStringLiteral("OA"), "10", "1");
        a1.extra = {{QStringLiteral("WDSL"), 10}}; // YDSL stays empty
        DocLine b = Line(QStringLiteral("OB"), "5", "1");
        b.extra = {{QStringLiteral("YDSL"), 0}, {QStringLiteral("WDSL"), 5}};
        DocLine a2 = Line(QStringLiteral("OA"), "6", "1");
        a2.extra = {{QStringLiteral("YDSL"), 0}, {QStringLiteral("WDSL"), 6}};
        InsertDocument(d, QStringLiteral("DHD"), order, {}, {a1, b, a2});
        QVERIFY(PostDocument(d, QStringLiteral("DHD"), order, PostDirection::Audit, QStringLiteral("张三"), {}, settings()).ok());

        const QString receipt = nextId(QStringLiteral("RKD"));
        DocLine l1 = Line(QStringLiteral("OA"), "3", "1.5");
        l1.extra = {{QStringLiteral("DEF1"), QStringLiteral("批次一")}, {QStringLiteral("DEF4"), 12.5}};
        DocLine l2 = Line(QStringLiteral("OA"), "4", "2");
        l2.extra = {{QStringLiteral("DEF1"), QStringLiteral("批次二")}};
        DocLine l3 = Line(QStringLiteral("OC"), "2", "3");
        // A goods without a price and one that already has the line's.
        DocLine l4 = Line(QStringLiteral("OD"), "1", "2.5");
        DocLine l5 = Line(QStringLiteral("OE"), "1", "2");
        InsertDocument(d, QStringLiteral("RKD"), receipt, {{QStringLiteral("CKBM"), kWh}, {QStringLiteral("ID_DHD"), order}},
                       {l1, l2, l3, l4, l5});
        QVERIFY(PostDocument(d, QStringLiteral("RKD"), receipt, PostDirection::Audit, QStringLiteral("张三"), {}, settings()).ok());

        auto orderLine = [&](int xh) {
            const auto row = *d.firstRow(QStringLiteral("select YDSL,WDSL from DHD_MX where ID=? and XH=?"), {order, xh});
            return QStringList{row.decimal(QStringLiteral("YDSL"), 4).toPlainString(),
                               row.decimal(QStringLiteral("WDSL"), 4).toPlainString()};
        };
        QCOMPARE(orderLine(1), (QStringList{"7", "3"}));
        QCOMPARE(orderLine(2), (QStringList{"0", "5"}));
        QCOMPARE(orderLine(3), (QStringList{"0", "6"}));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("OC"))->quantity, Decimal(2)); // no order line: posted all the same
        auto price = [&](const char *goods) {
            return Decimal::fromVariant(d.scalar(QStringLiteral("select DJ from BM_SP where BM=?"), {QString::fromLatin1(goods)}), 4);
        };
        QCOMPARE(price("OA"), Dec("1.5"));
        QCOMPARE(price("OC"), Decimal(3));
        QCOMPARE(price("OD"), Dec("2.5"));
        QCOMPARE(price("OE"), Decimal(2));
        const auto oa = ReadStock(d, kWh, QStringLiteral("OA"));
        QCOMPARE(oa->quantity, Decimal(7));
        QCOMPARE(oa->amount, Dec("12.50"));
        QCOMPARE(oa->cost, Dec("1.79"));
        QCOMPARE(oa->def1.toString(), QStringLiteral("批次一"));
        QCOMPARE(Decimal::fromVariant(oa->def4, 4), Dec("12.5"));

        // The order cannot be cancelled while the receipt names it.
        PostingResult r = PostDocument(d, QStringLiteral("DHD"), order, PostDirection::Cancel, QStringLiteral("张三"), {}, settings());
        QCOMPARE(int(r.status), int(PostingStatus::Refused));
        QCOMPARE(r.message(), QStringLiteral("该单已被采购入库单(") + receipt + QStringLiteral(")引用，不能取消审核！"));
        QCOMPARE(AuditFlag(d, QStringLiteral("DHD"), order), QStringLiteral("T"));

        // The cancel moves the quantities back but leaves the prices.
        d.exec(QStringLiteral("update BM_SP set DJ=4 where BM='OA'"));
        QVERIFY(PostDocument(d, QStringLiteral("RKD"), receipt, PostDirection::Cancel, QStringLiteral("张三"), {}, settings()).ok());
        QCOMPARE(orderLine(1), (QStringList{"0", "10"}));
        QCOMPARE(price("OA"), Decimal(4));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("OA"))->quantity, Decimal(0));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("OA"))->def1.toString(), QStringLiteral("批次一"));
        // Still named by the (now unaudited) receipt: still refused.
        r = PostDocument(d, QStringLiteral("DHD"), order, PostDirection::Cancel, QStringLiteral("张三"), {}, settings());
        QCOMPARE(int(r.status), int(PostingStatus::Refused));
        d.exec(QStringLiteral("update RKD_ZB set ID_DHD=null where ID=?"), {receipt});
        QVERIFY(PostDocument(d, QStringLiteral("DHD"), order, PostDirection::Cancel, QStringLiteral("张三"), {}, settings()).ok());
        QCOMPARE(AuditFlag(d, QStringLiteral("DHD"), order), QStringLiteral("F"));
    }

    // A receipt of 1,000 goods spread over a goods table of 100,000, saved
    // and known to the server's statistics before its audit, on a set as
    // the server's background vacuum leaves it. Every goods takes its
    // line's price. On PostgreSQL each new version of a goods row stays on
    // the row's page (the table keeps room there, so the update writes
    // none of its fourteen index entries), and the goods are found by their
    // key: the planner reckons the trigram index of the code cheaper for so
    // many lines, yet it reads the entries of every code sharing a trigram.
    void pricesOfManyGoods_data() { AddEngineColumn(); }
    void pricesOfManyGoods()
    {
        KG_ENGINE(engine);
        QTemporaryDir dir;
        Db d(QStringLiteral("many_goods"));
        OpenFreshAccountSet(d, engine, dir.path(), false);
        constexpr int kGoods = 100000, kEvery = 100;
        const bool postgres = engine == DbEngine::PostgreSQL;
        {
            DbTransaction tx(d);
            // Indexes built once over the rows, not row by row.
            if (postgres)
                for (const QString &c : GoodsSearchIndexColumns())
                    d.exec(QStringLiteral("drop index if exists ix_bm_sp_trgm_") + c.toLower());
            const QString n = postgres ? QStringLiteral("lpad(cast(g.n as text),6,'0')") : QStringLiteral("substr('00000'||g.n,-6,6)");
            const QString series = postgres ? QStringLiteral("generate_series(0,%1) as g(n)").arg(kGoods - 1)
                                            : QStringLiteral("(with recursive c(n) as (select 0 union all select n+1 from c where n<%1) "
                                                             "select n from c) as g")
                                                  .arg(kGoods - 1);
            d.exec(QStringLiteral("insert into BM_SP(BM,TM,MC,JP,SX01,SX02,SX03,HWBH,DJ,QY_FLAG) select "
                                  "'HP'||%1, '69000'||%1, '不锈钢六角螺栓'||%1, 'BXGLJLS'||%1, 'M8×'||%1, '加强型', '上工', "
                                  "'A-'||%1, 2.5, 'T' from %2")
                       .arg(n, series));
            CreateSearchIndexes(d);
            tx.commit();
        }
        QVector<DocLine> lines;
        for (int i = 0; i < kGoods; i += kEvery)
            lines << Line(QStringLiteral("HP%1").arg(i, 6, 10, QLatin1Char('0')), "1", "3.25");
        const QString receipt = nextId(QStringLiteral("RKD"));
        InsertDocument(d, QStringLiteral("RKD"), receipt, {{QStringLiteral("CKBM"), kWh}}, lines);
        d.exec(postgres ? QStringLiteral("vacuum (analyze)") : QStringLiteral("analyze"));
        const QStringList pages = postgres ? goodsPages(d, QStringLiteral("HP")) : QStringList();
        const qlonglong trigramReads = postgres && HasSearchIndexes(d) ? codeTrigramIndexReads(d) : -1;

        QVERIFY(PostDocument(d, QStringLiteral("RKD"), receipt, PostDirection::Audit, QStringLiteral("张三"), {}, settings()).ok());
        QCOMPARE(CountRows(d, QStringLiteral("select count(*) from BM_SP where DJ=3.25")), int(lines.size()));
        QCOMPARE(CountRows(d, QStringLiteral("select count(*) from BM_SP where DJ=2.5")), kGoods - int(lines.size()));
        if (!postgres) return;
        QCOMPARE(goodsPages(d, QStringLiteral("HP")), pages);
        if (trigramReads >= 0) QCOMPARE(codeTrigramIndexReads(d), trigramReads);
    }

    // The flag moves only from the state the window showed: a second audit,
    // a cancel of an unaudited document or a document deleted elsewhere
    // posts nothing.
    void postedOnlyOnce_data() { AddEngineColumn(); }
    void postedOnlyOnce()
    {
        KG_ENGINE(engine);
        Db &d = db(engine);
        const QString id = nextId(QStringLiteral("RKD"));
        InsertDocument(d, QStringLiteral("RKD"), id, {{QStringLiteral("CKBM"), kWh}}, {Line(QStringLiteral("PO1"), "4", "2")});
        QVERIFY(PostDocument(d, QStringLiteral("RKD"), id, PostDirection::Audit, QStringLiteral("张三"), {}, settings()).ok());
        PostingResult r = PostDocument(d, QStringLiteral("RKD"), id, PostDirection::Audit, QStringLiteral("张三"), {}, settings());
        QCOMPARE(int(r.status), int(PostingStatus::Conflict));
        QCOMPARE(r.message(), QStringLiteral("审核通过失败！原因：该单状态已被其他用户改变，请重新打开该单！"));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("PO1"))->quantity, Decimal(4));

        QVERIFY(PostDocument(d, QStringLiteral("RKD"), id, PostDirection::Cancel, QStringLiteral("李四"), {}, settings()).ok());
        r = PostDocument(d, QStringLiteral("RKD"), id, PostDirection::Cancel, QStringLiteral("李四"), {}, settings());
        QCOMPARE(int(r.status), int(PostingStatus::Conflict));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("PO1"))->quantity, Decimal(0));

        r = PostDocument(d, QStringLiteral("RKD"), QStringLiteral("NO-SUCH"), PostDirection::Audit, QStringLiteral("张三"), {},
                         settings());
        QCOMPARE(int(r.status), int(PostingStatus::Conflict));

        // The posting reads the lines as stored: a line changed after the
        // window loaded the document posts its stored values.
        d.exec(QStringLiteral("update RKD_MX set SL=6, JE=12 where ID=?"), {id});
        QVERIFY(PostDocument(d, QStringLiteral("RKD"), id, PostDirection::Audit, QStringLiteral("张三"), {}, settings()).ok());
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("PO1"))->quantity, Decimal(6));

        // Inside a transaction of the caller nothing is posted.
        d.beginWrite();
        r = PostDocument(d, QStringLiteral("RKD"), id, PostDirection::Cancel, QStringLiteral("张三"), {}, settings());
        d.rollback();
        QCOMPARE(int(r.status), int(PostingStatus::Failed));
        QCOMPARE(AuditFlag(d, QStringLiteral("RKD"), id), QStringLiteral("T"));

        r = PostDocument(d, QStringLiteral("XSD"), id, PostDirection::Audit, QStringLiteral("张三"), {}, settings());
        QCOMPARE(int(r.status), int(PostingStatus::Failed));
    }

    // The effect of every kind's audit, and its cancel restoring the row.
    void everyKind_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("sign");
        for (int engine : {int(DbEngine::SQLite), int(DbEngine::PostgreSQL)})
            for (const KindFacts *kind : RegisteredKindFacts()) {
                if (kind->code == QLatin1String("DBD")) continue; // two rows: its own test
                const QVector<StockLeg> &legs = kind->stockEffect.value().legs;
                const int sign = legs.isEmpty() ? 0 : legs.first().sign;
                QTest::addRow("%s/%s", engine ? "postgres" : "sqlite", qPrintable(kind->code))
                    << engine << kind->code << sign;
            }
    }
    void everyKind()
    {
        KG_ENGINE(engine);
        QFETCH(QString, code);
        QFETCH(int, sign);
        Db &d = db(engine);
        const QString goods = QStringLiteral("EK") + code;
        QVERIFY(!audited(d, QStringLiteral("QCKCD"), {Line(goods, "10", "2")}).isEmpty());
        const QString id = nextId(code);
        DocLine line = Line(goods, "4", "3");
        if (code == QLatin1String("PDD")) line.extra = {{QStringLiteral("ZMSL"), 10}, {QStringLiteral("SPSL"), 14}};
        QVariantMap head;
        if (code != QLatin1String("DHD")) head.insert(QStringLiteral("CKBM"), kWh); // an order names no warehouse
        InsertDocument(d, code, id, head, {line});
        QVERIFY(PostDocument(d, code, id, PostDirection::Audit, QStringLiteral("张三"), {}, settings()).ok());
        QCOMPARE(AuditFlag(d, code, id), QStringLiteral("T"));
        const auto after = ReadStock(d, kWh, goods);
        QCOMPARE(after->quantity, Decimal(10 + 4 * sign));
        QCOMPARE(after->amount, Decimal(20 + 12 * sign));
        QVERIFY(PostDocument(d, code, id, PostDirection::Cancel, QStringLiteral("张三"), {}, settings()).ok());
        QCOMPARE(AuditFlag(d, code, id), QStringLiteral("F"));
        const auto back = ReadStock(d, kWh, goods);
        QCOMPARE(back->quantity, Decimal(10));
        QCOMPARE(back->amount, Decimal(20));
    }

    // A transfer: out of the source, then into the destination, per line,
    // each with its own refusal.
    void transfer_data() { AddEngineColumn(); }
    void transfer()
    {
        KG_ENGINE(engine);
        Db &d = db(engine);
        audited(d, QStringLiteral("RKD"), {Line(QStringLiteral("TR1"), "10", "2")});
        audited(d, QStringLiteral("RKD"), {Line(QStringLiteral("TR1"), "5", "3")}, settings(), kWh2);
        const QString id = nextId(QStringLiteral("DBD"));
        const QVariantMap head{{QStringLiteral("DCCKBM"), kWh}, {QStringLiteral("DRCKBM"), kWh2}};
        InsertDocument(d, QStringLiteral("DBD"), id, head, {Line(QStringLiteral("TR1"), "5", "2")});
        QVERIFY(PostDocument(d, QStringLiteral("DBD"), id, PostDirection::Audit, QStringLiteral("张三"), {}, settings()).ok());
        auto src = ReadStock(d, kWh, QStringLiteral("TR1"));
        auto dst = ReadStock(d, kWh2, QStringLiteral("TR1"));
        QCOMPARE(src->quantity, Decimal(5));
        QCOMPARE(src->amount, Decimal(10));
        QCOMPARE(src->cost, Decimal(2));
        QCOMPARE(dst->quantity, Decimal(10));
        QCOMPARE(dst->amount, Decimal(25));
        QCOMPARE(dst->cost, Dec("2.5"));

        // Into a warehouse that never held the goods: its row is created.
        const QString id2 = nextId(QStringLiteral("DBD"));
        InsertDocument(d, QStringLiteral("DBD"), id2, {{QStringLiteral("DCCKBM"), kWh}, {QStringLiteral("DRCKBM"), QStringLiteral("03")}},
                       {Line(QStringLiteral("TR1"), "6", "2")});
        PostingResult r = PostDocument(d, QStringLiteral("DBD"), id2, PostDirection::Audit, QStringLiteral("张三"), {}, settings());
        QCOMPARE(r.reason, QStringLiteral("审核通过后，调出仓库当前行物品的库存数量(5)将为负数！"));
        QVERIFY(!ReadStock(d, QStringLiteral("03"), QStringLiteral("TR1")));
        d.exec(QStringLiteral("update DBD_MX set SL=5, JE=10 where ID=?"), {id2});
        QVERIFY(PostDocument(d, QStringLiteral("DBD"), id2, PostDirection::Audit, QStringLiteral("张三"), {}, settings()).ok());
        QCOMPARE(ReadStock(d, QStringLiteral("03"), QStringLiteral("TR1"))->cost, Decimal(2));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("TR1"))->quantity, Decimal(0));

        // The destination issued the goods meanwhile: the cancel is refused there.
        audited(d, QStringLiteral("CKD"), {Line(QStringLiteral("TR1"), "8", "2.5")}, settings(), kWh2);
        r = PostDocument(d, QStringLiteral("DBD"), id, PostDirection::Cancel, QStringLiteral("张三"), {},
                         settings(2, false, QStringLiteral("材料")));
        QCOMPARE(r.reason, QStringLiteral("取消审核后，调入仓库当前行商品的库存数量(2)将为负数！"));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("TR1"))->quantity, Decimal(0));
        QCOMPARE(AuditFlag(d, QStringLiteral("DBD"), id), QStringLiteral("T"));
    }

    // The stocktake posts its signed difference; with the check asked for, a
    // book quantity that no longer matches the stock refuses the audit.
    void stocktake_data() { AddEngineColumn(); }
    void stocktake()
    {
        KG_ENGINE(engine);
        Db &d = db(engine);
        audited(d, QStringLiteral("RKD"), {Line(QStringLiteral("PD1"), "10", "2"), Line(QStringLiteral("PD2"), "4", "5")});
        const QString id = nextId(QStringLiteral("PDD"));
        DocLine loss = Line(QStringLiteral("PD1"), "-2", "2");
        loss.extra = {{QStringLiteral("ZMSL"), 10}, {QStringLiteral("SPSL"), 8}};
        DocLine gain = Line(QStringLiteral("PD2"), "1", "5");
        gain.extra = {{QStringLiteral("ZMSL"), 3}, {QStringLiteral("SPSL"), 4}}; // stale: the stock is 4
        InsertDocument(d, QStringLiteral("PDD"), id, {{QStringLiteral("CKBM"), kWh}}, {loss, gain});
        PostingOptions verify;
        verify.verifyBookQuantity = true;
        PostingResult r = PostDocument(d, QStringLiteral("PDD"), id, PostDirection::Audit, QStringLiteral("张三"), verify,
                                       settings(2, false, QStringLiteral("货品")));
        QCOMPARE(int(r.status), int(PostingStatus::Refused));
        QCOMPARE(r.lineXh, 2);
        QCOMPARE(r.reason, QStringLiteral("当前行货品的[帐面数量]发生变化，其值(即当前库存数量)为4。\n\n"
                                          "建议在该盘点单中取消选择该货品或重新生成盘点单。"));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("PD1"))->quantity, Decimal(10));
        d.exec(QStringLiteral("update PDD_MX set ZMSL=4 where ID=? and XH=2"), {id});
        QVERIFY(PostDocument(d, QStringLiteral("PDD"), id, PostDirection::Audit, QStringLiteral("张三"), verify, settings()).ok());
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("PD1"))->quantity, Decimal(8));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("PD1"))->amount, Decimal(16));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("PD2"))->quantity, Decimal(5));
        // The check applies to the audit only.
        QVERIFY(PostDocument(d, QStringLiteral("PDD"), id, PostDirection::Cancel, QStringLiteral("张三"), verify, settings()).ok());
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("PD1"))->quantity, Decimal(10));
    }

    // The return of lent goods (its header names the loan) writes its
    // number into the issue while it is audited; a plain issue return
    // leaves the issues alone.
    void lentGoodsReturn_data() { AddEngineColumn(); }
    void lentGoodsReturn()
    {
        KG_ENGINE(engine);
        Db &d = db(engine);
        audited(d, QStringLiteral("RKD"), {Line(QStringLiteral("LG1"), "10", "2")});
        const QString issue = nextId(QStringLiteral("CKD"));
        InsertDocument(d, QStringLiteral("CKD"), issue, {{QStringLiteral("CKBM"), kWh}, {QStringLiteral("GHQX"), 7}},
                       {Line(QStringLiteral("LG1"), "3", "2")});
        QVERIFY(PostDocument(d, QStringLiteral("CKD"), issue, PostDirection::Audit, QStringLiteral("张三"), {}, settings()).ok());
        const QString ret = nextId(QStringLiteral("TKD"));
        InsertDocument(d, QStringLiteral("TKD"), ret, {{QStringLiteral("CKBM"), kWh}, {QStringLiteral("ID_CKD"), issue}},
                       {Line(QStringLiteral("LG1"), "3", "2")});
        QVERIFY(PostDocument(d, QStringLiteral("TKD"), ret, PostDirection::Audit, QStringLiteral("张三"), {}, settings()).ok());
        auto link = [&] { return d.scalar(QStringLiteral("select ID_TKD from CKD_ZB where ID=?"), {issue}); };
        QCOMPARE(link().toString(), ret);
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("LG1"))->quantity, Decimal(10));
        QVERIFY(PostDocument(d, QStringLiteral("TKD"), ret, PostDirection::Cancel, QStringLiteral("张三"), {}, settings()).ok());
        QCOMPARE(link().toString(), QString());
        QVERIFY(!link().isNull());
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("LG1"))->quantity, Decimal(7));
        // A return that names no loan touches no issue.
        const QString plain = nextId(QStringLiteral("TKD"));
        InsertDocument(d, QStringLiteral("TKD"), plain, {{QStringLiteral("CKBM"), kWh}}, {Line(QStringLiteral("LG1"), "3", "2")});
        QVERIFY(PostDocument(d, QStringLiteral("TKD"), plain, PostDirection::Audit, QStringLiteral("张三"), {}, settings()).ok());
        QCOMPARE(link().toString(), QString());
        QVERIFY(PostDocument(d, QStringLiteral("TKD"), plain, PostDirection::Cancel, QStringLiteral("张三"), {}, settings()).ok());
        // A loan issue that is gone refuses the return's audit as a whole.
        d.exec(QStringLiteral("update TKD_ZB set ID_CKD='NO-SUCH' where ID=?"), {ret});
        const PostingResult r = PostDocument(d, QStringLiteral("TKD"), ret, PostDirection::Audit, QStringLiteral("张三"), {}, settings());
        QCOMPARE(int(r.status), int(PostingStatus::Conflict));
        QCOMPARE(ReadStock(d, kWh, QStringLiteral("LG1"))->quantity, Decimal(7));
        QCOMPARE(AuditFlag(d, QStringLiteral("TKD"), ret), QStringLiteral("F"));
    }
};

QTEST_MAIN(TestStockPosting)
#include "test_stock_posting.moc"
