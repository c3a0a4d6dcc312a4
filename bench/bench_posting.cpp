// Auditing a 1,000-line purchase receipt through the posting service, beside
// the bare SQL that writes the same stock rows, on an account set of 100,000
// goods and 10 warehouses with 1,000,000 audited receipt lines: first with a
// small stock table (10,000 rows), then with the stock table grown to
// 1,000,000 rows, so the two figures show whether the audit grows with it.
//
// The audit also marks the header audited and makes each line's price its
// goods' reference price; every goods of a receipt is given another price
// first (untimed), so it must write all 1,000 prices. The bare SQL of the
// figure does the same writes: the header mark, the stock rows and the
// prices. A note line beside each figure gives the bare SQL of the stock
// rows alone and the ratio to it.
//
// posting-audit-1000-searchindexed audits the same kind of receipt on the
// account set kuguan-prepare --bench makes (PostingOnGeneratedSet.h): its
// goods carry every searched field and, on PostgreSQL, their trigram
// search indexes.
//
//     bench_posting [--sqlite FILE] [--postgres DATABASE]
//                   [posting-audit-1000 | posting-audit-1000-stock10k | posting-audit-1000-searchindexed]
//
// --sqlite / --postgres: the generated set is copied from that set (made
// before by kuguan-prepare --bench; on the test server) instead of being
// generated; the set itself is left as it is.
#include "BenchHarness.h"
#include "BenchSql.h"
#include "PostingOnGeneratedSet.h"

#include "core/accountset/AccountSetCreator.h"
#include "stock/StockPosting.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>

namespace {
constexpr int kGoods = 100000;
constexpr int kWarehouses = 10;
constexpr int kHistoryDocuments = 1000; // × 1,000 lines
constexpr int kLines = 1000;
constexpr int kRuns = 9;
const QString kName = QStringLiteral("posting-audit-1000");
const QString kSmallStock = kName + QStringLiteral("-stock10k");

QString goods(int n) { return QStringLiteral("SP%1").arg(n, 6, 10, QLatin1Char('0')); }

// Rows 1..n of a counter, in the engine's own words.
void generateAccountSet(Db &db)
{
    CreateAccountSet(db, false);
    DbTransaction tx(db);
    db.exec(QStringLiteral("insert into BM_SP(BM,MC,DJ,QY_FLAG,LB) select 'SP'||%1,'物品'||%1,2.5,'T','01' from %2")
                .arg(bench::ZeroPadded(db, QStringLiteral("g.n"), 6), bench::SeriesTable(db, QStringLiteral("g"), kGoods)));
    // A million audited receipt lines as history: 1,000 documents of 1,000 lines.
    db.exec(QStringLiteral("insert into RKD_ZB(ID,RQ,CKBM,ZDR,SHR,SH) select 'H'||%1,'2026-01-01 08:00:00','01','甲','甲','T' from %2")
                .arg(bench::ZeroPadded(db, QStringLiteral("d.n"), 6), bench::SeriesTable(db, QStringLiteral("d"), kHistoryDocuments)));
    db.exec(QStringLiteral("insert into RKD_MX(ID,XH,SPBM,SL,DJ,JE) select 'H'||%1,l.n,'SP'||%2,1,2.5,2.5 from %3 cross join %4")
                .arg(bench::ZeroPadded(db, QStringLiteral("d.n"), 6), bench::ZeroPadded(db, QStringLiteral("(d.n*7919+l.n*104729)%100000+1"), 6),
                     bench::SeriesTable(db, QStringLiteral("d"), kHistoryDocuments), bench::SeriesTable(db, QStringLiteral("l"), kLines)));
    tx.commit();
}

// Goods k (from 0) of a stock table of `rows` rows: spread evenly over all
// goods, so that a small table and a large one hold goods alike.
int stockedGoods(int k, int rows) { return 1 + k * (kGoods / (rows / kWarehouses)); }

// A stock table of `rows` rows: the same goods in every warehouse.
void growStock(Db &db, int rows)
{
    const int stride = kGoods / (rows / kWarehouses);
    DbTransaction tx(db);
    db.exec(QStringLiteral("delete from KC_KCDTB"));
    db.exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) select %1,'SP'||%2,10,25,2.5 from %3 cross join %4")
                .arg(bench::ZeroPadded(db, QStringLiteral("w.n"), 2), bench::ZeroPadded(db, QStringLiteral("((g.n-1)*%1+1)").arg(stride), 6),
                     bench::SeriesTable(db, QStringLiteral("w"), kWarehouses), bench::SeriesTable(db, QStringLiteral("g"), rows / kWarehouses)));
    tx.commit();
    db.exec(QStringLiteral("analyze"));
}

struct Receipt {
    QString id;
    QStringList goods;
};

