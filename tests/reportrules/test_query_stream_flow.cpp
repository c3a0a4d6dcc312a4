// A report stream's worker never runs far ahead of the window: while the
// window's thread has not taken the batches handed over, the worker waits
// after a few of them, so a long result never piles up in the queue; every
// row still arrives, in order, and a cancel frees a waiting worker.
#include "reports/frame/QueryStream.h"
#include "support/CoreTestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
constexpr int kBatches = 20;
constexpr int kBatchRows = 4096;

// The job: numbered rows made by the job itself, a batch at a time; counts
// the batches handed over.
StreamJob numberedRows(std::shared_ptr<std::atomic<int>> sent)
{
    return [sent](StreamSink &sink) {
        const QStringList names{QStringLiteral("N")};
        for (int b = 0; b < kBatches && !sink.cancelled(); ++b) {
            QVector<DbRow> rows;
            rows.reserve(kBatchRows);
            for (int i = 0; i < kBatchRows; ++i) rows << DbRow(names, {b * kBatchRows + i});
            sink.send(0, rows);
            ++*sent;
        }
    };
}

// Gives the worker the time to run ahead as far as it may.
void letWorkerRun() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
} // namespace

class TestQueryStreamFlow : public QObject {
    Q_OBJECT
private slots:
    void workerWaitsForTheWindow()
    {
        QTemporaryDir dir;
        Db db(QStringLiteral("flow"));
        OpenFreshDb(db, DbEngine::SQLite, dir.path());
        QueryStream stream;
        QVector<int> got;
        connect(&stream, &QueryStream::rowsReady, this, [&](int, const QVector<DbRow> &rows) {
            for (const DbRow &r : rows) got << r.values().value(0).toInt();
        });
        auto sent = std::make_shared<std::atomic<int>>(0);
        stream.start(db, numberedRows(sent));
        letWorkerRun(); // no events: nothing is taken meanwhile
        // A few batches ahead at most (three queued, and the one that
        // passed the mark), never the whole result.
        QVERIFY2(sent->load() <= 4, qPrintable(QString::number(sent->load())));
        QVERIFY(stream.waitForFinished());
        QCOMPARE(sent->load(), kBatches);
        QCOMPARE(got.size(), kBatches * kBatchRows);
        for (int i = 0; i < got.size(); ++i)
            if (got[i] != i) QFAIL(qPrintable(QStringLiteral("row %1 came as %2").arg(i).arg(got[i])));
    }

    // A cancel while the worker waits for the window ends its job, and the
    // stream's next job runs in full.
    void cancelFreesAWaitingWorker()
    {
        QTemporaryDir dir;
        Db db(QStringLiteral("flow-cancel"));
        OpenFreshDb(db, DbEngine::SQLite, dir.path());
        QueryStream stream;
        int got = 0;
        connect(&stream, &QueryStream::rowsReady, this, [&](int, const QVector<DbRow> &rows) { got += rows.size(); });
        auto first = std::make_shared<std::atomic<int>>(0);
        stream.start(db, numberedRows(first));
        letWorkerRun();
        auto second = std::make_shared<std::atomic<int>>(0);
        stream.start(db, numberedRows(second)); // cancels the first
        QVERIFY(stream.waitForFinished());
        QVERIFY(first->load() < kBatches);
        QCOMPARE(second->load(), kBatches);
        QCOMPARE(got, kBatches * kBatchRows); // the cancelled job's rows never arrive
    }
};

QTEST_MAIN(TestQueryStreamFlow)
#include "test_query_stream_flow.moc"
