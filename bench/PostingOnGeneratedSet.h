#pragma once
// Auditing a 1,000-line purchase receipt on the account set kuguan-prepare
// --bench makes (core/accountset/BenchmarkAccountSet.h: 100,000 goods with
// every searched field filled and, on PostgreSQL, their trigram search
// indexes; 1,000,000 audited document lines and the stock they posted),
// vacuumed and analysed as a user's set would be, beside the bare SQL that
// does the same writes: the header's audit mark, the stock rows (one
// prepared update per line that adds quantity and amount and recomputes the
// average cost in SQL) and the goods' reference prices (one prepared update
// per goods).
//
// Each receipt is saved and then known to the statistics (analysed), as a
// document saved some time before its audit is. Every receipt carries a
// price no goods has yet, and the bare SQL writes yet another, so both
// sides write all 1,000 prices without an untimed price change between
// them. On PostgreSQL a note says how many of each
// side's goods and stock row updates stayed on their page (HOT: no index
// entry written).
#include "BenchHarness.h"

#include "core/accountset/BenchmarkAccountSet.h"
#include "core/accountset/SqliteFiles.h"
#include "stock/StockPosting.h"

#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace bench {

// Where the generated set comes from: empty, generated anew; else copied
// from the SQLite file or the database of the test server named here
// (made before by kuguan-prepare --bench), which stays as it is.
struct GeneratedSetSource {
    QString sqliteFile;
    QString pgDatabase;
};

namespace posting {
inline void generate(Db &db)
{
    QElapsedTimer t;
    t.start();
    BenchmarkAccountSet set(db);
    set.create();
    note(QStringLiteral("%1: generated %2 goods, %3 document lines in %4 s")
             .arg(engineName(db))
             .arg(set.goodsCodes().size())
             .arg(set.size().documentLines)
             .arg(t.nsecsElapsed() / 1e9, 0, 'f', 1));
}

// What a user's set has been through: the server's vacuum and statistics
// (autovacuum), SQLite's compaction and statistics.
inline void vacuumAndAnalyse(Db &db)
{
    QElapsedTimer t;
    t.start();
    if (db.isPostgres()) {
        db.exec(QStringLiteral("vacuum (analyze)"));
    } else {
        db.exec(QStringLiteral("vacuum"));
        db.exec(QStringLiteral("analyze"));
    }
    note(QStringLiteral("%1: vacuumed and analysed in %2 s").arg(engineName(db)).arg(t.nsecsElapsed() / 1e9, 0, 'f', 1));
}
} // namespace posting

// Runs work on the generated set of each engine (PostgreSQL when the test
// server is given), a fresh copy each, dropped afterwards.
inline void onGeneratedSets(const GeneratedSetSource &source, const std::function<void(Db &db)> &work)
{
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/bench.db");
        if (!source.sqliteFile.isEmpty()) {
            Db from(QStringLiteral("bench_sqlite_source"));
            from.openSqlite(source.sqliteFile);
            CopyOpenSqlite(from, path);
        }
        Db db(QStringLiteral("bench_sqlite"));
        db.openSqlite(path, true);
        if (source.sqliteFile.isEmpty()) posting::generate(db);
        posting::vacuumAndAnalyse(db);
        work(db);
    }
    if (!postgresAvailable()) {
        note(QStringLiteral("postgres skipped (no KUGUAN_TEST_PGPORT; bench/run_bench.sh starts a server)"));
        return;
    }
    QString name;
    if (source.pgDatabase.isEmpty()) {
        name = createPgDatabase();
    } else {
        name = QStringLiteral("kg_bench_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        Db admin(QStringLiteral("bench_pg_admin"));
        admin.openPostgres(pgParams(QStringLiteral("postgres")));
        admin.exec(QStringLiteral("create database %1 template %2").arg(name, source.pgDatabase));
    }
    {
        Db db(QStringLiteral("bench_pg"));
        db.openPostgres(pgParams(name));
        if (source.pgDatabase.isEmpty()) posting::generate(db);
        posting::vacuumAndAnalyse(db);
        work(db);
    }
    dropPgDatabase(name);
}

