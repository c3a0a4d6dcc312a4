#pragma once
// The main menu as data: every item in menu order with its caption, the
// kind of window it opens, whether its handler tests its own right, and its
// shortcut; the toolbar buttons and the navigation page's window codes that
// run the same handlers.
#include <QList>
#include <QString>

enum class MenuKind {
    Top,     // a top-level menu
    Submenu, // an item holding items
    Child,   // shows the single instance of a child window
    Dialog,  // runs a modal dialog
    Command, // handled by the main window itself
};

struct MainMenuItem {
    const char *name;    // objectName of the QAction, and the right's token
    const char *parent;  // name of the holding menu ("" for a top-level menu)
    const char *caption;
    MenuKind kind;
    bool testsRight;     // false: the handler runs whatever the item's state
    const char *shortcut; // "" for none
    const char *window;  // the window class it opens, for reading ("" none)
};

struct ToolButtonItem {
    const char *name;     // objectName of the button's action
    const char *hint;     // tool tip
    const char *menuItem; // handler run ("" none)
};

struct ShortcutActionItem {
    const char *name; // objectName of the QAction
    const char *menuItem;
    const char *shortcut;
};

const QList<MainMenuItem> &MainMenuItems();
const QList<ToolButtonItem> &MainToolButtons();
const QList<ShortcutActionItem> &MainShortcutActions();
// The menu item that a navigation window code runs; empty for an unlisted code.
QString MenuItemOfWindowCode(int code);
