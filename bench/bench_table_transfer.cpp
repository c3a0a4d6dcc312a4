// Table export and import in the data format on the generated account set
// of kuguan-prepare --bench (100,000 goods, 1,000,000 audited document
// lines: the line tables RKD_MX, CKD_MX and DBD_MX), on an SQLite file and
// (when the test server's KUGUAN_TEST_PG* are set) on PostgreSQL:
//
//   table-roundtrip-export  the three line tables written to their files,
//                           beside the bare statements that read the same
//                           rows to their end
//   table-roundtrip-import  the same files read, checked whole and loaded
//                           (导入(替换): each table emptied and filled in one
//                           transaction), beside the bare SQL that empties
//                           each table and fills it from a copy of it held
//                           in the database, in one transaction, the kept
//                           stock sums summed anew once as the import does
//   table-import-kill       (SQLite) five imports of the line tables by a
//                           helper program killed with SIGKILL at a random
//                           moment, each in its own fifth of the import:
//                           every table must afterwards hold either the
//                           rows it had or the rows of its file, never a
//                           part; the figure is the rounds' mean time to
//                           the kill
//
// Right after the timed import, before the bare side replaces them, the
// rows it loaded are compared with the rows exported (digests); a
// difference fails the run.
//
// Option: --sqlite FILE reuses the SQLite file of an account set made by
// kuguan-prepare --bench (or first writes it there).
#include "BenchAccountSetMain.h"
#include "BenchHarness.h"

#include "core/accountset/AccountSetCatalog.h"
#include "core/accountset/BenchmarkAccountSet.h"
#include "core/accountset/KeptBalances.h"
#include "core/accountset/TableTransfer.h"
#include "core/numbers/Decimal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

namespace {
const QStringList kFigures{QStringLiteral("table-roundtrip-export"), QStringLiteral("table-roundtrip-import"),
                           QStringLiteral("table-import-kill")};
const QStringList kTables{QStringLiteral("RKD_MX"), QStringLiteral("CKD_MX"), QStringLiteral("DBD_MX")};

QByteArray digest(const Db &db, const AccountSetCatalog &catalog, const QString &table)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QString &line : SortedTableRows(db, catalog, table)) {
        h.addData(line.toUtf8());
        h.addData("\n");
    }
    return h.result().toHex().left(12);
}

// Where a connection of its own reads the set: the SQLite file, or the
// database of the test server.
struct SetPlace {
    bool postgres = false;
    QString name;
};
SetPlace placeOf(const Db &db) { return {db.isPostgres(), db.handle().databaseName()}; }

// The tables' digests, each read and sorted in a thread of its own on a
// connection of its own (a million lines take seconds), and with
// `integrityCheck` the SQLite file's integrity check beside them: what it
// says, "ok" when whole.
QHash<QString, QByteArray> digestsBeside(const SetPlace &place, const AccountSetCatalog &catalog, const QStringList &tables,
                                         QString *integrityCheck = nullptr)
{
    static std::atomic<int> serial{0};
    QHash<QString, QByteArray> out;
    QStringList faults;
    std::mutex lock;
    auto onConnection = [&](const std::function<void(Db &)> &work) {
        return std::thread([&, work] {
            try {
                Db c(QStringLiteral("bench_digest_%1").arg(++serial));
                if (place.postgres) c.openPostgres(bench::pgParams(place.name));
                else c.openSqlite(place.name);
                work(c);
            } catch (const DbError &e) {
                std::lock_guard<std::mutex> g(lock);
                faults << e.text();
            }
        });
    };
    std::vector<std::thread> threads;
    for (const QString &t : tables)
        threads.push_back(onConnection([&, t](Db &c) {
            const QByteArray d = digest(c, catalog, t);
            std::lock_guard<std::mutex> g(lock);
            out[t] = d;
        }));
    if (integrityCheck)
        threads.push_back(onConnection([&](Db &c) {
            const QString r = c.scalar(QStringLiteral("pragma integrity_check")).toString();
            std::lock_guard<std::mutex> g(lock);
            *integrityCheck = r;
        }));
    for (std::thread &t : threads) t.join();
    if (!faults.isEmpty()) bench::fail(faults.join(QStringLiteral("; ")));
    return out;
}

qint64 lineCount(const Db &db)
{
    qint64 n = 0;
    for (const QString &t : kTables) n += db.scalar(QStringLiteral("select count(*) from ") + t).toLongLong();
    return n;
}

