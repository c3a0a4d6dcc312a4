// Auditing a 1,000-line purchase receipt through the posting service, beside
// the bare SQL that writes the same stock rows, on an account set of 100,000
// goods and 10 warehouses with 1,000,000 audited receipt lines: first with a
// small stock table (10,000 rows), then with the stock table grown to
// 1,000,000 rows, so the two figures show whether the audit grows with it.
//
// The audit also marks the header audited and makes each line's price its
// goods' reference price; every goods of a receipt is given another price
// first (untimed), so it must write all 1,000 prices. The bare SQL of the
// figure does the same writes: the header mark (which, as the audit's,
// adds the receipt to the kept stock sums), the stock rows and the prices. A note line beside each figure gives the bare SQL of the stock
// rows alone and the ratio to it.
//
// posting-audit-1000-searchindexed: the same audit on the generated set of
// kuguan-prepare --bench (1,000,000 lines; on PostgreSQL with the goods'
// trigram search indexes), a copy of the set shared by the programs of a
// run (BenchAccountSetMain.h), vacuumed and analysed as a user's would be;
// the receipt's goods are 1,000 of those the first warehouse holds.
//
//     bench_posting [posting-audit-1000 | posting-audit-1000-stock10k | posting-audit-1000-searchindexed]
#include "BenchAccountSetMain.h"
#include "BenchHarness.h"
#include "BenchSql.h"

#include "core/accountset/SearchIndexes.h"

#include "core/accountset/AccountSetCreator.h"
#include "core/accountset/KeptBalances.h"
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
const QString kSearchIndexed = kName + QStringLiteral("-searchindexed");

QString goods(int n) { return QStringLiteral("SP%1").arg(n, 6, 10, QLatin1Char('0')); }

