/*
 * Collects kind source functions as statics register them, then on each read calls each one and
 * orders the results by openerRank.
 */
#include "documents/DocumentKindRegistry.h"

#include <algorithm>

namespace {
QVector<DocumentKindSource> &sources()
{
    static QVector<DocumentKindSource> all;
    return all;
}
} // namespace

bool RegisterDocumentKind(DocumentKindSource kind)
{
    sources().append(kind);
    return true;
}

QVector<const DocumentKind *> RegisteredDocumentKinds()
{
    QVector<const DocumentKind *> kinds;
    kinds.reserve(sources().size());
    for (const DocumentKindSource source : sources()) kinds.append(&source());
    // Stable: kinds of equal rank keep their registration order.
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const DocumentKind *a, const DocumentKind *b) { return a->openerRank < b->openerRank; });
    return kinds;
}