void bareRead(const Db &db)
{
    for (const QString &t : kTables) {
        QSqlQuery q = db.exec(QStringLiteral("select * from ") + t);
        const int columns = q.record().count();
        qint64 n = 0;
        while (q.next())
            for (int i = 0; i < columns; ++i) n += q.value(i).isNull() ? 0 : 1;
        db.checkFetched(q);
        if (n < 0) bench::fail(QStringLiteral("impossible"));
    }
}

// State B's file of a table: state A's file with every line's quantity
// (SL) one more, every other cell as it is.
void writeQuantityPlusOne(const QString &from, const QString &to, int decimals)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) bench::fail(QStringLiteral("cannot write ") + to);
    QByteArray line = in.readLine();
    const int sl = int(line.trimmed().split('\t').indexOf("SL"));
    if (sl < 0) bench::fail(from + QStringLiteral(" has no SL"));
    out.write(line);
    while (!(line = in.readLine()).isEmpty()) {
        if (line.endsWith('\n')) line.chop(1);
        QList<QByteArray> cells = line.split('\t');
        if (cells[sl] != "\\N") {
            const std::optional<Decimal> q = Decimal::parse(QString::fromLatin1(cells[sl]));
            if (!q) bench::fail(from + QStringLiteral(": SL ") + QString::fromLatin1(cells[sl]));
            cells[sl] = (*q + Decimal(1)).toString(decimals).toLatin1();
        }
        out.write(cells.join('\t') + '\n');
    }
}

// The kill proof on the SQLite file: two states of the tables, A as they
// were made (their files the round trip's export, `stateA`, whose rows an
// import gives the digests `a`) and B with every line's quantity one more
// (its files made from A's). A whole import of B's files by the helper
// times the import for the moments of the kills and leaves the tables in
// B; every round then imports into each table the other state's file and
// is killed on the way.
void killProof(Db &db, const AccountSetCatalog &catalog, const QString &path, const QString &work, const QString &stateA,
               const QHash<QString, QByteArray> &a)
{
    const QString child = QCoreApplication::applicationDirPath() + QStringLiteral("/table_import_child");
    if (!QFileInfo(child).isExecutable()) bench::fail(child + QStringLiteral(" was not built"));
    const QStringList tables{QStringLiteral("DBD_MX"), QStringLiteral("RKD_MX")};
    const QString dirB = work + QStringLiteral("/stateB");
    QDir().mkpath(dirB);
    for (const QString &t : tables) {
        int decimals = -1;
        for (const TableColumn &c : TableColumnsOf(db, catalog, t))
            if (c.name.compare(QLatin1String("SL"), Qt::CaseInsensitive) == 0) decimals = c.xsw;
        writeQuantityPlusOne(TableFilePath(stateA, t, TableFileType::Dat), TableFilePath(dirB, t, TableFileType::Dat),
                             decimals);
    }
    db.close(); // the helper works on the file alone

    QElapsedTimer whole;
    whole.start();
    if (QProcess::execute(child, QStringList{path, dirB} + tables) != 0) bench::fail(QStringLiteral("the helper's import failed"));
    const qint64 full = whole.elapsed();
    const QHash<QString, QByteArray> b = digestsBeside({false, path}, catalog, tables);
    for (const QString &t : tables)
        if (b[t] == a[t]) bench::fail(t + QStringLiteral(": state B equals state A"));
    QHash<QString, bool> inA;
    for (const QString &t : tables) inA[t] = false;
    double killedAfter = 0;
    QRandomGenerator rng(20261213);
    // Each round's kill falls in a part of the import's span of its own
    // (the span cut into as many parts as there are rounds, a random moment
    // in each), so that every stretch of the import is reached: the first
    // table's load and its sums, the commit between the tables, the second
    // table's load. Moments drawn over the whole span reached them only by
    // chance, and took twice the rounds for it.
    constexpr int kRounds = 5;
    const qint64 span = std::max<qint64>(200, full * 9 / 10);
    for (int round = 1; round <= kRounds; ++round) {
        // Each table gets the file of the state it is not in: after a round
        // that left the tables split, the first goes back while the second
        // goes on, instead of a whole import to bring them together first.
        const QString dir = work + QStringLiteral("/round%1").arg(round);
        QDir().mkpath(dir);
        for (const QString &t : tables)
            if (!QFile::link(TableFilePath(inA[t] ? dirB : stateA, t, TableFileType::Dat),
                             TableFilePath(dir, t, TableFileType::Dat)))
                bench::fail(QStringLiteral("cannot link the file of ") + t);
        QProcess p;
        p.start(child, QStringList{path, dir} + tables);
        if (!p.waitForStarted()) bench::fail(QStringLiteral("the helper did not start"));
        const qint64 at = 100 + span * (round - 1) / kRounds + rng.bounded(span / kRounds);
        QThread::msleep(at);
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(-1);
        killedAfter += at / 1000.0;
        // The first connection after the kill applies (or drops) what the
        // killed helper left in the log; the checks read beside it.
        Db check(QStringLiteral("kill_check_%1").arg(round));
        check.openSqlite(path);
        QString integrity;
        const QHash<QString, QByteArray> now = digestsBeside({false, path}, catalog, tables, &integrity);
        if (integrity != QLatin1String("ok")) bench::fail(QStringLiteral("round %1: the file is damaged").arg(round));
        QStringList states;
        for (const QString &t : tables) {
            const QByteArray d = now[t];
            const bool isA = d == a[t], isB = d == b[t];
            if (!isA && !isB) bench::fail(QStringLiteral("round %1: %2 holds a part of an import").arg(round).arg(t));
            const bool moved = inA[t] ? isB : isA;
            states << QStringLiteral("%1 %2 (%3)").arg(t, moved ? QStringLiteral("after") : QStringLiteral("before"),
                                                       isA ? QStringLiteral("A") : QStringLiteral("B"));
            inA[t] = isA;
        }
        bench::note(QStringLiteral("kill round %1 at %2 s (exit %3): %4")
                        .arg(round).arg(at / 1000.0, 0, 'f', 2).arg(p.exitStatus() == QProcess::CrashExit ? "killed" : "done")
                        .arg(states.join(QStringLiteral(", "))));
    }
    bench::figure(QStringLiteral("table-import-kill"), QStringLiteral("sqlite"), bench::Timing{killedAfter / kRounds, -1});
    db.openSqlite(path);
}

