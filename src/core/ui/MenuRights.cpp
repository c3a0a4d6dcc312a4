/*
 * Enables or disables each non-separator action of a menu tree: an admin gets every item, anyone
 * else only items whose name RightGranted accepts in the rights string. The walk descends into
 * every submenu.
 */
#include "core/ui/MenuRights.h"

#include "core/session/Rights.h"

#include <QAction>
#include <QMenu>

namespace {
QString itemName(const QAction *a)
{
    // A named action uses its own objectName; an unnamed action carrying a submenu uses the
    // submenu's objectName; an unnamed plain action gets the empty name.
    if (!a->objectName().isEmpty() || !a->menu()) return a->objectName();
    return a->menu()->objectName();
}
} // namespace

void ApplyMenuRights(QMenu *menu, const QString &rights)
{
    if (!menu) return;
    const bool admin = IsAdmin();
    for (QAction *child : menu->actions()) {
        if (child->isSeparator()) continue;
        child->setEnabled(admin || RightGranted(rights, itemName(child)));
        if (child->menu()) ApplyMenuRights(child->menu(), rights);
    }
}

void ApplyMenuRights(QAction *item, const QString &rights)
{
    if (item) ApplyMenuRights(item->menu(), rights);
}
