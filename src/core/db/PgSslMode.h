#pragma once
// The TLS mode of a PostgreSQL connection: libpq's sslmode, taken from the
// connection settings. Only libpq's own words pass, since the value goes
// into the connection's options.
#include <QString>
#include <QStringList>

// disable, allow, prefer, require, verify-ca, verify-full.
const QStringList &PgSslModes();
// The refusal of a mode that is none of them; empty for one of them and for
// an empty mode (libpq's own default: PGSSLMODE, else prefer).
QString PgSslModeRefusal(const QString &mode);
