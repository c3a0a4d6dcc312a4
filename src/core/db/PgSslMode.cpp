/*
 * Checks a sslmode word against libpq's six modes, held in one list built on first use.
 */
#include "core/db/PgSslMode.h"

const QStringList &PgSslModes()
{
    static const QStringList modes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                   QStringLiteral("prefer"),    QStringLiteral("require"),
                                   QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes;
}

QString PgSslModeRefusal(const QString &mode)
{
    // An empty mode passes so libpq applies its default; matching is case-sensitive, so "Require"
    // is refused.
    if (mode.isEmpty() || PgSslModes().contains(mode)) return {};
    return QStringLiteral("SSL模式[") + mode + QStringLiteral("]无效，应为以下之一：") + PgSslModes().join(QStringLiteral("、"));
}
