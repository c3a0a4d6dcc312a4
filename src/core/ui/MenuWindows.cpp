#include "core/ui/MenuWindows.h"

#include <QHash>

namespace {
QHash<QString, MenuWindowOpener> &registry()
{
    static QHash<QString, MenuWindowOpener> r;
    return r;
}
} // namespace

bool RegisterMenuWindow(const QString &item, MenuWindowOpener opener)
{
    registry().insert(item, std::move(opener));
    return true;
}

MenuWindowOpener FindMenuWindow(const QString &item) { return registry().value(item); }

bool HasMenuWindow(const QString &item) { return bool(registry().value(item)); }
