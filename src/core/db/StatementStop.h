#pragma once
// Stopping the statement a reading thread waits for, from another thread: a
// report reads on a worker of its own, and a new run of the window cancels
// the old one, whose statement may still take seconds.
//
// SQLite: the connection's own thread looks at a flag every few thousand
// steps of the engine and interrupts its statement once the flag is set;
// the statement fails, the connection stays usable.
//
// PostgreSQL: another thread sends the server the cancel request of the
// connection; the statement running then fails. A request that arrives
// while the connection waits for its next statement is ignored by the
// server, so one sent for a statement that ended meanwhile stops nothing
// else, provided the connection's next statement goes only after the
// request has been sent (PgCancelKey::cancel returns once it has).
#include <atomic>
#include <memory>

class Db;
class PgCancelKey;

// SQLite: every statement of the connection from now on is interrupted
// once *flag is true; null: none is. The flag must outlive the setting.
// Nothing on PostgreSQL.
void StopStatementsWhen(const Db &db, const std::atomic<bool> *flag);

// PostgreSQL: the cancel key of the connection as it is open now; null on
// SQLite or while closed.
std::shared_ptr<const PgCancelKey> CancelKeyOf(const Db &db);
