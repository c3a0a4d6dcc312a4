#include "core/db/StatementWatch.h"

#include <libpq-fe.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

PgCancelKey::PgCancelKey(pg_conn *conn) : m_conn(conn), m_cancel(PQgetCancel(conn)), m_pid(PQbackendPID(conn)) {}

PgCancelKey::~PgCancelKey()
{
    if (m_cancel) PQfreeCancel(m_cancel);
}

void PgCancelKey::cancel() const
{
    if (!m_cancel) return;
    char error[256];
    PQcancel(m_cancel, error, sizeof error);
}

struct WatchedStatement {
    std::shared_ptr<const PgCancelKey> key;
    int socket = -1;
    Clock::time_point cancelAt, cutAt;
    bool cancelSent = false;
    std::atomic<bool> cut{false};
};

namespace {
// One thread for the process, started at the first watch. It sleeps until
// the earliest moment a watched statement is due, so a statement that ends
// in time costs a lock and a list entry, never a wake-up.
class Watchdog {
public:
    static Watchdog &instance()
    {
        // Never destroyed: statements may still end while the program exits.
        static Watchdog *w = new Watchdog;
        return *w;
    }

    void add(const std::shared_ptr<WatchedStatement> &s)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_watched.push_back(s);
        if (!m_thread.joinable()) m_thread = std::thread([this] { loop(); });
        if (s->cancelAt < m_wakeAt) m_wake.notify_one();
    }

    // After this returns the watchdog no longer touches the statement's socket.
    void remove(const std::shared_ptr<WatchedStatement> &s)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::erase(m_watched, s);
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            const Clock::time_point now = Clock::now();
            m_wakeAt = Clock::time_point::max();
            for (const auto &s : m_watched) {
                if (!s->cancelSent && now >= s->cancelAt) {
                    s->cancelSent = true;
                    // The request connects to the server, which may be the
                    // part that stalls: it must not hold the watchdog.
                    std::thread([key = s->key] { key->cancel(); }).detach();
                }
                if (!s->cut && now >= s->cutAt) {
                    // The waiting statement's poll wakes up on the closed
                    // socket; libpq then marks the connection broken. The
                    // descriptor stays open, so it is never another's.
                    s->cut = true;
                    ::shutdown(s->socket, SHUT_RDWR);
                }
                if (!s->cancelSent) m_wakeAt = std::min(m_wakeAt, s->cancelAt);
                else if (!s->cut) m_wakeAt = std::min(m_wakeAt, s->cutAt);
            }
            if (m_wakeAt == Clock::time_point::max()) m_wake.wait(lock);
            else m_wake.wait_until(lock, m_wakeAt);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    Clock::time_point m_wakeAt = Clock::time_point::max();
    std::vector<std::shared_ptr<WatchedStatement>> m_watched;
    std::thread m_thread;
};
} // namespace

StatementWatch::StatementWatch(std::shared_ptr<const PgCancelKey> key, int limitMs)
{
    if (!key || limitMs <= 0) return;
    const int socket = PQsocket(key->connection());
    if (socket < 0) return;
    m_entry = std::make_shared<WatchedStatement>();
    m_entry->key = std::move(key);
    m_entry->socket = socket;
    m_entry->cancelAt = Clock::now() + std::chrono::milliseconds(limitMs + kStatementCancelMarginMs);
    m_entry->cutAt = m_entry->cancelAt + std::chrono::milliseconds(kStatementCutMarginMs);
    Watchdog::instance().add(m_entry);
}

StatementWatch::~StatementWatch()
{
    if (m_entry) Watchdog::instance().remove(m_entry);
}

bool StatementWatch::cut() const { return m_entry && m_entry->cut; }
