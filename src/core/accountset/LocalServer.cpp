/*
 * Decides whether a database host is this machine by comparing names and addresses. A test hook
 * can replace the decision, and any failure counts as another machine.
 */
#include "core/accountset/LocalServer.h"

#include "core/db/Db.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

bool IsHostThisMachine(const QString &host, const QString &computerName)
{
    const QString h = host.trimmed();
    // An empty host or a path starting with '/' means the local socket.
    if (h.isEmpty() || h.startsWith('/')) return true; // the local socket
    if (h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    if (!computerName.isEmpty() && h.compare(computerName, Qt::CaseInsensitive) == 0) return true;
    if (h.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress addr(h);
    // A host that is not an address literal, and matched none of the names above, counts as
    // another machine.
    if (addr.isNull()) return false;
    if (addr.isLoopback()) return true;
    // A non-loopback address counts only if it equals one of this machine's interface addresses.
    for (const QHostAddress &own : QNetworkInterface::allAddresses())
        if (own.isEqual(addr)) return true;
    return false;
}

namespace {
std::function<bool()> &hookRef()
{
    static std::function<bool()> hook;
    return hook;
}
} // namespace

void SetServerMachineHook(std::function<bool()> hook) { hookRef() = std::move(hook); }

bool IsServerThisMachine(const Db &db, const QString &computerName)
{
    // A set hook is consulted before the engine, so it also answers for SQLite sets.
    if (hookRef()) return hookRef()();
    if (!db.isPostgres()) return true;
    try {
        return IsHostThisMachine(db.handle().hostName(), computerName);
    } catch (...) {
        // Any exception while reading the host counts as another machine.
        return false;
    }
}