// The bare SQL of a receipt's writes into `warehouse`: with `allWrites`
// the header's audit mark, per line one prepared update of its stock row
// that adds quantity and amount and recomputes the average cost, and with
// `allWrites` per goods one prepared update of its reference price.
inline void bareReceiptWrite(Db &db, const QString &id, const QString &warehouse, const QStringList &goods,
                             const QVariant &quantity, const QVariant &amount, const QVariant &price, bool allWrites)
{
    db.beginWrite();
    if (allWrites) db.exec(QStringLiteral("update RKD_ZB set SH='T', SHR=? where ID=?"), {QStringLiteral("乙"), id});
    QSqlQuery q(db.handle());
    q.prepare(QStringLiteral("update KC_KCDTB set KCSL=KCSL+?, KCJE=KCJE+?, "
                             "CBJJ=case when KCSL+?>0 then round((KCJE+?)/(KCSL+?),2) else CBJJ end "
                             "where CKBM=? and SPBM=?"));
    for (const QString &code : goods) {
        for (const QVariant &v : {quantity, amount, quantity, amount, quantity}) q.addBindValue(db.toDb(v));
        q.addBindValue(warehouse);
        q.addBindValue(code);
        if (!q.exec()) qFatal("bare update failed");
    }
    if (allWrites) {
        QSqlQuery p(db.handle());
        p.prepare(QStringLiteral("update BM_SP set DJ=? where BM=?"));
        for (const QString &code : goods) {
            p.addBindValue(db.toDb(price));
            p.addBindValue(code);
            if (!p.exec()) qFatal("bare price update failed");
        }
    }
    db.commit();
}

