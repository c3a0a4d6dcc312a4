// A workstation killed while it carries the stock forward or clears the
// account set: a child process runs one carry-forward or one clearing of
// the document and stock tables on an SQLite account set and is killed
// (SIGKILL) at a random moment, ten rounds each. Afterwards the file is
// sound and its contents are either those before the work or those after
// it, never anything between (compared by a digest of every table).
//
// The same program is the child when started with --child <mode> <file>.
#include "core/session/SessionState.h"
#include "maintenance/AccountSetClearing.h"
#include "stock/YearEndCarryForward.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>
#include <QElapsedTimer>

namespace {
// Ten kill rounds per mode. The sizes below keep the work long enough for a random wait to land
// inside it: 8 warehouses × 2500 goods give 20000 stock rows, and 200 documents × 50 lines give
// 10000 document lines.
constexpr int kRounds = 10;
constexpr int kWarehouses = 8;
constexpr int kGoods = 2500;
constexpr int kDocuments = 200;
constexpr int kLinesPerDocument = 50;

// The child is a separate process, so it fills its own session before it opens the file and starts
// the work.
void setSession()
{
    SessionState &s = Session();
    s.OperatorCode = QStringLiteral("000");
    s.OperatorName = QStringLiteral("管理员");
    s.WorkDate = QDate(2034, 1, 5);
    s.BillNoInfix = QStringLiteral("10");
}

// These are the catalogue entries with IsType 2 or 3, ordered by type and then ID. This list is
// what the clearing mode passes to ClearTables.
QStringList businessAndStockTables(const Db &db)
{
    QStringList tables;
    for (const DbRow &r : db.rows(QStringLiteral("select TableName from GG_TB_ZB where IsType in ('2','3') order by IsType,ID")))
        tables << r.text(QStringLiteral("TableName"));
    return tables;
}

void work(Db &db, const QString &mode)
{
    // Any mode other than "carry" clears the tables; the test only ever passes "carry" or "clear".
    if (mode == QLatin1String("carry")) CarryForwardStock(db, 2033, QStringLiteral("管理员"));
    else ClearTables(db, businessAndStockTables(db));
}

// "ready" is printed only after the file is open, and the parent's waitForReadyRead blocks on it.
// "done" is printed only after the work returns, and the parent counts a round as killed in the
// middle when it does not see that line.
int runChild(const QString &mode, const QString &file)
{
    setSession();
    Db db(QStringLiteral("crash_child"));
    db.openSqlite(file);
    QTextStream out(stdout);
    out << "ready" << Qt::endl;
    work(db, mode);
    out << "done" << Qt::endl;
    return 0;
}

// Every row of every table, in an order of its own.
QByteArray digest(const QString &file)
{
    Db db(QStringLiteral("crash_digest"));
    db.openSqlite(file);
    // A file that fails SQLite's integrity check digests to the fixed text "damaged". That text
    // can never equal a hex digest, so the round fails.
    if (db.scalar(QStringLiteral("pragma integrity_check")).toString() != QLatin1String("ok")) return "damaged";
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const DbRow &t : db.rows(QStringLiteral("select name from sqlite_master where type='table' order by name"))) {
        const QString table = t.text(QStringLiteral("name"));
        QStringList rows;
        for (const DbRow &r : db.rows(QStringLiteral("select * from \"%1\"").arg(table))) {
            QStringList values;
            // A NULL gets its own marker, so it is told apart from any text value a column could
            // hold.
            for (const QVariant &v : r.values()) values << (v.isNull() ? QStringLiteral("\\N") : v.toString());
            rows << values.join(u'\t');
        }
        // Rows are sorted before hashing, so the digest depends on the rows held, not on the order
        // the file returns them in.
        rows.sort();
        // The table name goes into the hash before its rows, so a row moved from one table to
        // another changes the digest.
        hash.addData(table.toUtf8());
        hash.addData(rows.join(u'\n').toUtf8());
    }
    return hash.result().toHex();
}

