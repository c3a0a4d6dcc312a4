#include "reports/frame/QueryStream.h"

#include "core/db/DbAddress.h"
#include "core/db/ReadSnapshot.h"
#include "core/db/StatementStop.h"
#include "core/db/StatementWatch.h"
#include "core/db/WriteFailure.h"

#include <QEventLoop>
#include <QTimer>
#include <QElapsedTimer>
#include <QSqlRecord>

#include <array>
#include <deque>

namespace {
std::atomic<quint64> connectionSerial{0};

// The first batch is small so that the first rows show at once; later ones
// grow, and any batch goes when it has waited long enough.
constexpr int kFirstBatch = 64;
constexpr int kLargestBatch = 4096;
constexpr int kFirstWaitMs = 40;
constexpr int kWaitMs = 150;
// Rows after which a column whose texts have hardly repeated stops sharing them.
constexpr int kSharingTrial = 2000;

using Post = std::function<void(std::function<void(QueryStream *)>)>;

// Equal texts of a column share one copy: a list repeats its goods, units
// and warehouses on many rows, and fewer allocations make the rows quicker
// to build and to drop again. A text equal to the row before's is taken
// from it (a document's lines repeat its header); else a small table of the
// column's recent texts, placed by length and a few characters, is asked
// at one place: a look-up among all texts seen, hashing every text of every
// row, cost the reading thread that a long list waits for about as much as
// the driver's own conversions. A column whose texts hardly repeat is left
// alone.
class SharedTexts {
public:
    // v holds a text that is not null; row: the row's number in the result.
    void share(QVariant &v, int row)
    {
        if (!m_on) return;
        const QString &text = *static_cast<const QString *>(v.constData());
        if (!m_last.isNull() && text == m_last) {
            v = m_last;
            ++m_hits;
        } else if (QString &recent = m_recent[placeOf(text)]; !recent.isNull() && recent == text) {
            v = recent;
            m_last = recent;
            ++m_hits;
        } else {
            recent = text;
            m_last = text;
        }
        if (row == kSharingTrial && m_hits < kSharingTrial / 4) {
            m_on = false;
            m_recent = {};
            m_last.clear();
        }
    }

private:
    static constexpr size_t kPlaces = 64;
    static size_t placeOf(const QString &text)
    {
        const qsizetype n = text.size();
        if (n == 0) return 0;
        const size_t mix = size_t(n) * 31 + text.at(0).unicode() * 7 + text.at(n / 2).unicode() * 13
                           + text.at(n - 1).unicode();
        return mix % kPlaces;
    }

    QString m_last;
    std::array<QString, kPlaces> m_recent;
    int m_hits = 0;
    bool m_on = true;
};

// The rows handed to the window and not yet taken. A worker that reads
// faster than the window takes the rows in (PostgreSQL hands them over
// quicker than the window's thread files them) waits while this many are
// queued: else a whole result could pile up in the queue as lists of
// QVariants, several times the size the table keeps them in.
constexpr qint64 kRowsAhead = 3 * kLargestBatch;

class RowsInFlight {
public:
    void add(qint64 rows)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_rows += rows;
    }
    void taken(qint64 rows)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_rows -= rows;
        }
        m_changed.notify_all();
    }
    void waitBelow(qint64 limit, const std::atomic<bool> &cancel)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_rows > limit && !cancel.load()) m_changed.wait_for(lock, std::chrono::milliseconds(20));
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_rows = 0;
};

// Counts a batch as taken once the window's call that carries it has run,
// or was dropped (a job cancelled meanwhile).
class BatchInFlight {
public:
    BatchInFlight(std::shared_ptr<RowsInFlight> flow, qint64 rows) : m_flow(std::move(flow)), m_rows(rows)
    {
        m_flow->add(m_rows);
    }
    ~BatchInFlight() { m_flow->taken(m_rows); }
    BatchInFlight(const BatchInFlight &) = delete;
    BatchInFlight &operator=(const BatchInFlight &) = delete;

private:
    std::shared_ptr<RowsInFlight> m_flow;
    qint64 m_rows;
};

// Tells the stream while a statement of the job runs, so that a cancel
// can stop it.
using StatementRuns = std::function<void(bool runs)>;

class Sink : public StreamSink {
public:
    Sink(Db &db, std::shared_ptr<std::atomic<bool>> cancel, Post post, StatementHook hook, StatementRuns runs)
        : m_db(db), m_cancel(std::move(cancel)), m_post(std::move(post)), m_hook(std::move(hook)), m_runs(std::move(runs))
    {
    }
    Db &db() override { return m_db; }
    bool cancelled() const override { return m_cancel->load(); }

