#include "reports/frame/QueryStream.h"

#include "core/db/DbAddress.h"
#include "core/db/ReadSnapshot.h"
#include "core/db/WriteFailure.h"

#include <QEventLoop>
#include <QTimer>
#include <QElapsedTimer>
#include <QSqlRecord>

#include <array>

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

class Sink : public StreamSink {
public:
    Sink(Db &db, std::shared_ptr<std::atomic<bool>> cancel, Post post, StatementHook hook)
        : m_db(db), m_cancel(std::move(cancel)), m_post(std::move(post)), m_hook(std::move(hook))
    {
    }
    Db &db() override { return m_db; }
    bool cancelled() const override { return m_cancel->load(); }

    int stream(int tag, const QString &sql, const QVariantList &params,
               const std::function<void(DbRow &)> &each, const QStringList &fields) override
    {
        if (m_hook) m_hook(m_statements);
        ++m_statements;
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
        m_post([tag, rows](QueryStream *s) { emit s->rowsReady(tag, rows); });
    }

    void note(const QString &text) override
    {
        m_post([text](QueryStream *s) { emit s->progress(text); });
    }

private:
    Db &m_db;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    Post m_post;
    StatementHook m_hook;
    int m_statements = 0;
};

// How often a wait for the other streams of a run looks whether it was cancelled.
constexpr auto kCancelLook = std::chrono::milliseconds(20);
} // namespace

void SharedRunSnapshot::publish(const QString &id)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_published = true;
        m_id = id;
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
    m_wake.notify_all();
    m_thread.join();
    m_stop = false;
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
    ++m_generation;
    m_running = false;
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

// The worker: one connection, opened at the first job and kept; each run
// in turn, its jobs inside one read snapshot.
void QueryStream::work(Target target)
{
    Db db(QStringLiteral("QueryStream_%1").arg(++connectionSerial));
    for (;;) {
        std::unique_ptr<Pending> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || m_pending; });
            if (m_stop) return;
            job = std::move(m_pending);
        }
        const quint64 generation = job->generation;
        const auto cancel = job->cancel;
        const auto shared = job->shared;
        // The other streams of the run are never left waiting for this one.
        bool published = false, joined = false, reading = false;
        QString error;
        try {
            if (!db.isOpen()) OpenAt(db, target);
            if (job->role == SnapshotRole::Joiner) {
                const QString id = shared->waitForId(*cancel);
                joined = true;
                if (id.isEmpty()) {
                    // Cancelled, or the leader failed and reports why.
                    shared->left();
                    continue;
                }
                try {
                    JoinReadSnapshot(db, id);
                } catch (...) {
                    shared->left();
                    throw;
                }
                shared->left();
            } else {
                BeginReadSnapshot(db);
                if (job->role == SnapshotRole::Leader) {
                    reading = true;
                    shared->publish(ExportReadSnapshot(db));
                    published = true;
                }
            }
            reading = true;
            Sink sink(db, cancel, [this, generation, cancel](std::function<void(QueryStream *)> fn) {
                post(generation, cancel, std::move(fn));
            }, job->hook);
            for (const StreamJob &part : job->jobs) {
                if (cancel->load()) break;
                part(sink);
            }
            if (published) shared->waitForJoiners(*cancel);
            EndReadSnapshot(db);
            reading = false;
        } catch (const DbError &e) {
            error = e.text();
        } catch (const std::exception &e) {
            error = WriteFailureText(e);
        }
        if (!error.isEmpty()) {
            if (job->role == SnapshotRole::Leader && !published) shared->publish({});
            if (job->role == SnapshotRole::Joiner && !joined) shared->left();
            if (published) shared->waitForJoiners(*cancel);
            if (reading) EndReadSnapshot(db);
            db.close(); // opened again for the next job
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
