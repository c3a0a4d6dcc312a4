#pragma once
// The menu rights applied to the menu: an item is enabled when its name is
// granted in the menu-rights string (core/session/Rights.h).
#include <QString>

class QAction;
class QMenu;

// Enables every item below `menu` whose name (objectName) is granted in
// `rights`, recursively; separators keep their state. A child's state does
// not depend on its parent's.
void ApplyMenuRights(QMenu *menu, const QString &rights);
// The same below a top-level item (an action carrying a menu); the item
// itself is never disabled.
void ApplyMenuRights(QAction *item, const QString &rights);
