/*
 * Puts a backslash before each %, _ and backslash, e.g. "5%_a" becomes "5\%\_a".
 */
#include "core/db/LikeLiteral.h"

QString LikeLiteral(const QString &text)
{
    QString p;
    p.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) p += QLatin1Char('\\');
        p += c;
    }
    return p;
}
