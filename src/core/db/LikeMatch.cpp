/*
 * Turns a LIKE pattern into an anchored, case-insensitive regular expression, and caches the
 * compiled form by pattern text. DotMatchesEverything lets % and _ match line breaks too.
 */
#include "core/db/LikeMatch.h"

#include <QHash>
#include <QRegularExpression>

namespace {
QRegularExpression compile(const QString &pattern)
{
    QString re;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%')) re += QStringLiteral(".*");
        else if (c == QLatin1Char('_')) re += QLatin1Char('.');
        else re += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(re),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}
} // namespace

bool LikeMatches(const QString &value, const QString &pattern)
{
    // A filter runs one pattern over many rows: keep the compiled forms.
    static QHash<QString, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end()) {
        // Past 64 patterns the whole cache is dropped, which bounds its size.
        if (cache.size() > 64) cache.clear();
        it = cache.insert(pattern, compile(pattern));
    }
    return it->match(value).hasMatch();
}