void runFigures(TFormDM &dm)
{
    Db &db = dm.MainConnection;
    const AccountSetCatalog catalog = AccountSetCatalog::FromDatabase(db, QStringLiteral("GG_TB_ZB"), QStringLiteral("GG_TB_MX"));
    QTemporaryDir work;
    const QString folder = work.path() + QStringLiteral("/files");
    QDir().mkpath(folder);
    bench::note(QStringLiteral("%1: %2 document lines in %3").arg(bench::engineName(db)).arg(lineCount(db)).arg(kTables.join(',')));

    const QHash<QString, QByteArray> before = digestsBeside(placeOf(db), catalog, kTables);

    if (bench::selected(QStringLiteral("table-roundtrip-export")))
        bench::figure(QStringLiteral("table-roundtrip-export"), db,
                      bench::compare(1, [&] { ExportTables(db, catalog, folder, kTables, TableFileType::Dat); },
                                     [&] { bareRead(db); }));
    else
        ExportTables(db, catalog, folder, kTables, TableFileType::Dat);

    if (bench::selected(QStringLiteral("table-roundtrip-import"))) {
        for (const QString &t : kTables)
            db.exec(QStringLiteral("create table COPY_%1 as select * from %1").arg(t));
        // The rows ours imported are compared with the exported ones right
        // after the timed run, before the bare side replaces them.
        bool imported = false;
        const bench::Timing t = bench::compare(
            1,
            [&] {
                ImportTables(db, catalog, folder, kTables, TableFileType::Dat, true);
                imported = true;
            },
            [&] {
                for (const QString &t : kTables) {
                    DbTransaction tx(db);
                    // The rows copied by plain SQL, the kept stock sums
                    // kept as the import keeps them (summed anew once).
                    WithKeptBalancesForManyRows(db, t, [&] {
                        db.exec(QStringLiteral("delete from ") + t);
                        db.exec(QStringLiteral("insert into %1 select * from COPY_%1").arg(t));
                    });
                    tx.commit();
                }
            },
            [&] {
                if (!imported) return;
                imported = false;
                const QHash<QString, QByteArray> after = digestsBeside(placeOf(db), catalog, kTables);
                for (const QString &t : kTables)
                    if (after[t] != before[t]) bench::fail(t + QStringLiteral(" differs after the import"));
                bench::note(QStringLiteral("%1: the imported rows equal the exported ones").arg(bench::engineName(db)));
            });
        for (const QString &t : kTables) db.exec(QStringLiteral("drop table COPY_") + t);
        bench::figure(QStringLiteral("table-roundtrip-import"), db, t);
    }

    // The kill proof's state A is the round trip's files, which the
    // import above reproduces to the digests taken before.
    if (!db.isPostgres() && bench::selected(QStringLiteral("table-import-kill")))
        killProof(db, catalog, db.handle().databaseName(), work.path(), folder, before);
}
} // namespace

int main(int argc, char **argv)
{
    return bench::RunOnGeneratedAccountSets(
        argc, argv, kFigures, [](Db &db) { BenchmarkAccountSet(db).create(); }, runFigures, true);
}
