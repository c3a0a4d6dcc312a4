// The main menu's items for the windows that list them (core/ui/MainMenuTree.h):
// the menu table itself, less what the running main window hides.
#include "app/FormMain.h"
#include "app/MainMenuTable.h"
#include "core/ui/MainMenuTree.h"

#include <QAction>
#include <QSet>

namespace {
QList<MenuTreeItem> menuItems()
{
    QList<MenuTreeItem> items;
    QSet<QString> hidden; // an item hidden takes its sub-items along
    for (const MainMenuItem &it : MainMenuItems()) {
        const QString name = QString::fromLatin1(it.name);
        const QString parent = QString::fromLatin1(it.parent);
        const QString caption = QString::fromUtf8(it.caption);
        const QAction *action = FormMain ? FormMain->menuAction(name) : nullptr;
        if (caption == QLatin1String("-") || hidden.contains(parent) || (action && !action->isVisible())) {
            hidden.insert(name);
            continue;
        }
        items.append({name, parent, caption});
    }
    return items;
}

const bool registered = SetMainMenuTreeSource(menuItems)
    && SetMainMenuRightsRefresher([] {
           if (FormMain) FormMain->RefreshMenuRights();
       });
} // namespace
