/*
 * Holds the single process-wide SessionState, built on first use, and the case-insensitive
 * administrator test.
 */
#include "core/session/SessionState.h"

SessionState &Session()
{
    static SessionState s;
    return s;
}

void ResetSession() { Session() = SessionState{}; }

bool IsAdminLogin(const QString &loginName)
{
    return loginName.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
}