// A fresh receipt of distinct goods held by a stock table of `stockRows` rows.
Receipt writeReceipt(Db &db, int serial, int stockRows)
{
    Receipt r{QStringLiteral("B%1").arg(serial, 6, 10, QLatin1Char('0')), {}};
    QRandomGenerator rng(serial);
    QSet<int> used;
    while (used.size() < kLines) used.insert(stockedGoods(int(rng.bounded(stockRows / kWarehouses)), stockRows));
    DbTransaction tx(db);
    db.exec(QStringLiteral("insert into RKD_ZB(ID,RQ,CKBM,ZDR,SH) values (?,'2026-12-12 09:00:00','01','乙','F')"), {r.id});
    QStringList marks;
    QVariantList params;
    int xh = 0;
    for (int g : std::as_const(used)) {
        r.goods << goods(g);
        marks << QStringLiteral("(?,?,?,2,1.25,2.5)");
        params << r.id << ++xh << goods(g);
        if (marks.size() == 200) {
            db.exec(QStringLiteral("insert into RKD_MX(ID,XH,SPBM,SL,DJ,JE) values ") + marks.join(QLatin1Char(',')), params);
            marks.clear();
            params.clear();
        }
    }
    if (!marks.isEmpty())
        db.exec(QStringLiteral("insert into RKD_MX(ID,XH,SPBM,SL,DJ,JE) values ") + marks.join(QLatin1Char(',')), params);
    tx.commit();
    return r;
}

// The same writes by hand (PostingOnGeneratedSet.h): the receipt's lines
// all carry quantity 2, amount 2.5 and price 1.25.
void bareWrite(Db &db, const Receipt &r, bool allWrites)
{
    bench::bareReceiptWrite(db, r.id, QStringLiteral("01"), r.goods, 2, 2.5, 1.25, allWrites);
}

// Every goods of the receipt priced otherwise than its line, the journal
// moved into the file: the state before each timed write.
void prepareWrite(Db &db, const Receipt &r)
{
    db.exec(QStringLiteral("update BM_SP set DJ=2.5 where BM in (select SPBM from RKD_MX where ID=?)"), {r.id});
    bench::checkpoint(db);
}

void measure(Db &db, const QString &engine, const QString &name, int stockRows, int &serial)
{
    PostingSettings settings;
    settings.priceDecimals = 2;
    std::vector<double> ours, bare, bareStock;
    for (int run = 0; run < kRuns; ++run) {
        const Receipt r = writeReceipt(db, ++serial, stockRows);
        prepareWrite(db, r);
        QElapsedTimer t;
        t.start();
        const PostingResult result = PostDocument(db, QStringLiteral("RKD"), r.id, PostDirection::Audit, QStringLiteral("乙"), {}, settings);
        ours.push_back(t.nsecsElapsed() / 1e9);
        if (!result.ok()) qFatal("audit failed: %s", qPrintable(result.message()));
        if (db.scalar(QStringLiteral("select count(*) from BM_SP where DJ<>1.25 and BM in (select SPBM from RKD_MX where ID=?)"), {r.id}).toInt() != 0)
            bench::fail(QStringLiteral("the audit left goods prices unwritten"));
        prepareWrite(db, r);
        t.restart();
        bareWrite(db, r, true);
        bare.push_back(t.nsecsElapsed() / 1e9);
        bench::checkpoint(db);
        t.restart();
        bareWrite(db, r, false);
        bareStock.push_back(t.nsecsElapsed() / 1e9);
    }
    const double o = bench::median(ours), b = bench::median(bare), bs = bench::median(bareStock);
    bench::figure(name, engine, {o, b});
    bench::note(QStringLiteral("%1 %2: bare SQL of the stock rows alone %3 s, ratio %4")
                    .arg(name, engine).arg(bs, 0, 'f', 6).arg(o / bs, 0, 'f', 2));
}

void runEngine(Db &db)
{
    const QString engine = bench::engineName(db);
    QElapsedTimer t;
    t.start();
    generateAccountSet(db);
    int serial = 0;
    growStock(db, 10000);
    bench::note(QStringLiteral("%1: account set generated in %2 s").arg(engine).arg(t.elapsed() / 1000.0, 0, 'f', 1));
    if (bench::selected(kSmallStock)) measure(db, engine, kSmallStock, 10000, serial);
    if (!bench::selected(kName)) return;
    growStock(db, kGoods * kWarehouses);
    measure(db, engine, kName, kGoods * kWarehouses, serial);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::GeneratedSetSource source;
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--sqlite") && i + 1 < argc) source.sqliteFile = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--postgres") && i + 1 < argc) source.pgDatabase = QString::fromLocal8Bit(argv[++i]);
        else rest.push_back(argv[i]);
    }
    const QString searchIndexed = kName + QStringLiteral("-searchindexed");
    if (!bench::start(int(rest.size()), rest.data(), {kSmallStock, kName, searchIndexed})) return 0;
    if (bench::anySelected({kSmallStock, kName})) bench::forEachEngine(runEngine);
    if (bench::selected(searchIndexed))
        bench::onGeneratedSets(source, [&](Db &db) { bench::measurePostingOnGeneratedSet(db, searchIndexed, kLines, kRuns); });
    return 0;
}
