// A workstation killed while it posts: a child process audits and cancels
// large documents on an SQLite account set and is killed at random moments.
// Afterwards the file is sound and every document is either wholly in stock
// with its flag set or not in stock at all.
//
// The same program is the child when started with --child <file>.
#include "stock/StockPosting.h"
#include "support/DecimalTestOutput.h"
#include "support/StockDocuments.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>

namespace {
// Eight documents of 1500 lines each; the final check expects every document's goods to have left
// either no stock rows or exactly kLines of them.
constexpr int kDocuments = 8;
constexpr int kLines = 1500;
constexpr int kKills = 20;

QString docId(int d) { return QStringLiteral("BIG-%1").arg(d); }
QString goodsOf(int d, int i) { return QStringLiteral("D%1-%2").arg(d).arg(i, 4, 10, QLatin1Char('0')); }
// Quantities and amounts that differ from line to line.
Decimal quantityOf(int d, int i) { return Decimal::fromRaw(10000 + 37 * i + d, 4); }
// The raw integer 101 + 13*i + 7*d with scale 2, so each line and document differ: d=1, i=2 gives
// raw 134.
Decimal amountOf(int d, int i) { return Decimal::fromRaw(101 + 13 * i + 7 * d, 2); }

PostingSettings settings()
{
    // Every posting the child makes uses these settings, with priceDecimals set to 4.
    PostingSettings s;
    s.priceDecimals = 4;
    return s;
}

// The child: posts for ever, announcing each commit, until it is killed.
int runChild(const QString &file)
{
    // The child is a separate process with its own connection on the same SQLite file the parent
    // built.
    Db db(QStringLiteral("crash_child"));
    db.openSqlite(file);
    QTextStream out(stdout);
    // Seeded from the global generator, so each child picks its own sequence of documents, unlike
    // the parent's fixed seed.
    QRandomGenerator rng(QRandomGenerator::global()->generate());
    // The parent waits for this line before it starts timing the kill, so the delay counts from
    // after the database is open.
    out << "ready" << Qt::endl;
    for (;;) {
        const QString id = docId(rng.bounded(kDocuments));
        // The audit flag decides the direction: an audited document is cancelled and any other is
        // audited, so each posting flips one document into or out of stock.
        const bool audited = AuditFlag(db, QStringLiteral("RKD"), id) == QLatin1String("T");
        const PostingResult r = PostDocument(db, QStringLiteral("RKD"), id,
                                             audited ? PostDirection::Cancel : PostDirection::Audit,
                                             QStringLiteral("子进程"), {}, settings());
        // Written only after PostDocument returns, so a kill between the commit and this line
        // loses the announcement; the parent's count is therefore a lower bound.
        out << (r.ok() ? "posted " : "failed ") << id << Qt::endl;
    }
}
} // namespace

class TestStockPostingCrash : public QObject {
    Q_OBJECT

private slots:
    void killedWhilePosting()
    {
        // Holds the SQLite file; the folder and the file go when the test ends.
        QTemporaryDir dir;
        QString file;
        {
            Db db(QStringLiteral("crash_setup"));
            // No demo data, so the only goods in stock are those the D… documents post.
            OpenFreshAccountSet(db, DbEngine::SQLite, dir.path(), false);
            // OpenFreshDb picks a random file name, so the path is read back from the open handle
            // for the children and the checks.
            file = db.handle().databaseName();
            // All eight documents are inserted in one transaction, and the setup connection closes
            // at the end of the block, before any child starts.
            DbTransaction tx(db);
            for (int d = 0; d < kDocuments; ++d) {
                QVector<DocLine> lines;
                for (int i = 0; i < kLines; ++i) {
                    DocLine l;
                    l.goods = goodsOf(d, i);
                    l.quantity = quantityOf(d, i);
                    l.amount = amountOf(d, i);
                    lines << l;
                }
                InsertDocument(db, QStringLiteral("RKD"), docId(d), {{QStringLiteral("CKBM"), QStringLiteral("01")}}, lines);
            }
            tx.commit();
        }

        int commits = 0;
        QRandomGenerator rng(20261212);
        for (int kill = 0; kill < kKills; ++kill) {
            QProcess child;
            // The test binary restarts itself in child mode, which main recognises by --child.
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), file});
            QVERIFY(child.waitForStarted());
            // Returns at the child's first output, the "ready" line, or fails after 30 s.
            QVERIFY(child.waitForReadyRead(30000));
            // A delay of 100 to 1499 ms, the upper bound being exclusive; the fixed seed repeats
            // the same delays on every run.
            QTest::qWait(int(rng.bounded(100, 1500)));
            // On Unix this is SIGKILL, so the child cannot roll back or close the file; only
            // SQLite's own recovery on the next open can restore it.
            child.kill();
            QVERIFY(child.waitForFinished(30000));
            const QString said = QString::fromUtf8(child.readAllStandardOutput());
            commits += said.count(QStringLiteral("posted "));
            // Any "failed " line fails the test and prints everything the child said.
            QVERIFY2(!said.contains(QStringLiteral("failed ")), qPrintable(said));
        }
        qInfo("%d postings committed by the children before %d kills", commits, kKills);
        // With no commit at all, the kills would have tested nothing but unposted documents.
        QVERIFY(commits > 0);

        Db db(QStringLiteral("crash_check"));
        db.openSqlite(file);
        // SQLite's integrity check returns the single value "ok" when it finds no problem.
        QCOMPARE(db.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        int inStock = 0;
        for (int d = 0; d < kDocuments; ++d) {
            const bool audited = AuditFlag(db, QStringLiteral("RKD"), docId(d)) == QLatin1String("T");
            inStock += audited;
            int rows = 0;
            for (const DbRow &r : db.rows(QStringLiteral("select SPBM,KCSL,KCJE from KC_KCDTB where SPBM like ? order by SPBM"),
                                          {QStringLiteral("D%1-%").arg(d)})) {
                // section(..., 1) takes the text after the '-': "D3-0007" gives "0007", which
                // becomes 7.
                const int i = r.text(QStringLiteral("SPBM")).section(QLatin1Char('-'), 1).toInt();
                const Decimal qty = r.decimal(QStringLiteral("KCSL"), 4);
                const Decimal amount = r.decimal(QStringLiteral("KCJE"), 2);
                const QByteArray where = r.text(QStringLiteral("SPBM")).toUtf8();
                // Each goods code appears on one line only, so an audited document's stock row
                // holds exactly that line's quantity and amount, and a document not in stock
                // leaves zero.
                QVERIFY2(qty == (audited ? quantityOf(d, i) : Decimal(0)), where.constData());
                QVERIFY2(amount == (audited ? amountOf(d, i) : Decimal(0)), where.constData());
                ++rows;
            }
            // A document that was ever posted left all its rows; one never
            // posted left none.
            QVERIFY2(rows == 0 || rows == kLines, qPrintable(docId(d)));
            // A document whose flag is set must have all its rows; a flag without the stock would
            // be a torn posting.
            if (audited) QCOMPARE(rows, kLines);
        }
        qInfo("%d of %d documents in stock at the end", inStock, kDocuments);
    }
};

int main(int argc, char **argv)
{
    // Child mode is chosen before QTest sees the arguments, which it would otherwise treat as test
    // options.
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        return runChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestStockPostingCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_stock_posting_crash.moc"
