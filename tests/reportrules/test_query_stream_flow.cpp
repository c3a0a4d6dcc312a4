// A report stream's worker never runs far ahead of the window: while the
// window's thread has not taken the batches handed over, the worker waits
// after a few of them, so a long result never piles up in the queue; every
// row still arrives, in order, and a cancel frees a waiting worker. The
// batches the window has taken are freed on the worker's thread, where
// their values were made.
#include "reports/frame/QueryStream.h"
#include "support/CoreTestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>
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

// Tells on which thread the last copy of a batch's first row went.
struct FreedProbe {
    explicit FreedProbe(std::shared_ptr<std::vector<std::thread::id>> f) : freedOn(std::move(f)) {}
    std::shared_ptr<std::vector<std::thread::id>> freedOn;
    ~FreedProbe() { freedOn->push_back(std::this_thread::get_id()); }
};

StreamJob probedRows(std::shared_ptr<std::vector<std::thread::id>> freedOn)
{
    return [freedOn](StreamSink &sink) {
        const QStringList names{QStringLiteral("N")};
        for (int b = 0; b < kBatches && !sink.cancelled(); ++b) {
            QVector<DbRow> rows;
            rows.reserve(kBatchRows);
            rows << DbRow(names, {QVariant::fromValue(std::make_shared<FreedProbe>(freedOn))});
            for (int i = 1; i < kBatchRows; ++i) rows << DbRow(names, {i});
            sink.send(0, rows);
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

    // A batch the window has filed is freed by the worker as it sends a
    // later one (only the last few may still go on the window's thread):
    // freed on the window's thread, a long list's values held both threads
    // up on the allocator.
    void workerFreesTheBatchesTaken()
    {
        QTemporaryDir dir;
        Db db(QStringLiteral("flow-free"));
        OpenFreshDb(db, DbEngine::SQLite, dir.path());
        auto freedOn = std::make_shared<std::vector<std::thread::id>>();
        {
            QueryStream stream;
            int got = 0;
            // A window slower than the worker, as a grid filing its rows is.
            connect(&stream, &QueryStream::rowsReady, this, [&](int, const QVector<DbRow> &rows) {
                got += rows.size();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            });
            stream.start(db, probedRows(freedOn));
            QVERIFY(stream.waitForFinished());
            QCOMPARE(got, kBatches * kBatchRows);
        }
        QCoreApplication::processEvents();
        QCOMPARE(int(freedOn->size()), kBatches);
        const auto window = std::this_thread::get_id();
        const auto onWindow = std::count(freedOn->cbegin(), freedOn->cend(), window);
        QVERIFY2(onWindow <= 4, qPrintable(QStringLiteral("%1 of %2 batches freed by the window").arg(onWindow).arg(kBatches)));
    }
};

QTEST_MAIN(TestQueryStreamFlow)
#include "test_query_stream_flow.moc"
