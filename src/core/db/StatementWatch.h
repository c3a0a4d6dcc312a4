#pragma once
// The program's own limit on a PostgreSQL statement. The server's
// statement_timeout cannot fire in a server that is stopped, and a wait for
// an answer over the network has no limit of its own, so a window would
// hang for as long as the server stalls. While a watch lives, a process-wide
// watchdog thread asks the server to cancel the statement (libpq's cancel
// request) once it has run a little longer than its limit, and when even
// that brings no answer shortly after, cuts the connection's socket: the
// waiting statement then fails at once, the connection counts as lost, and
// the server rolls back whatever transaction it had open.
#include <memory>

struct pg_conn;
struct pg_cancel;

// libpq's cancel key of one connection, asked once per connection.
class PgCancelKey {
public:
    explicit PgCancelKey(pg_conn *conn);
    ~PgCancelKey();
    PgCancelKey(const PgCancelKey &) = delete;
    PgCancelKey &operator=(const PgCancelKey &) = delete;
    pg_conn *connection() const { return m_conn; }
    int backendPid() const { return m_pid; }
    // Sends the cancel request; may wait for the server's address.
    void cancel() const;

private:
    pg_conn *m_conn;
    pg_cancel *m_cancel;
    int m_pid;
};

struct WatchedStatement;

class StatementWatch {
public:
    // Watches the statement starting now on key's connection for limitMs.
    StatementWatch(std::shared_ptr<const PgCancelKey> key, int limitMs);
    ~StatementWatch();
    StatementWatch(const StatementWatch &) = delete;
    StatementWatch &operator=(const StatementWatch &) = delete;
    // The watchdog cut the connection: the statement outlived its limit.
    bool cut() const;

private:
    std::shared_ptr<WatchedStatement> m_entry;
};

// How long past its limit a statement runs before the cancel request, and
// before the cut after that.
constexpr int kStatementCancelMarginMs = 1000;
constexpr int kStatementCutMarginMs = 2000;
