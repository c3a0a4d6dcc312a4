#include "core/kinds/KindRegistry.h"

#include <QtGlobal>

namespace {
QVector<KindFactsSource> &sources()
{
    static QVector<KindFactsSource> all;
    return all;
}
} // namespace

bool RegisterKindFacts(KindFactsSource source)
{
    sources().append(std::move(source));
    return true;
}

bool KindFactsRegistered() { return !sources().isEmpty(); }

QVector<const KindFacts *> RegisteredKindFacts()
{
    // Without kinds, posting would refuse every document and account sets
    // would lack size columns: a build fault, not a state to run in.
    if (sources().isEmpty()) qFatal("no document kinds are registered: link the window library whole");
    QVector<const KindFacts *> kinds;
    kinds.reserve(sources().size());
    for (const KindFactsSource &source : sources()) kinds.append(&source());
    return kinds;
}

const KindFacts *FindKindFacts(const QString &code)
{
    for (const KindFacts *kind : RegisteredKindFacts())
        if (kind->code.compare(code, Qt::CaseInsensitive) == 0) return kind;
    return nullptr;
}
