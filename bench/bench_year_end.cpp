// The year-end carry-forward on the generated account set of kuguan-prepare
// --bench (100,000 goods, 10 warehouses, 1,000,000 audited document lines
// over the year up to the work date), on an SQLite file and (when the test
// server's KUGUAN_TEST_PG* are set) on PostgreSQL:
//
//   carry-forward   CarryForwardStock of the work date's year (one audited
//                   opening-stock document per warehouse, numbered, its
//                   lines written by the database from the stock rows, in
//                   one transaction), against the bare SQL: the same
//                   headers, their values known beforehand, each with its
//                   lines by one insert … select from the warehouse's stock
//                   rows, in one transaction
//
// Before the figure, the proof on the generated set: after one
// carry-forward, the new year's period statement opens, for every goods
// item and warehouse, exactly on the old year's closing, and the stock table
// is unchanged; a difference fails the program. For the figure the stock
// table is then filled up to every goods item in every warehouse (the
// documents leave about 420,000 rows), so that some 930,000 rows carry.
//
// Option: --sqlite FILE reuses the SQLite file of an account set made by
// kuguan-prepare --bench (or first writes it there).
#include "BenchAccountSetMain.h"
#include "BenchHarness.h"

#include "core/accountset/BenchmarkAccountSet.h"
#include "core/session/DataModule.h"
#include "core/session/SessionState.h"
#include "reports/stock/PeriodStatement.h"
#include "stock/YearEndCarryForward.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSqlQuery>

namespace {
const QStringList kFigures{QStringLiteral("carry-forward")};

QByteArray stockDigest(const Db &db)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    QSqlQuery q = db.exec(QStringLiteral("select CKBM,SPBM,KCSL,KCJE,CBJJ from KC_KCDTB order by CKBM,SPBM"));
    while (q.next())
        for (int i = 0; i < 5; ++i) h.addData(q.value(i).toString().toUtf8() + '\t');
    db.checkFetched(q);
    return h.result();
}

void removeOpenings(Db &db, int year)
{
    const QDate day = CarryForwardDate(year);
    db.exec(QStringLiteral("delete from QCKCD_MX where ID in (select ID from QCKCD_ZB where RQ>=?)"), {day});
    db.exec(QStringLiteral("delete from QCKCD_ZB where RQ>=?"), {day});
    if (!db.isPostgres()) db.exec(QStringLiteral("pragma wal_checkpoint(truncate)"));
    else db.exec(QStringLiteral("vacuum analyze QCKCD_MX"));
}

// Every goods item and warehouse: the old year's closing against the new
// year's opening, exactly.
void proveOnGeneratedSet(Db &db, int year)
{
    QElapsedTimer t;
    t.start();
    const QByteArray before = stockDigest(db);
    const CarryForwardResult r = CarryForwardStock(db, year, QStringLiteral("管理员"));
    if (stockDigest(db) != before) bench::fail(QStringLiteral("the carry-forward changed the stock table"));
    qint64 compared = 0;
    for (const DbRow &w : db.rows(QStringLiteral("select BM from BM_CK order by BM"))) {
        const QString warehouse = w.text(QStringLiteral("BM"));
        QString refusal;
        const auto old = ReadPeriodStatement(db, {QDate(year, 1, 1), QDate(year, 12, 31), warehouse}, &refusal);
        const auto next = ReadPeriodStatement(db, {QDate(year + 1, 1, 1), QDate(year + 1, 1, 1), warehouse}, &refusal);
        if (!old || !next) bench::fail(refusal);
        QHash<QString, std::pair<Decimal, Decimal>> closing, opening;
        for (const PeriodGoods &g : old->goods)
            if (!g.closingQuantity().isZero() || !g.closingAmount().isZero())
                closing.insert(g.code, {g.closingQuantity(), g.closingAmount()});
        for (const PeriodGoods &g : next->goods)
            if (!g.openingQuantity.isZero() || !g.openingAmount.isZero()) opening.insert(g.code, {g.openingQuantity, g.openingAmount});
        if (closing.size() != opening.size())
            bench::fail(QStringLiteral("warehouse %1: %2 goods close the old year, %3 open the new one")
                            .arg(warehouse)
                            .arg(closing.size())
                            .arg(opening.size()));
        for (auto it = closing.begin(); it != closing.end(); ++it) {
            const auto o = opening.value(it.key());
            if (!(o.first == it->first) || !(o.second == it->second))
                bench::fail(QStringLiteral("MISMATCH warehouse %1 goods %2: closing %3/%4, opening %5/%6")
                                .arg(warehouse, it.key(), it->first.toString(), it->second.toString(), o.first.toString(),
                                     o.second.toString()));
            ++compared;
        }
    }
    bench::note(QStringLiteral("%1: %2 documents, %3 lines; %4 goods-and-warehouse balances open the new year as the "
                               "old one closes (proof %5 s)")
                    .arg(bench::engineName(db))
                    .arg(r.numbers.size())
                    .arg(r.lines)
                    .arg(compared)
                    .arg(t.nsecsElapsed() / 1e9, 0, 'f', 1));
    removeOpenings(db, year);
}