// Rows 1..n of a counter, in the engine's own words.
void generateAccountSet(Db &db)
{
    CreateAccountSet(db, false);
    DbTransaction tx(db);
    db.exec(QStringLiteral("insert into BM_SP(BM,MC,DJ,QY_FLAG,LB) select 'SP'||%1,'物品'||%1,2.5,'T','01' from %2")
                .arg(bench::ZeroPadded(db, QStringLiteral("g.n"), 6), bench::SeriesTable(db, QStringLiteral("g"), kGoods)));
    // A million audited receipt lines as history: 1,000 documents of 1,000
    // lines, loaded as a restore loads them (the kept stock sums summed once
    // afterwards, not by a trigger per line).
    WithKeptBalancesRebuilt(db, [&] {
        db.exec(QStringLiteral("insert into RKD_ZB(ID,RQ,CKBM,ZDR,SHR,SH) select 'H'||%1,'2026-01-01 08:00:00','01','甲','甲','T' from %2")
                    .arg(bench::ZeroPadded(db, QStringLiteral("d.n"), 6), bench::SeriesTable(db, QStringLiteral("d"), kHistoryDocuments)));
        db.exec(QStringLiteral("insert into RKD_MX(ID,XH,SPBM,SL,DJ,JE) select 'H'||%1,l.n,'SP'||%2,1,2.5,2.5 from %3 cross join %4")
                    .arg(bench::ZeroPadded(db, QStringLiteral("d.n"), 6),
                         bench::ZeroPadded(db, QStringLiteral("(d.n*7919+l.n*104729)%100000+1"), 6),
                         bench::SeriesTable(db, QStringLiteral("d"), kHistoryDocuments),
                         bench::SeriesTable(db, QStringLiteral("l"), kLines)));
    });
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

// An unaudited receipt of those goods into the warehouse, dated `when`.
Receipt insertReceipt(Db &db, int serial, const QStringList &codes, const QString &warehouse, const QVariant &when)
{
    Receipt r{QStringLiteral("B%1").arg(serial, 6, 10, QLatin1Char('0')), {}};
    DbTransaction tx(db);
    db.exec(QStringLiteral("insert into RKD_ZB(ID,RQ,CKBM,ZDR,SH) values (?,?,?,'乙','F')"), {r.id, when, warehouse});
    QStringList marks;
    QVariantList params;
    int xh = 0;
    for (const QString &code : codes) {
        r.goods << code;
        marks << QStringLiteral("(?,?,?,2,1.25,2.5)");
        params << r.id << ++xh << code;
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

// A fresh receipt of distinct goods held by a stock table of `stockRows` rows.
Receipt writeReceipt(Db &db, int serial, int stockRows)
{
    QRandomGenerator rng(serial);
    QSet<int> used;
    while (used.size() < kLines) used.insert(stockedGoods(int(rng.bounded(stockRows / kWarehouses)), stockRows));
    QStringList codes;
    for (int g : std::as_const(used)) codes << goods(g);
    return insertReceipt(db, serial, codes, QStringLiteral("01"), QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
}

// SQLite moves its journal into the file at the first commit that finds
// it over 1,000 pages: whichever side happens to cross that line would pay
// for both. The bench moves it itself between the timings instead.
void checkpoint(Db &db)
{
    if (db.isPostgres()) return;
    db.exec(QStringLiteral("pragma wal_autocheckpoint=0"));
    db.exec(QStringLiteral("pragma wal_checkpoint(truncate)"));
}

// The same stock rows written by hand: per line one prepared update that
// adds the quantity and amount and recomputes the average cost, in SQL.
// With `allWrites` also the header's audit mark and, per goods, one
// prepared update of its reference price (the receipt's lines all carry
// 1.25).
void bareWrite(Db &db, const Receipt &r, bool allWrites, const QString &warehouse = QStringLiteral("01"))
{
    db.beginWrite();
    if (allWrites) db.exec(QStringLiteral("update RKD_ZB set SH='T', SHR=? where ID=?"), {QStringLiteral("乙"), r.id});
    QSqlQuery q(db.handle());
    q.prepare(QStringLiteral("update KC_KCDTB set KCSL=KCSL+?, KCJE=KCJE+?, "
                             "CBJJ=case when KCSL+?>0 then round((KCJE+?)/(KCSL+?),2) else CBJJ end "
                             "where CKBM=? and SPBM=?"));
    for (const QString &code : r.goods) {
        for (const QVariant &v : {QVariant(2), QVariant(2.5), QVariant(2), QVariant(2.5), QVariant(2)})
            q.addBindValue(db.toDb(v));
        q.addBindValue(warehouse);
        q.addBindValue(code);
        if (!q.exec()) qFatal("bare update failed");
    }
    if (allWrites) {
        QSqlQuery p(db.handle());
        p.prepare(QStringLiteral("update BM_SP set DJ=? where BM=?"));
        for (const QString &code : r.goods) {
            p.addBindValue(db.toDb(QVariant(1.25)));
            p.addBindValue(code);
            if (!p.exec()) qFatal("bare price update failed");
        }
    }
    db.commit();
}

// Every goods of the receipt priced otherwise than its line, the journal
// moved into the file: the state before each timed write.
void prepareWrite(Db &db, const Receipt &r)
{
    db.exec(QStringLiteral("update BM_SP set DJ=2.5 where BM in (select SPBM from RKD_MX where ID=?)"), {r.id});
    checkpoint(db);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void measure(Db &db, const QString &engine, const QString &name, const std::function<Receipt(int serial)> &write,
             int &serial, const QString &warehouse = QStringLiteral("01"))
{
    PostingSettings settings;
    settings.priceDecimals = 2;
    std::vector<double> ours, bare, bareStock;
    for (int run = 0; run < kRuns; ++run) {
        const Receipt r = write(++serial);
        prepareWrite(db, r);
        QElapsedTimer t;
        t.start();
        const PostingResult result = PostDocument(db, QStringLiteral("RKD"), r.id, PostDirection::Audit, QStringLiteral("乙"), {}, settings);
        ours.push_back(t.nsecsElapsed() / 1e9);
        if (!result.ok()) qFatal("audit failed: %s", qPrintable(result.message()));
        if (db.scalar(QStringLiteral("select count(*) from BM_SP where DJ<>1.25 and BM in (select SPBM from RKD_MX where ID=?)"), {r.id}).toInt() != 0)
            bench::fail(QStringLiteral("the audit left goods prices unwritten"));
        prepareWrite(db, r);
        // The receipt marked not audited again (untimed), so that the bare
        // mark writes the kept stock sums as the audit did.
        db.exec(QStringLiteral("update RKD_ZB set SH=null where ID=?"), {r.id});
        checkpoint(db);
        t.restart();
        bareWrite(db, r, true, warehouse);
        bare.push_back(t.nsecsElapsed() / 1e9);
        checkpoint(db);
        t.restart();
        bareWrite(db, r, false, warehouse);
        bareStock.push_back(t.nsecsElapsed() / 1e9);
    }
    const double o = median(ours), b = median(bare), bs = median(bareStock);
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
    if (bench::selected(kSmallStock))
        measure(db, engine, kSmallStock, [&](int n) { return writeReceipt(db, n, 10000); }, serial);
    if (!bench::selected(kName)) return;
    growStock(db, kGoods * kWarehouses);
    measure(db, engine, kName, [&](int n) { return writeReceipt(db, n, kGoods * kWarehouses); }, serial);
}

// The audit on the generated set: receipts of 1,000 goods the first
// warehouse holds, dated on the set's last day, after every document there.
void runOnGeneratedSet(Db &db)
{
    const QString engine = bench::engineName(db);
    QElapsedTimer t;
    t.start();
    if (db.isPostgres()) {
        if (!HasSearchIndexes(db)) bench::fail(QStringLiteral("the generated set lacks the goods' search indexes"));
        db.exec(QStringLiteral("vacuum analyze"));
    } else {
        db.exec(QStringLiteral("vacuum"));
        db.exec(QStringLiteral("analyze"));
    }
    bench::note(QStringLiteral("%1: the set vacuumed and analysed in %2 s").arg(engine).arg(t.elapsed() / 1000.0, 0, 'f', 1));
    const QString warehouse = db.scalar(QStringLiteral("select min(CKBM) from KC_KCDTB")).toString();
    QStringList held;
    for (const DbRow &r : db.rows(QStringLiteral("select SPBM from KC_KCDTB where CKBM=? order by SPBM"), {warehouse}))
        held << r.text(QStringLiteral("SPBM"));
    if (held.size() < kLines) bench::fail(QStringLiteral("warehouse %1 holds only %2 goods").arg(warehouse).arg(held.size()));
    const QDateTime when(ParseDbDateTime(db.scalar(QStringLiteral("select max(RQ) from RKD_ZB"))).date(), QTime(23, 0));
    int serial = 0;
    measure(
        db, engine, kSearchIndexed,
        [&](int n) {
            QRandomGenerator rng(n);
            QSet<int> used;
            while (used.size() < kLines) used.insert(int(rng.bounded(int(held.size()))));
            QStringList codes;
            for (int i : std::as_const(used)) codes << held[i];
            return insertReceipt(db, n, codes, warehouse, when);
        },
        serial, warehouse);
}

// A copy of the shared 1m set (or the set generated anew) on each engine.
void runSearchIndexed()
{
    if (bench::engineWanted(QStringLiteral("sqlite"))) {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/bench.db"), shared = bench::SharedSqliteFile(QStringLiteral("1m"));
        if (!shared.isEmpty() && !QFile::copy(shared, path)) bench::fail(QStringLiteral("cannot copy ") + shared);
        Db db(QStringLiteral("bench_sqlite"));
        db.openSqlite(path, true);
        if (shared.isEmpty()) bench::GenerateBenchmarkAccountSet(db);
        runOnGeneratedSet(db);
    }
    if (!bench::engineWanted(QStringLiteral("postgres")) || !bench::postgresAvailable()) return;
    const QString shared = bench::SharedPgDatabase(QStringLiteral("1m"));
    const QString name = shared.isEmpty() ? bench::createPgDatabase() : bench::CopyPgDatabase(shared);
    {
        Db db(QStringLiteral("bench_pg"));
        db.openPostgres(bench::pgParams(name));
        if (shared.isEmpty()) bench::GenerateBenchmarkAccountSet(db);
        runOnGeneratedSet(db);
    }
    bench::dropPgDatabase(name);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!bench::start(argc, argv, {kSmallStock, kName, kSearchIndexed}, [](const QString &figure) {
            return figure == kSearchIndexed ? QStringLiteral("1m") : QString();
        }))
        return 0;
    if (bench::anySelected({kSmallStock, kName})) bench::forEachEngine(runEngine);
    if (bench::selected(kSearchIndexed)) runSearchIndexed();
    return 0;
}
