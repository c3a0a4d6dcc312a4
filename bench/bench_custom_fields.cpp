// The re-creation of the custom columns on the generated account set of
// kuguan-prepare --bench (1,000,000 document lines, about 900,000 stock
// rows), on an SQLite file and (when the test server's KUGUAN_TEST_PG* are
// set) on PostgreSQL, and the proof that it keeps every value:
//
//   custom-field-recreate   DEF1 (text holding numbers) made 数值型(18,4) and
//                           DEF4 (numeric(18,4)) given 6 decimals in the four
//                           tables that carry them, by RecreateCustomColumns
//                           (every value checked first, one transaction per
//                           table; SQLite remakes the tables), beside the
//                           bare statements of the same change as the old
//                           program ran them (a text column, drop, add, copy
//                           back), in one transaction per table.
//
// Before every run the columns are set back (untimed); after every run,
// ours and bare alike, each row's values are compared with the values it
// held before (a digest over all rows in key order): a difference stops
// the benchmark.
//
// Option: --sqlite FILE reuses the SQLite file of an account set made by
// kuguan-prepare --bench (or first writes it there).
#include "BenchAccountSetMain.h"
#include "BenchHarness.h"

#include "core/accountset/BenchmarkAccountSet.h"
#include "core/accountset/CustomColumns.h"
#include "core/accountset/KeptBalances.h"
#include "core/numbers/Decimal.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {
const QString kFigure = QStringLiteral("custom-field-recreate");

struct Table {
    QString name, key, quantity, amount;
};
const QVector<Table> kTables = {
    {QStringLiteral("DHD_MX"), QStringLiteral("ID,XH"), QStringLiteral("SL"), QStringLiteral("JE")},
    {QStringLiteral("RKD_MX"), QStringLiteral("ID,XH"), QStringLiteral("SL"), QStringLiteral("JE")},
    {QStringLiteral("CKD_MX"), QStringLiteral("ID,XH"), QStringLiteral("SL"), QStringLiteral("JE")},
    {QStringLiteral("KC_KCDTB"), QStringLiteral("CKBM,SPBM"), QStringLiteral("KCSL"), QStringLiteral("KCJE")},
};

const QVector<CustomColumnSpec> kBefore = {{QStringLiteral("DEF1"), QStringLiteral("字符型"), 50, 0},
                                           {QStringLiteral("DEF4"), QStringLiteral("数值型"), 18, 4}};
const QVector<CustomColumnSpec> kAfter = {{QStringLiteral("DEF1"), QStringLiteral("数值型"), 18, 4},
                                          {QStringLiteral("DEF4"), QStringLiteral("数值型"), 18, 6}};

QString decimalText(const QVariant &v, int scale)
{
    if (v.isNull()) return QStringLiteral("N");
    const auto d = Decimal::parse(v.toString());
    return d ? d->round(scale).toString(scale) : QStringLiteral("?") + v.toString();
}

// Runs each job on a connection of its own to the set, in a thread of its
// own, and waits for them all; a database failure stops the benchmark.
void onConnectionsBeside(const Db &db, const QVector<std::function<void(Db &)>> &jobs)
{
    static std::atomic<int> serial{0};
    const bool postgres = db.isPostgres();
    const QString where = db.handle().databaseName();
    QStringList faults;
    std::mutex lock;
    std::vector<std::thread> threads;
    for (const auto &job : jobs)
        threads.emplace_back([&, job] {
            try {
                Db c(QStringLiteral("bench_beside_%1").arg(++serial));
                if (postgres) c.openPostgres(bench::pgParams(where));
                else c.openSqlite(where);
                c.setStatementTimeout(0);
                job(c);
            } catch (const DbError &e) {
                std::lock_guard<std::mutex> g(lock);
                faults << e.text();
            }
        });
    for (std::thread &t : threads) t.join();
    if (!faults.isEmpty()) bench::fail(faults.join(QStringLiteral("; ")));
}

// Every row's key and custom values, as numbers at the scale of the new
// type, in key order, table by table (the tables read side by side); and
// the rows counted.
QByteArray digest(const Db &db, qint64 *rows)
{
    QVector<QByteArray> tableDigests(kTables.size());
    QVector<qint64> tableRows(kTables.size(), 0);
    QVector<std::function<void(Db &)>> jobs;
    for (int i = 0; i < kTables.size(); ++i)
        jobs << [&, i](Db &c) {
            const Table &t = kTables[i];
            QCryptographicHash h(QCryptographicHash::Sha256);
            QSqlQuery q = c.exec(QStringLiteral("select %1,cast(DEF1 as varchar(60)),cast(DEF4 as varchar(60)) from %2 order by %1")
                                     .arg(t.key, t.name));
            while (q.next()) {
                const QString line = q.value(0).toString() + u'\t' + q.value(1).toString() + u'\t'
                    + decimalText(q.value(2), 4) + u'\t' + decimalText(q.value(3), 6) + u'\n';
                h.addData(line.toUtf8());
                ++tableRows[i];
            }
            c.checkFetched(q);
            tableDigests[i] = h.result();
        };
    onConnectionsBeside(db, jobs);
    QCryptographicHash h(QCryptographicHash::Sha256);
    *rows = 0;
    for (int i = 0; i < kTables.size(); ++i) {
        h.addData(tableDigests[i]);
        *rows += tableRows[i];
    }
    return h.result();
}

