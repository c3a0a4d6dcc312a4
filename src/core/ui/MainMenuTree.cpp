/*
 * Holds the menu source and the rights refresher in function-local statics, so both exist on first
 * use, even when set from another static's initialiser. Until they are set, MainMenuTree returns
 * an empty list and RefreshMainMenuRights does nothing.
 */
#include "core/ui/MainMenuTree.h"

namespace {
std::function<QList<MenuTreeItem>()> &source()
{
    static std::function<QList<MenuTreeItem>()> s;
    return s;
}

std::function<void()> &refresher()
{
    static std::function<void()> r;
    return r;
}
} // namespace

QList<MenuTreeItem> MainMenuTree() { return source() ? source()() : QList<MenuTreeItem>(); }

bool SetMainMenuTreeSource(std::function<QList<MenuTreeItem>()> s)
{
    source() = std::move(s);
    return true;
}

void RefreshMainMenuRights()
{
    if (refresher()) refresher()();
}

bool SetMainMenuRightsRefresher(std::function<void()> r)
{
    refresher() = std::move(r);
    return true;
}