void makeAccountSet(const QString &dir, QString *file)
{
    Db db(QStringLiteral("crash_setup"));
    OpenFreshAccountSet(db, DbEngine::SQLite, dir, false);
    *file = db.handle().databaseName();
    // A fixed seed makes the random stock values the same on every run. All inserts share one
    // transaction, committed at the end.
    QRandomGenerator rng(20261213);
    DbTransaction tx(db);
    for (int g = 0; g < kGoods; ++g)
        db.exec(QStringLiteral("insert into BM_SP(BM,MC,JLDW,QY_FLAG) values(?,?,'个','T')"),
                {QStringLiteral("G%1").arg(g, 5, 10, QLatin1Char('0')), QStringLiteral("物品%1").arg(g)});
    for (int w = 0; w < kWarehouses; ++w) {
        db.exec(QStringLiteral("insert into BM_CK(BM,MC,QY_FLAG) values(?,?,'T')"),
                {QStringLiteral("W%1").arg(w), QStringLiteral("仓库%1").arg(w)});
        for (int g = 0; g < kGoods; ++g)
            db.exec(QStringLiteral("insert into KC_KCDTB(CKBM,SPBM,KCSL,KCJE,CBJJ) values(?,?,?,?,?)"),
                    {QStringLiteral("W%1").arg(w), QStringLiteral("G%1").arg(g, 5, 10, QLatin1Char('0')),
                     Decimal::fromRaw(rng.bounded(1, 100000), 2).toVariant(), Decimal::fromRaw(rng.bounded(1, 1000000), 2).toVariant(),
                     Decimal::fromRaw(rng.bounded(1, 10000), 2).toVariant()});
    }
    for (int d = 0; d < kDocuments; ++d) {
        const QString id = QStringLiteral("R%1").arg(d, 4, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("insert into RKD_ZB(ID,RQ,CKBM,SH) values(?,?,'W0','T')"), {id, QDateTime(QDate(2033, 6, 1), QTime(8, 0))});
        // Every document's lines name goods G00000 to G00049, so all documents reuse the first
        // fifty goods.
        for (int l = 0; l < kLinesPerDocument; ++l)
            db.exec(QStringLiteral("insert into RKD_MX(ID,XH,SPBM,SL,JE) values(?,?,?,1,1)"),
                    {id, l + 1, QStringLiteral("G%1").arg(l, 5, 10, QLatin1Char('0'))});
    }
    tx.commit();
}

bool copyOver(const QString &from, const QString &to)
{
    // The -wal and -shm side files of a killed child are removed as well. Otherwise SQLite could
    // replay a previous round's journal onto the fresh copy. The target file must also be gone,
    // because QFile::copy does not overwrite.
    QFile::remove(to);
    QFile::remove(to + QStringLiteral("-wal"));
    QFile::remove(to + QStringLiteral("-shm"));
    return QFile::copy(from, to);
}
} // namespace

class TestYearEndCrash : public QObject {
    Q_OBJECT

private slots:
    void killedInTheMiddle_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("carry-forward") << QStringLiteral("carry");
        QTest::newRow("clearing") << QStringLiteral("clear");
    }
    void killedInTheMiddle()
    {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        QString base;
        makeAccountSet(dir.path(), &base);
        const QByteArray before = digest(base);
        const QString work = dir.path() + QStringLiteral("/round.db");

        // The work done whole, for the digest after and its duration.
        QVERIFY(copyOver(base, work));
        QProcess whole;
        whole.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode, work});
        // The clock starts only after the child has said "ready", so the duration measures the
        // work and not process start-up and opening the file.
        QVERIFY(whole.waitForReadyRead(30000));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(whole.waitForFinished(120000));
        // A floor of 20 ms keeps the random wait range from shrinking to almost nothing when the
        // work is very fast.
        const qint64 duration = std::max<qint64>(clock.elapsed(), 20);
        QVERIFY2(whole.exitCode() == 0, whole.readAllStandardError().constData());
        const QByteArray after = digest(work);
        // The work must change the file; otherwise "before or after" would hold trivially.
        QVERIFY(after != before);

        // A fixed seed per mode makes the kill moments repeat from run to run.
        QRandomGenerator rng(mode == QLatin1String("carry") ? 1 : 2);
        int between = 0;
        for (int round = 0; round < kRounds; ++round) {
            QVERIFY(copyOver(base, work));
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode, work});
            QVERIFY(child.waitForReadyRead(30000));
            // The wait is uniform from 0 to 80% of the measured duration. For example, 500 ms
            // gives bounded(401), a wait of 0–400 ms, so most kills fall before the work ends.
            QTest::qWait(int(rng.bounded(qint64(duration * 8 / 10) + 1)));
            child.kill(); // SIGKILL, unless it has ended by itself
            QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(30000));
            // The count of interrupted rounds is only reported, not asserted, because timing
            // varies between machines.
            if (!QString::fromUtf8(child.readAllStandardOutput()).contains(QStringLiteral("done"))) ++between;
            const QByteArray now = digest(work);
            // This is the central check: a killed child leaves either the untouched contents or
            // the complete result.
            QVERIFY2(now == before || now == after, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(QString::fromLatin1(now))));
        }
        qInfo("%s: %d of %d rounds killed before the work was done (it takes about %lld ms)", qPrintable(mode), between,
              kRounds, duration);
    }
};

int main(int argc, char **argv)
{
    // Child mode is recognised before QTest runs, so the child's arguments never reach qExec.
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    TestYearEndCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_year_end_crash.moc"
