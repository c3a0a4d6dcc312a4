#pragma once
// The main menu as a list of items, for windows that work on the menu's
// items without knowing the main window (the rights editor lists them as a
// tree of check boxes). The main window's folder provides the list from its
// own menu table, so an item added there shows here without further work.
#include <QList>
#include <QString>
#include <functional>

struct MenuTreeItem {
    QString name;    // objectName of the menu action: the token of the menu right
    QString parent;  // name of the holding item, empty for a top-level menu
    QString caption; // as the menu shows it, accelerator included ("采购入库单(&R)")
};

// Every visible, non-separator item of the main menu in menu order, each
// after its parent; empty while nothing provides the menu.
QList<MenuTreeItem> MainMenuTree();
// Returns true so that it can initialise a static.
bool SetMainMenuTreeSource(std::function<QList<MenuTreeItem>()> source);

// Makes the main window's menu follow the logged-in user's menu rights
// again (its RefreshMenuRights); nothing while there is no main window.
void RefreshMainMenuRights();
bool SetMainMenuRightsRefresher(std::function<void()> refresher);