// Every goods item in every warehouse, the missing ones with 1 piece at 1.00.
void fillStock(Db &db)
{
    DbTransaction tx(db);
    db.exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) select W.BM,S.BM,1,1,1 from BM_CK W cross join "
                           "BM_SP S where not exists(select 1 from KC_KCDTB K where K.CKBM=W.BM and K.SPBM=S.BM)"));
    tx.commit();
    if (db.isPostgres()) db.exec(QStringLiteral("vacuum analyze KC_KCDTB"));
}

// The headers the carry-forward writes (ID, RQ, CKBM, CKMC, ZDR, SHR, ZSL,
// ZJE as bound), read back after one run of it.
QVector<QVariantList> headersWritten(const Db &db, int year)
{
    QVector<QVariantList> heads;
    for (const DbRow &h : db.rows(QStringLiteral("select ID,RQ,CKBM,CKMC,ZDR,SHR,ZSL,ZJE from QCKCD_ZB where RQ>=? order by ID"),
                                  {CarryForwardDate(year)})) {
        QVariantList head;
        for (const QVariant &v : h.values()) head << db.toDb(v);
        heads << head;
    }
    return heads;
}

// The bare SQL: each header with its values known beforehand, and its
// lines written by one insert from the warehouse's stock rows with their
// goods, the rows with a quantity or an amount, numbered in code order, the
// average cost at the line's 4 decimals (SQLite's REALs rounded to the
// columns' scales, as its numeric columns would hold them).
void bareInserts(Db &db, const QVector<QVariantList> &heads)
{
    const bool pg = db.isPostgres();
    const QString sl = pg ? QStringLiteral("K.KCSL") : QStringLiteral("round(K.KCSL,4)");
    const QString je = pg ? QStringLiteral("K.KCJE") : QStringLiteral("round(K.KCJE,2)");
    const QString lines = QStringLiteral("insert into QCKCD_MX(ID,XH,SPBM,SPMC,SX01,SX02,SX03,SX04,JLDW,SL,DJ,JE) "
                                         "select cast(? as varchar(30)),row_number() over (order by K.SPBM%1),K.SPBM,"
                                         "S.MC,S.SX01,S.SX02,S.SX03,S.SX04,S.JLDW,%2,round(round(K.CBJJ,6),4),%3 from KC_KCDTB K "
                                         "left join BM_SP S on S.BM=K.SPBM where K.CKBM=? and (%2<>0 or %3<>0)")
                              .arg(pg ? QStringLiteral(" collate \"C\"") : QString(), sl, je);
    db.beginWrite();
    QSqlQuery head(db.handle()), line(db.handle());
    head.prepare(QStringLiteral("insert into QCKCD_ZB(ID,RQ,CKBM,CKMC,ZDR,SHR,SH,ZSL,ZJE) values(?,?,?,?,?,?,'T',?,?)"));
    line.prepare(lines);
    for (const QVariantList &h : heads) {
        for (int i = 0; i < h.size(); ++i) head.bindValue(i, h[i]);
        if (!head.exec()) bench::fail(head.lastError().text());
        line.bindValue(0, h[0]);
        line.bindValue(1, h[2]);
        if (!line.exec()) bench::fail(line.lastError().text());
    }
    db.commit();
}