// SQLite moves its journal into the file at the first commit that finds
// it over 1,000 pages: whichever side happens to cross that line would pay
// for both. The bench moves it itself between the timings instead.
inline void checkpoint(Db &db)
{
    if (db.isPostgres()) return;
    db.exec(QStringLiteral("pragma wal_autocheckpoint=0"));
    db.exec(QStringLiteral("pragma wal_checkpoint(truncate)"));
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

namespace posting {
// PostgreSQL's counts of the table's row updates and of those that stayed
// on their page, up to the last statement of this connection.
struct Updates {
    qlonglong all = 0, onPage = 0;
    Updates operator-(const Updates &o) const { return {all - o.all, onPage - o.onPage}; }
    Updates &operator+=(const Updates &o)
    {
        all += o.all;
        onPage += o.onPage;
        return *this;
    }
};

inline Updates updatesOf(Db &db, const QString &table)
{
    if (!db.isPostgres()) return {};
    // The counts reach the shared statistics when the connection next waits.
    db.exec(QStringLiteral("select pg_stat_force_next_flush()"));
    const auto r = db.firstRow(QStringLiteral("select n_tup_upd, n_tup_hot_upd from pg_catalog.pg_stat_user_tables "
                                              "where relid=to_regclass(?)"),
                               {table.toLower()});
    return r ? Updates{r->value(QStringLiteral("n_tup_upd")).toLongLong(), r->value(QStringLiteral("n_tup_hot_upd")).toLongLong()}
             : Updates{};
}

struct SideUpdates {
    Updates goods, stock;
};

// Runs work and adds its updates of the goods and the stock table.
inline void countUpdates(Db &db, SideUpdates &into, const std::function<void()> &work)
{
    const Updates goods = updatesOf(db, QStringLiteral("BM_SP")), stock = updatesOf(db, QStringLiteral("KC_KCDTB"));
    work();
    into.goods += updatesOf(db, QStringLiteral("BM_SP")) - goods;
    into.stock += updatesOf(db, QStringLiteral("KC_KCDTB")) - stock;
}

inline QString onPageText(const Updates &u) { return QStringLiteral("%1 of %2").arg(u.onPage).arg(u.all); }
} // namespace posting

// The figure `name`: `runs` receipts of `lines` distinct goods that the
// first warehouse holds, each audited (timed), then written by the bare SQL
// (timed).
inline void measurePostingOnGeneratedSet(Db &db, const QString &name, int lines, int runs)
{
    const QString engine = engineName(db);
    const QString warehouse = db.scalar(QStringLiteral("select min(BM) from BM_CK")).toString();
    QStringList stocked;
    for (const DbRow &r : db.rows(QStringLiteral("select SPBM from KC_KCDTB where CKBM=? order by SPBM"), {warehouse}))
        stocked << r.text(QStringLiteral("SPBM"));
    if (stocked.size() < lines) fail(QStringLiteral("%1: warehouse %2 holds only %3 goods").arg(name, warehouse).arg(stocked.size()));

    PostingSettings settings;
    settings.priceDecimals = 2;
    std::vector<double> ours, bare;
    posting::SideUpdates oursUpdates, bareUpdates;
    const QString now = DateTimeText(QDateTime::currentDateTime());
    for (int run = 1; run <= runs; ++run) {
        const QString id = QStringLiteral("PB%1").arg(run, 6, 10, QLatin1Char('0'));
        // No goods costs 100,000 or more: every price the receipt and the
        // bare SQL write is new.
        const double price = 100000 + run, barePrice = price + 0.5;
        QRandomGenerator rng{quint32(run)};
        QSet<int> picked;
        while (picked.size() < lines) picked.insert(int(rng.bounded(qint64(stocked.size()))));
        QStringList goods;
        {
            DbTransaction tx(db);
            db.exec(QStringLiteral("insert into RKD_ZB(ID,RQ,CKBM,ZDR,SH) values (?,?,?,'乙','F')"), {id, now, warehouse});
            QSqlQuery q(db.handle());
            q.prepare(QStringLiteral("insert into RKD_MX(ID,XH,SPBM,SL,DJ,JE) values (?,?,?,2,?,?)"));
            for (int g : std::as_const(picked)) {
                goods << stocked[g];
                for (const QVariant &v : {QVariant(id), QVariant(int(goods.size())), QVariant(stocked[g]), QVariant(price),
                                          QVariant(2 * price)})
                    q.addBindValue(db.toDb(v));
                if (!q.exec()) qFatal("receipt line insert failed");
            }
            tx.commit();
        }
        // Saved before it is audited: the server's statistics may know it.
        db.exec(QStringLiteral("analyze RKD_MX"));
        checkpoint(db);

        QElapsedTimer t;
        PostingResult result;
        posting::countUpdates(db, oursUpdates, [&] {
            t.start();
            result = PostDocument(db, QStringLiteral("RKD"), id, PostDirection::Audit, QStringLiteral("乙"), {}, settings);
            ours.push_back(t.nsecsElapsed() / 1e9);
        });
        if (!result.ok()) qFatal("audit failed: %s", qPrintable(result.message()));
        // Goods by goods: a join of the lines with the goods may read the
        // trigram index of the code, which takes seconds.
        for (const QString &code : std::as_const(goods))
            if (db.scalar(QStringLiteral("select DJ from BM_SP where BM=?"), {code}).toDouble() != price)
                fail(QStringLiteral("the audit left goods prices unwritten"));
        checkpoint(db);

        posting::countUpdates(db, bareUpdates, [&] {
            t.restart();
            bareReceiptWrite(db, id, warehouse, goods, 2, 2 * price, barePrice, true);
            bare.push_back(t.nsecsElapsed() / 1e9);
        });
        checkpoint(db);
    }
    figure(name, engine, {median(ours), median(bare)});
    if (db.isPostgres())
        note(QStringLiteral("%1 %2: updates on their page (HOT), ours: goods %3, stock %4; bare: goods %5, stock %6")
                 .arg(name, engine, posting::onPageText(oursUpdates.goods), posting::onPageText(oursUpdates.stock),
                      posting::onPageText(bareUpdates.goods), posting::onPageText(bareUpdates.stock)));
}

} // namespace bench
