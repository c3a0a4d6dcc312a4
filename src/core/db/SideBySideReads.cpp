#include "core/db/SideBySideReads.h"

#include "core/db/Db.h"
#include "core/db/DbAddress.h"
#include "core/db/ReadSnapshot.h"
#include "core/db/StatementStop.h"
#include "core/db/StatementWatch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {
std::atomic<quint64> sideSerial{0};

// The id of db's snapshot for others to join, when all its reads are of one
// moment that others may share: a read-only repeatable read on PostgreSQL.
// Empty otherwise.
QString shareableSnapshot(const Db &db)
{
    if (!db.isPostgres() || !db.inTransaction()) return {};
    return db
        .scalar(QStringLiteral("select case when current_setting('transaction_isolation')='repeatable read' "
                               "and current_setting('transaction_read_only')='on' then pg_export_snapshot() end"))
        .toString();
}

// The reads after the first, taken by further connections in turn as
// each is free.
class SideReads {
public:
    SideReads(const Db &db, const QVector<DirectRead> &reads, const QString &snapshot)
        : m_reads(reads), m_slots(size_t(reads.size()))
    {
        const DbAddress address = AddressOf(db);
        const int helpers = std::min(kSideConnections, int(reads.size()) - 1);
        for (int i = 0; i < helpers; ++i) {
            const std::lock_guard lock(m_mutex);
            try {
                m_threads.emplace_back([this, address, snapshot] { work(address, snapshot); });
                ++m_alive;
            } catch (const std::system_error &) {
                break; // no thread to be had: the rest is read on db
            }
        }
    }

    ~SideReads()
    {
        std::vector<std::shared_ptr<const PgCancelKey>> busy;
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
            busy = m_busyKeys;
        }
        // Left early (the first read failed): the statements still running
        // are not waited for.
        for (const auto &key : busy)
            if (key) key->cancel();
        for (std::thread &t : m_threads) t.join();
    }

    // Read i's rows (i ≥ 1) handed to its `each` on this thread; read on
    // db when no further connection took it or its connection failed.
    void handOut(const Db &db, int i)
    {
        Slot &slot = m_slots[size_t(i)];
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] {
            return slot.state == State::Fetched || slot.state == State::Failed
                || (slot.state == State::Waiting && m_alive == 0);
        });
        if (slot.state == State::Fetched) {
            const FetchedRows rows = std::move(slot.rows);
            slot.state = State::HandedOut;
            lock.unlock();
            rows.forEach(m_reads[i].each);
            return;
        }
        slot.state = State::HandedOut;
        lock.unlock();
        ReadDirectRows(db, m_reads[i].sql, m_reads[i].params, m_reads[i].each);
    }

private:
    enum class State { Waiting, Taken, Fetched, Failed, HandedOut };
    struct Slot {
        State state = State::Waiting;
        FetchedRows rows;
    };

    // One further connection: joins the snapshot, then fetches the next
    // read no one has taken until none is left.
    void work(const DbAddress &address, const QString &snapshot)
    {
        const quint64 serial = ++sideSerial;
        Db db(QStringLiteral("SideBySideRead_%1").arg(serial));
        std::shared_ptr<const PgCancelKey> key;
        bool joined = false;
        try {
            OpenAt(db, address);
            JoinReadSnapshot(db, snapshot);
            joined = true;
            key = CancelKeyOf(db);
        } catch (...) {
            // Its reads go to the other connections, or to db.
        }
        while (joined) {
            size_t i = 0;
            {
                const std::lock_guard lock(m_mutex);
                if (m_stop) break;
                for (i = 1; i < m_slots.size() && m_slots[i].state != State::Waiting; ++i) {}
                if (i >= m_slots.size()) break;
                m_slots[i].state = State::Taken;
                m_busyKeys.push_back(key);
            }
            FetchedRows rows;
            bool fetched = false;
            try {
                rows = FetchDirectRows(db, m_reads[int(i)].sql, m_reads[int(i)].params);
                fetched = true;
            } catch (...) {
            }
            {
                const std::lock_guard lock(m_mutex);
                m_busyKeys.erase(std::find(m_busyKeys.begin(), m_busyKeys.end(), key));
                m_slots[i].rows = std::move(rows);
                m_slots[i].state = fetched ? State::Fetched : State::Failed;
            }
            m_changed.notify_all();
            // The connection may be lost: the rest goes elsewhere.
            if (!fetched) break;
        }
        if (joined) EndReadSnapshot(db);
        {
            const std::lock_guard lock(m_mutex);
            --m_alive;
        }
        m_changed.notify_all();
    }

    const QVector<DirectRead> &m_reads;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Slot> m_slots; // guarded by m_mutex, as the rest below
    std::vector<std::shared_ptr<const PgCancelKey>> m_busyKeys;
    int m_alive = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};
} // namespace

void ReadDirectRowsSideBySide(const Db &db, const QVector<DirectRead> &reads)
{
    const QString snapshot = reads.size() > 1 ? shareableSnapshot(db) : QString();
    if (snapshot.isEmpty()) {
        for (const DirectRead &r : reads) ReadDirectRows(db, r.sql, r.params, r.each);
        return;
    }
    SideReads side(db, reads, snapshot);
    ReadDirectRows(db, reads[0].sql, reads[0].params, reads[0].each);
    for (int i = 1; i < reads.size(); ++i) side.handOut(db, i);
}
