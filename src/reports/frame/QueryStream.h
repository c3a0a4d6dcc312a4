#pragma once
// Long report queries on a worker thread: the job runs on a connection of
// its own to the open account set and hands its rows over in batches as
// they come, so the window shows the first rows at once, stays responsive
// and shows how far the work is. A new start or the end of the window
// cancels the job; rows of a cancelled job never arrive. The thread and its
// connection stay for the next job of the window.
//
// Every statement of a run reads one moment (core/db/ReadSnapshot.h): the
// jobs given to one start run one after the other in one read snapshot, and
// the streams of a run side by side share one (SharedRunSnapshot) where the
// engine lets connections join it. What others commit meanwhile is not seen.
//
//     m_stream.start(db, [sql, params](StreamSink &sink) {
//         sink.stream(0, sql, params);          // rows arrive as rowsReady(0, batch)
//     });
#include "core/db/Db.h"
#include "core/db/DbAddress.h"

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
    // one copy. `fields`: the fields each row keeps, in this order (letter
    // case ignored; one the result lacks is null), as the window's table
    // lists its columns, so that the table takes each row's values as they
    // are; empty: every field in the result's order. Returns the number of
    // rows; stops early when cancelled.
    virtual int stream(int tag, const QString &sql, const QVariantList &params,
                       const std::function<void(DbRow &)> &each = {}, const QStringList &fields = {}) = 0;
    // Rows the job made itself.
    virtual void send(int tag, const QVector<DbRow> &rows) = 0;
    // A line of progress for the window.
    virtual void note(const QString &text) = 0;
};

using StreamJob = std::function<void(StreamSink &sink)>;
// Called in the worker before each statement a sink streams, with its
// number in the run from 0 (tests: a commit elsewhere between two statements).
using StatementHook = std::function<void(int statement)>;

// The one moment that the streams of a run share, on an engine where other
// connections can join a snapshot: the leading stream begins it and
// publishes its id, the others wait for the id and join, and the leader
// keeps it open until each of them has joined or given up.
class SharedRunSnapshot {
public:
    explicit SharedRunSnapshot(int joiners) : m_left(joiners) {}
    // The leader: the id, or empty when it could not begin the snapshot.
    void publish(const QString &id);
    // The leader, before it ends its snapshot.
    void waitForJoiners(const std::atomic<bool> &cancel);
    // A joiner: the id; empty when the leader failed or the job was cancelled.
    QString waitForId(const std::atomic<bool> &cancel);
    // A joiner has joined, or given up.
    void left();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_published = false;
    QString m_id;
    int m_left;
};

enum class SnapshotRole {
    Own,    // the run's only stream: a snapshot of its own
    Leader, // begins and shares the run's snapshot
    Joiner, // joins the leader's
};

class QueryStream : public QObject {
    Q_OBJECT
public:
    explicit QueryStream(QObject *parent = nullptr);
    ~QueryStream() override; // cancels and waits for the worker

    // Runs the job against the database `like` is connected to; a job still
    // running is cancelled first. Must be called on the thread owning `like`.
    void start(const Db &like, StreamJob job) { start(like, QVector<StreamJob>{std::move(job)}); }
    // Runs the jobs one after the other in one read snapshot, of its own or
    // shared with the other streams of the run.
    void start(const Db &like, QVector<StreamJob> jobs, SnapshotRole role = SnapshotRole::Own,
               std::shared_ptr<SharedRunSnapshot> shared = {});
    void setStatementHook(StatementHook hook) { m_hook = std::move(hook); }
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
    using Target = DbAddress; // where the window's connection is
    struct Pending {
        QVector<StreamJob> jobs;
        SnapshotRole role = SnapshotRole::Own;
        std::shared_ptr<SharedRunSnapshot> shared;
        StatementHook hook;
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
    StatementHook m_hook;
};