    int stream(int tag, const QString &sql, const QVariantList &params,
               const std::function<void(DbRow &)> &each, const QStringList &fields) override
    {
        if (cancelled()) return 0;
        if (m_hook) m_hook(m_statements, tag);
        ++m_statements;
        // From here a cancel stops the statement, until its rows are read or
        // dropped; one that came before is seen below.
        const Running running(m_runs);
        if (cancelled()) return 0;
        QSqlQuery q = m_db.exec(sql, params);
        QStringList names;
        QVector<int> source; // each kept field's place in the result
        QVector<DbRow> batch;
        QVector<SharedTexts> columns;
        int count = 0, limit = kFirstBatch, wait = kFirstWaitMs;
        QElapsedTimer since;
        since.start();
        while (!cancelled() && q.next()) {
            if (names.isEmpty()) {
                const QSqlRecord rec = q.record();
                if (fields.isEmpty()) {
                    for (int i = 0; i < rec.count(); ++i) {
                        names << rec.fieldName(i);
                        source << i;
                    }
                } else {
                    names = fields;
                    for (const QString &f : fields) {
                        int at = -1;
                        for (int i = 0; i < rec.count() && at < 0; ++i)
                            if (rec.fieldName(i).compare(f, Qt::CaseInsensitive) == 0) at = i;
                        source << at;
                    }
                }
                columns.resize(names.size());
                batch.reserve(limit);
            }
            QVariantList values;
            values.reserve(names.size());
            for (int i = 0; i < names.size(); ++i) {
                QVariant v = source[i] >= 0 ? q.value(source[i]) : QVariant();
                if (v.typeId() == QMetaType::QString && !v.isNull()) columns[i].share(v, count);
                values.append(std::move(v));
            }
            DbRow row(names, std::move(values));
            if (each) each(row);
            batch.append(std::move(row));
            ++count;
            if (batch.size() >= limit || since.elapsed() >= wait) {
                send(tag, batch);
                limit = std::min(limit * 4, kLargestBatch);
                batch = QVector<DbRow>();
                batch.reserve(limit);
                wait = kWaitMs;
                since.restart();
            }
        }
        if (cancelled()) return count;
        m_db.checkFetched(q); // rows cut off by a time-out or a lost connection fail the job
        if (!batch.isEmpty()) send(tag, batch);
        return count;
    }

    void send(int tag, const QVector<DbRow> &rows) override
    {
        if (rows.isEmpty() || cancelled()) return;
        auto batch = std::make_shared<BatchInFlight>(m_flow, rows.size());
        m_post([tag, rows, batch](QueryStream *s) { emit s->rowsReady(tag, rows); });
        m_sent.push_back(rows);
        m_flow->waitBelow(kRowsAhead, *m_cancel);
        freeTaken();
    }

    void note(const QString &text) override
    {
        m_post([text](QueryStream *s) { emit s->progress(text); });
    }

private:
    // The batches the window has filed are freed here rather than by the
    // window: their values were allocated on this thread, and a hundred
    // thousand rows freed by the other one held the two threads up on the
    // allocator's locks while this one made the next rows.
    void freeTaken()
    {
        while (!m_sent.empty() && m_sent.front().isDetached()) m_sent.pop_front();
    }

    struct Running {
        explicit Running(const StatementRuns &runs) : m_runs(runs) { m_runs(true); }
        ~Running() { m_runs(false); }
        const StatementRuns &m_runs;
    };
    Db &m_db;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    Post m_post;
    StatementHook m_hook;
    StatementRuns m_runs;
    int m_statements = 0;
    std::shared_ptr<RowsInFlight> m_flow = std::make_shared<RowsInFlight>();
    std::deque<QVector<DbRow>> m_sent; // oldest first; each still shared while the window holds it
};

// How often a wait for the other streams of a run looks whether it was cancelled.
constexpr auto kCancelLook = std::chrono::milliseconds(20);
} // namespace

void SharedRunSnapshot::publish(const QString &id, bool leftToLeader)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_published = true;
        m_id = leftToLeader ? QString() : id;
        m_leftToLeader = leftToLeader;
    }
    m_changed.notify_all();
}

void SharedRunSnapshot::waitForJoiners(const std::atomic<bool> &cancel)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_left > 0 && !cancel.load()) m_changed.wait_for(lock, kCancelLook);
}

