#pragma once
// Long report queries on a worker thread: the job runs on a connection of
// its own to the open account set and hands its rows over in batches as
// they come, so the window shows the first rows at once, stays responsive
// and shows how far the work is. A new start or the end of the window
// cancels the job; rows of a cancelled job never arrive. The thread and its
// connection stay for the next job of the window.
//
//     m_stream.start(db, [sql, params](StreamSink &sink) {
//         sink.stream(0, sql, params);          // rows arrive as rowsReady(0, batch)
//     });
#include "core/db/Db.h"

#include <QObject>
#include <QVector>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// What the job sees inside the worker thread.
class StreamSink {
public:
    virtual ~StreamSink() = default;
    virtual Db &db() = 0;
    virtual bool cancelled() const = 0;
    // Runs the statement and hands its rows over in batches, each first
    // passed through `each` (in the worker). Equal texts of the rows share
    // one copy. Returns the number of rows; stops early when cancelled.
    virtual int stream(int tag, const QString &sql, const QVariantList &params,
                       const std::function<void(DbRow &)> &each = {}) = 0;
    // Rows the job made itself.
    virtual void send(int tag, const QVector<DbRow> &rows) = 0;
    // A line of progress for the window.
    virtual void note(const QString &text) = 0;
};

using StreamJob = std::function<void(StreamSink &sink)>;

class QueryStream : public QObject {
    Q_OBJECT
public:
    explicit QueryStream(QObject *parent = nullptr);
    ~QueryStream() override; // cancels and waits for the worker

    // Runs the job against the database `like` is connected to; a job still
    // running is cancelled first. Must be called on the thread owning `like`.
    void start(const Db &like, StreamJob job);
    void cancel();
    bool isRunning() const { return m_running; }
    // Processes events until the current job has ended (tests, benchmarks);
    // false on time-out.
    bool waitForFinished(int timeoutMs = 600000);

signals:
    void rowsReady(int tag, const QVector<DbRow> &rows);
    void progress(const QString &text);
    void finished();
    void failed(const QString &error);

private:
    struct Target {
        DbEngine engine = DbEngine::SQLite;
        QString sqlitePath;
        PgParams pg;
        bool operator==(const Target &o) const;
    };
    struct Pending {
        StreamJob job;
        quint64 generation = 0;
        std::shared_ptr<std::atomic<bool>> cancel;
    };
    static Target targetOf(const Db &like);
    void startWorker(const Target &target);
    void stopWorker();
    void work(Target target);
    // Runs fn on this object's thread while the job of `generation` is the current one.
    void post(quint64 generation, const std::shared_ptr<std::atomic<bool>> &cancel,
              std::function<void(QueryStream *)> fn);

    std::thread m_thread;
    Target m_target;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unique_ptr<Pending> m_pending; // guarded by m_mutex
    bool m_stop = false;                // guarded by m_mutex
    std::shared_ptr<std::atomic<bool>> m_currentCancel;
    quint64 m_generation = 0;
    bool m_running = false;
};
