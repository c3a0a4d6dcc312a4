/*
 * Keeps a name-to-opener table filled by static registrations, plus one runner function that the
 * main window installs. Lookups return a copy of the opener, and an unknown name gives an empty
 * function.
 */
#include "core/ui/MenuWindows.h"

#include <QHash>

namespace {
QHash<QString, MenuWindowOpener> &registry()
{
    static QHash<QString, MenuWindowOpener> r;
    return r;
}

std::function<void(const QString &)> &runner()
{
    static std::function<void(const QString &)> r;
    return r;
}
} // namespace

bool RegisterMenuWindow(const QString &item, MenuWindowOpener opener)
{
    // A second registration under the same name replaces the first.
    registry().insert(item, std::move(opener));
    return true;
}

MenuWindowOpener FindMenuWindow(const QString &item) { return registry().value(item); }

bool HasMenuWindow(const QString &item) { return bool(registry().value(item)); }

void RunMenuItem(const QString &item)
{
    if (runner()) runner()(item);
}

void SetMenuItemRunner(std::function<void(const QString &item)> r) { runner() = std::move(r); }