QString SharedRunSnapshot::waitForId(const std::atomic<bool> &cancel)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_published && !cancel.load()) m_changed.wait_for(lock, kCancelLook);
    return m_published ? m_id : QString();
}

void SharedRunSnapshot::left()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_left;
    }
    m_changed.notify_all();
}

QueryStream::QueryStream(QObject *parent) : QObject(parent) {}

QueryStream::~QueryStream() { stopWorker(); }

// With the window's own statement time-out.
QueryStream::Target QueryStream::targetOf(const Db &like) { return AddressOf(like); }

void QueryStream::stopWorker()
{
    if (!m_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_pending.reset();
    }
    if (m_currentCancel) m_currentCancel->store(true);
    stopStatement(m_generation);
    m_wake.notify_all();
    m_thread.join();
    m_stop = false;
    // The requests still going out refer to this object.
    waitForStopRequests();
    std::lock_guard<std::mutex> lock(m_stopMutex);
    m_cancelKey.reset();
}

void QueryStream::startWorker(const Target &target)
{
    stopWorker();
    m_target = target;
    m_thread = std::thread([this, target] { work(target); });
}

void QueryStream::cancel()
{
    if (m_currentCancel) m_currentCancel->store(true);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.reset();
    }
    stopStatement(m_generation);
    ++m_generation;
    m_running = false;
}

void QueryStream::statementRuns(quint64 generation)
{
    std::lock_guard<std::mutex> lock(m_stopMutex);
    m_statementOf = generation;
    m_stopsSent.notify_all();
}

namespace {
// How long a request to stop a statement waits for it to end before it is
// sent again.
constexpr auto kStopAgain = std::chrono::milliseconds(100);
} // namespace

void QueryStream::stopStatement(quint64 generation)
{
    std::lock_guard<std::mutex> lock(m_stopMutex);
    if (generation == 0 || m_statementOf != generation || !m_cancelKey || m_stoppingOf == generation) return;
    m_stoppingOf = generation;
    ++m_stopsInFlight;
    // The request connects to the server, which may be slow to answer: it
    // goes from a thread of its own, and the worker's next job waits for it.
    // The server ignores a request that comes before the statement does, so
    // it goes again until the statement has ended; a statement of the
    // cancelled job that it hits meanwhile ends that job all the same.
    std::thread([this, generation, key = m_cancelKey] {
        std::unique_lock<std::mutex> lock(m_stopMutex);
        while (m_statementOf == generation) {
            lock.unlock();
            key->cancel();
            lock.lock();
            m_stopsSent.wait_for(lock, kStopAgain, [&] { return m_statementOf != generation; });
        }
        --m_stopsInFlight;
        m_stopsSent.notify_all();
    }).detach();
}

void QueryStream::waitForStopRequests()
{
    std::unique_lock<std::mutex> lock(m_stopMutex);
    m_stopsSent.wait(lock, [this] { return m_stopsInFlight == 0; });
}

void QueryStream::start(const Db &like, QVector<StreamJob> jobs, SnapshotRole role,
                        std::shared_ptr<SharedRunSnapshot> shared)
{
    cancel();
    const Target target = targetOf(like);
    if (!m_thread.joinable() || !(target == m_target)) startWorker(target);
    auto pending = std::make_unique<Pending>();
    pending->jobs = std::move(jobs);
    pending->role = shared ? role : SnapshotRole::Own;
    pending->shared = std::move(shared);
    pending->hook = m_hook;
    pending->generation = m_generation;
    pending->cancel = std::make_shared<std::atomic<bool>>(false);
    m_currentCancel = pending->cancel;
    m_running = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = std::move(pending);
    }
    m_wake.notify_all();
}

void QueryStream::post(quint64 generation, const std::shared_ptr<std::atomic<bool>> &cancel,
                       std::function<void(QueryStream *)> fn)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation, cancel, fn = std::move(fn)] {
            if (generation != m_generation || cancel->load()) return;
            fn(this);
        },
        Qt::QueuedConnection);
}

namespace {
// How long a leader on SQLite waits for a writer to finish before it gives
// up sharing the moment and runs the run's jobs in turn itself.
constexpr int kHoldWritersWaitMs = 500;
} // namespace