// The lines written for the new year, digested in their order.
QByteArray openingDigest(const Db &db, int year)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    QSqlQuery q = db.exec(QStringLiteral("select M.ID,M.XH,M.SPBM,M.SPMC,M.SX01,M.SX02,M.SX03,M.SX04,M.JLDW,M.SL,M.DJ,M.JE "
                                         "from QCKCD_MX M join QCKCD_ZB Z on Z.ID=M.ID where Z.RQ>=? order by M.ID,M.XH"),
                          {CarryForwardDate(year)});
    while (q.next())
        for (int i = 0; i < 12; ++i) h.addData(q.value(i).toString().toUtf8() + '\t');
    db.checkFetched(q);
    return h.result();
}

int openingLines(const Db &db, int year)
{
    return db.scalar(QStringLiteral("select count(*) from QCKCD_MX M join QCKCD_ZB Z on Z.ID=M.ID where Z.RQ>=?"),
                     {CarryForwardDate(year)})
        .toInt();
}

void runFigures(TFormDM &dm)
{
    Db &db = dm.MainConnection;
    SessionState &s = Session();
    s.LoginName = QStringLiteral("admin");
    s.OperatorCode = QStringLiteral("000");
    s.OperatorName = QStringLiteral("管理员");
    s.BillNoInfix = db.isPostgres() ? QStringLiteral("11") : QStringLiteral("10");
    s.GoodsTerm = QStringLiteral("物品");
    s.PriceDecimals = 2;
    s.WorkDate = ParseDbDateTime(db.scalar(QStringLiteral("select max(RQ) from RKD_ZB"))).date();
    if (!bench::selected(kFigures[0])) return;
    // The year of the last documents: nothing is dated after it.
    const int year = s.WorkDate.year();
    removeOpenings(db, year);
    proveOnGeneratedSet(db, year);

    fillStock(db);
    const int rows = db.scalar(QStringLiteral("select count(*) from KC_KCDTB")).toInt();
    // The first timed run of ours is read back (its headers become the bare
    // side's, its lines digested) and the first of the bare side's lines
    // must equal them, count and digest: both write them all. Read in the
    // untimed step before the next run, before the reset.
    QVector<QVariantList> heads;
    int lines = -1;
    QByteArray ours;
    enum class Last { None, Ours, Bare } last = Last::None;
    const bench::Timing t = bench::compare(
        3,
        [&] {
            CarryForwardStock(db, year, QStringLiteral("管理员"));
            last = Last::Ours;
        },
        [&] {
            bareInserts(db, heads);
            last = Last::Bare;
        },
        [&] {
            if (last == Last::Ours && lines < 0) {
                heads = headersWritten(db, year);
                lines = openingLines(db, year);
                ours = openingDigest(db, year);
            } else if (last == Last::Bare && !ours.isEmpty()) {
                if (openingLines(db, year) != lines || openingDigest(db, year) != ours)
                    bench::fail(QStringLiteral("the bare SQL wrote other lines"));
                bench::note(QStringLiteral("%1: %2 stock rows, %3 carried as lines of %4 documents")
                                .arg(bench::engineName(db))
                                .arg(rows)
                                .arg(lines)
                                .arg(heads.size()));
                ours.clear();
            }
            last = Last::None;
            removeOpenings(db, year);
        });
    bench::figure(kFigures[0], db, t);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::RunOnGeneratedAccountSets(argc, argv, kFigures, bench::GenerateBenchmarkAccountSet, runFigures, true);
}
