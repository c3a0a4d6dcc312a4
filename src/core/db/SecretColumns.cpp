/*
 * Matches case-insensitively after trimming: exactly MM, or any name containing PASS or PWD.
 */
#include "core/db/SecretColumns.h"

bool IsSecretColumn(const QString &column)
{
    const QString c = column.trimmed().toUpper();
    return c == QLatin1String("MM") || c.contains(QLatin1String("PASS")) || c.contains(QLatin1String("PWD"));
}
