#include "core/kinds/KindRegistry.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <deque>

namespace {
QVector<KindDescription> &descriptions()
{
    static QVector<KindDescription> all;
    return all;
}

std::atomic<bool> &built()
{
    static std::atomic<bool> done{false};
    return done;
}

// The kinds, described at the first read, in the opener's search order.
// The deque keeps each kind where it was built, so the pointers handed out
// stay valid for the whole run.
const QVector<const KindFacts *> &kinds()
{
    static const QVector<const KindFacts *> all = [] {
        static std::deque<KindFacts> store;
        for (KindDescription describe : descriptions()) store.push_back(describe());
        QVector<const KindFacts *> sorted;
        for (const KindFacts &kind : store) sorted.append(&kind);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const KindFacts *a, const KindFacts *b) { return a->openerRank < b->openerRank; });
        built() = true;
        return sorted;
    }();
    return all;
}
} // namespace

bool RegisterKindFacts(KindDescription describe)
{
    // Registration happens from statics, before anything reads the kinds; a
    // kind registered later would be missing from what was already read.
    if (built()) qFatal("a document kind was registered after the kinds were read");
    descriptions().append(describe);
    return true;
}

QVector<const KindFacts *> RegisteredKindFacts()
{
    // Without kinds, posting would refuse every document and account sets
    // would lack size columns: a build fault, not a state to run in.
    if (kinds().isEmpty()) qFatal("no document kinds are registered: core/kinds/facts is missing from the core");
    return kinds();
}

const KindFacts *FindKindFacts(const QString &code)
{
    for (const KindFacts *kind : RegisteredKindFacts())
        if (kind->code.compare(code, Qt::CaseInsensitive) == 0) return kind;
    return nullptr;
}
