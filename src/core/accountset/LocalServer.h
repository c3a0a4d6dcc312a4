#pragma once
// Whether the open account set lives on this workstation: an SQLite file
// always does; a PostgreSQL database does when it is reached through the
// local socket, a loopback address, one of this machine's own addresses or
// this machine's name. Anything that cannot be decided counts as another
// machine.
#include <QString>
#include <functional>

class Db;

bool IsServerThisMachine(const Db &db, const QString &computerName);
// The same test on a server address as kept in the connection (host name,
// address or socket folder).
bool IsHostThisMachine(const QString &host, const QString &computerName);

// Tests decide the answer of IsServerThisMachine for a PostgreSQL account set
// (they have no second machine); an empty function restores the real test.
void SetServerMachineHook(std::function<bool()> hook);