void recreate(Db &db, const QVector<CustomColumnSpec> &fields)
{
    const CustomColumnsOutcome out = RecreateCustomColumns(db, fields);
    if (!out.refusal.isEmpty()) bench::fail(QStringLiteral("re-creation refused: ") + out.refusal);
}

// The old program's statements for one column of one table.
QStringList bareColumn(const QString &table, const QString &column, const QString &type)
{
    return {QStringLiteral("alter table %1 add zd_temp varchar(250) null").arg(table),
            QStringLiteral("update %1 set zd_temp=%2").arg(table, column),
            QStringLiteral("alter table %1 drop column %2").arg(table, column),
            QStringLiteral("alter table %1 add %2 %3 null").arg(table, column, type),
            QStringLiteral("update %1 set %2=zd_temp").arg(table, column),
            QStringLiteral("alter table %1 drop column zd_temp").arg(table)};
}

void bare(Db &db)
{
    for (const Table &t : kTables) {
        DbTransaction tx(db);
        QStringList statements = bareColumn(t.name, QStringLiteral("DEF1"), QStringLiteral("numeric(18,4)"))
            + bareColumn(t.name, QStringLiteral("DEF4"), QStringLiteral("numeric(18,6)"));
        // PostgreSQL takes the text back into a number only through a cast.
        if (db.isPostgres())
            for (QString &s : statements) s.replace(QStringLiteral("=zd_temp"), QStringLiteral("=cast(zd_temp as numeric)"));
        for (const QString &s : statements) db.exec(s);
        tx.commit();
    }
}

void runFigures(TFormDM &dm)
{
    if (!bench::selected(kFigure)) return;
    Db &db = dm.MainConnection;
    db.setStatementTimeout(0);
    // The copy runs this build's kept-sum triggers (made anew, as an
    // upgrade step would), not those the shared set was made with.
    if (KeepsBalances(db)) {
        DbTransaction tx(db);
        CreateKeptBalanceTriggers(db);
        tx.commit();
    }
    // Text holding numbers, numbers with decimals: what the columns hold.
    // (PostgreSQL fills the four tables side by side; SQLite has one writer.)
    auto fill = [](const Db &c, const Table &t) {
        c.exec(QStringLiteral("update %1 set DEF1=cast(%2 as varchar(50)), DEF4=%3").arg(t.name, t.quantity, t.amount));
    };
    if (db.isPostgres()) {
        QVector<std::function<void(Db &)>> jobs;
        for (const Table &t : kTables) jobs << [&fill, t](Db &c) { fill(c, t); };
        onConnectionsBeside(db, jobs);
    } else {
        for (const Table &t : kTables) fill(db, t);
    }
    qint64 lines = 0;
    const QByteArray before = digest(db, &lines);
    bench::note(QStringLiteral("%1 rows with custom values in the four tables").arg(lines));
    bool changed = false;
    auto check = [&] {
        if (!changed) return;
        qint64 n = 0;
        if (digest(db, &n) != before || n != lines)
            bench::fail(QStringLiteral("the values after the change differ from those before"));
        changed = false;
    };
    // A run rewrites every row of the four tables, ours and bare alike
    // (seconds on SQLite, on PostgreSQL the bare statements a minute and
    // more), and every run is followed by the digest of all their rows and
    // the columns set back: one run a side. A single run of that much of
    // the same work moves with the machine's load, not with the number of
    // runs.
    const bench::Timing timing = bench::compare(
        1,
        [&] {
            recreate(db, kAfter);
            changed = true;
        },
        [&] {
            bare(db);
            changed = true;
        },
        [&] {
            check();
            recreate(db, kBefore);
        });
    check();
    bench::figure(kFigure, db, timing);
    bench::note(QStringLiteral("%1: every value of %2 rows kept, checked after each of the %3 runs")
                    .arg(kFigure)
                    .arg(lines)
                    .arg(2));
}

} // namespace

int main(int argc, char **argv)
{
    return bench::RunOnGeneratedAccountSets(argc, argv, {kFigure}, bench::GenerateBenchmarkAccountSet, runFigures,
                                            true);
}