// The worker: one connection, opened at the first job and kept; each run
// in turn, its jobs inside one read snapshot.
void QueryStream::work(Target target)
{
    const quint64 serial = ++connectionSerial;
    Db db(QStringLiteral("QueryStream_%1").arg(serial));
    // SQLite: holds writers off while the streams of a run begin their reads.
    Db fence(QStringLiteral("QueryStreamFence_%1").arg(serial));
    for (;;) {
        std::unique_ptr<Pending> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || m_pending; });
            if (m_stop) return;
            job = std::move(m_pending);
        }
        // A request to stop the last job's statement goes out before this
        // job's first statement, which it then cannot hit.
        waitForStopRequests();
        const quint64 generation = job->generation;
        const auto cancel = job->cancel;
        const auto shared = job->shared;
        // The other streams of the run are never left waiting for this one.
        bool published = false, joined = false, reading = false, fenced = false;
        QString error;
        try {
            if (!db.isOpen()) OpenAt(db, target);
            // Connections that cannot join a snapshot by its id (SQLite)
            // read one moment by beginning while writers are held off.
            const bool fencedMoment = !CanShareReadSnapshot(db);
            {
                std::lock_guard<std::mutex> lock(m_stopMutex);
                m_cancelKey = CancelKeyOf(db); // the connection may have been opened again
            }
            StopStatementsWhen(db, cancel.get());
            QVector<StreamJob> jobs = job->jobs;
            if (job->role == SnapshotRole::Joiner) {
                const QString id = shared->waitForId(*cancel);
                joined = true;
                if (id.isEmpty()) {
                    // Cancelled, the leader failed and reports why, or the
                    // leader runs this stream's jobs: nothing to do here.
                    shared->left();
                    StopStatementsWhen(db, nullptr);
                    if (shared->leftToLeader() && !cancel->load())
                        post(generation, cancel, [](QueryStream *s) {
                            s->m_running = false;
                            emit s->finished();
                        });
                    continue;
                }
                try {
                    if (fencedMoment) BeginReadSnapshot(db); // the leader holds writers off meanwhile
                    else JoinReadSnapshot(db, id);
                } catch (...) {
                    shared->left();
                    throw;
                }
                shared->left();
            } else if (job->role == SnapshotRole::Leader && fencedMoment) {
                if (!fence.isOpen()) OpenAt(fence, target);
                try {
                    HoldWriters(fence, kHoldWritersWaitMs);
                    fenced = true;
                } catch (const DbError &) {
                    // A writer holds the file for longer: the run's jobs in
                    // turn in this stream's snapshot.
                }
                BeginReadSnapshot(db);
                reading = true;
                shared->publish(QStringLiteral("sqlite"), !fenced);
                published = true;
                if (fenced) {
                    shared->waitForJoiners(*cancel);
                    ReleaseWriters(fence);
                    fenced = false;
                } else {
                    jobs += shared->joinerJobs();
                }
            } else {
                BeginReadSnapshot(db);
                if (job->role == SnapshotRole::Leader) {
                    reading = true;
                    shared->publish(ExportReadSnapshot(db));
                    published = true;
                }
            }
            reading = true;
            Sink sink(
                db, cancel,
                [this, generation, cancel](std::function<void(QueryStream *)> fn) { post(generation, cancel, std::move(fn)); },
                job->hook, [this, generation](bool runs) { statementRuns(runs ? generation : 0); });
            for (const StreamJob &part : jobs) {
                if (cancel->load()) break;
                part(sink);
            }
            if (published) shared->waitForJoiners(*cancel);
            StopStatementsWhen(db, nullptr); // the end of the read is not interrupted
            EndReadSnapshot(db);
            reading = false;
        } catch (const DbError &e) {
            error = e.text();
        } catch (const std::exception &e) {
            error = WriteFailureText(e);
        }
        StopStatementsWhen(db, nullptr);
        if (!error.isEmpty()) {
            if (job->role == SnapshotRole::Leader && !published) shared->publish({});
            if (job->role == SnapshotRole::Joiner && !joined) shared->left();
            if (published) shared->waitForJoiners(*cancel);
            if (fenced) ReleaseWriters(fence);
            if (reading) EndReadSnapshot(db);
            // A statement stopped by a cancel leaves the connection as it
            // was; after any other failure it is opened again for the next job.
            if (!cancel->load()) {
                db.close();
                fence.close();
            }
        }
        if (error.isEmpty()) {
            post(generation, cancel, [](QueryStream *s) {
                s->m_running = false;
                emit s->finished();
            });
        } else {
            post(generation, cancel, [error](QueryStream *s) {
                s->m_running = false;
                emit s->failed(error);
            });
        }
    }
}

bool QueryStream::waitForFinished(int timeoutMs)
{
    if (!m_running) return true;
    QEventLoop loop;
    connect(this, &QueryStream::finished, &loop, &QEventLoop::quit);
    connect(this, &QueryStream::failed, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return !m_running;
}
